// A current OpenGL context for GL tests: a hidden window made by the real
// platform layer with the viewer's pixel format request.
#pragma once

#include <memory>
#include <vector>

#include "platform/platform.h"

class TestGlContext {
public:
    explicit TestGlContext(int clientWidth = 646, int clientHeight = 482);
    ~TestGlContext();

    platform::Window& window() { return *window_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The back buffer as RGB bytes, bottom row first (as glReadPixels gives it).
    std::vector<unsigned char> readBackBuffer() const;

private:
    std::unique_ptr<platform::Window> window_;
    int width_;
    int height_;
};
