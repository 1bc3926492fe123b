// The window of the page: the canvas, its WebGL context through GLFW's
// Emscripten port, the keys of the whole page, and the frame loop handed to
// the browser, which calls it once an animation frame.
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/platform.h"
#include "platform/web/keyCodes.h"
#include "platform/web/pageLink.h"

namespace platform {

namespace {

// The canvas is the client area, at the size a Windows frame leaves of the
// window's outer size: 4 pixels at either side, 23 more at the top for the
// caption (648 x 507 give 640 x 480). The page draws no frame of its own.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

class WebWindow;

// The page's one window, for the page to close.
WebWindow* pageWindow = nullptr;

class WebWindow final : public Window {
public:
    explicit WebWindow(std::string title) : title_(std::move(title)) { pageWindow = this; }
    ~WebWindow() override
    {
        close();
        pageWindow = nullptr;
    }

    // The page closes the viewer, as the user closes a desktop window: the
    // loop sees it at the next frame.
    void closedByPage()
    {
        if (handler_ != nullptr)
            handler_->closed();
    }

    void setEventHandler(WindowEvents* handler) override { handler_ = handler; }

    int choosePixelFormat(const PixelFormatDescriptor& pfd) override
    {
        const uint32_t needed = kPfdDrawToWindow | kPfdSupportOpenGL;
        if ((pfd.dwFlags & needed) != needed || pfd.iPixelType != kPfdTypeRgba)
            return 0;
        return 1;  // WebGL takes the attributes when the context is made
    }

    bool setPixelFormat(int pixelFormat, const PixelFormatDescriptor& pfd) override
    {
        if (pixelFormat != 1 || window_ != nullptr)
            return false;
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_DEPTH_BITS, pfd.cDepthBits);
        glfwWindowHint(GLFW_STENCIL_BITS, pfd.cStencilBits);
        // No alpha channel: the page would blend the canvas with what lies
        // behind it by the alpha the clear colour leaves, which a desktop
        // window never shows. No multisampling, as on the desktop.
        glfwWindowHint(GLFW_ALPHA_BITS, 0);
        glfwWindowHint(GLFW_SAMPLES, 0);
        window_ = glfwCreateWindow(640, 480, title_.c_str(), nullptr, nullptr);
        if (window_ == nullptr)
            return false;
        // The window's title is the page's.
        glfwSetWindowTitle(window_, title_.c_str());
        // Keys go by what they type, which GLFW's port does not tell, so
        // they are taken from the page's own key events.
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
        return true;
    }

    // The canvas's one WebGL context, current from its making to the end.
    ContextHandle createContext() override { return window_; }
    bool makeCurrent(ContextHandle context) override { return context == nullptr || context == window_; }

    void deleteContext(ContextHandle) override {}

    void moveWindow(int, int, int outerWidth, int outerHeight) override
    {
        if (window_ == nullptr)
            return;
        glfwSetWindowSize(window_, outerWidth - kFrameWidth, outerHeight - kFrameHeight);
        raiseResize();
    }

    void show() override
    {
        if (window_ != nullptr)
            raiseResize();
    }

    void refresh() override {}

    // The browser delivers events between animation frames, before it calls
    // the frame: nothing is left pending here.
    void processEvents() override {}

    // The browser shows the frame when the animation frame's call returns.
    void swapBuffers() override {}

    ClientSize clientSize() const override
    {
        int width = 0, height = 0;
        if (window_ != nullptr)
            glfwGetFramebufferSize(window_, &width, &height);
        return {static_cast<float>(width), static_cast<float>(height)};
    }

    bool isMinimized() const override { return false; }

    void runFrameLoop(FrameLoop& loop) override
    {
        loop_ = &loop;
        if (!loop.keepRunning()) {
            loop.loopEnded();
            return;
        }
        // Frames come with the display's refresh; the time between two calls
        // is the loop's event pump. The stack of this call stays as it is.
        emscripten_set_main_loop_arg(onAnimationFrame, this, 0, 1);
    }

    void terminateProgram(int status) override
    {
        emscripten_cancel_main_loop();
        close();
        tellPageStopped(status);
        emscripten_force_exit(status);
    }

private:
    void raiseResize()
    {
        if (handler_ != nullptr)
            handler_->resized();
    }

    void close()
    {
        if (window_ == nullptr)
            return;
        emscripten_html5_remove_all_event_listeners();
        glfwDestroyWindow(window_);
        glfwTerminate();
        window_ = nullptr;
    }

    static void onAnimationFrame(void* self)
    {
        WebWindow& window = *static_cast<WebWindow*>(self);
        if (window.loop_->runFrame() && window.loop_->keepRunning())
            return;
        emscripten_cancel_main_loop();
        window.loop_->loopEnded();
    }

    static EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void* self)
    {
        WebWindow& window = *static_cast<WebWindow*>(self);
        const int16_t code = virtualKeyFromBrowser(event->key, static_cast<unsigned>(event->keyCode));
        if (window.handler_ == nullptr || code < 0)
            return EM_FALSE;
        if (eventType == EMSCRIPTEN_EVENT_KEYUP)
            window.handler_->keyUp(code);
        else
            window.handler_->keyDown(code);  // press and auto-repeat
        // The page does not scroll under the arrows; every other key keeps
        // its use in the browser (Ctrl+R, F5, Tab).
        return scrollsThePage(code) ? EM_TRUE : EM_FALSE;
    }

    std::string title_;
    GLFWwindow* window_ = nullptr;
    WindowEvents* handler_ = nullptr;
    FrameLoop* loop_ = nullptr;
};

}  // namespace

std::unique_ptr<Window> openWindow(const std::string& title)
{
    if (glfwInit() != GLFW_TRUE)
        throw StartupError("cannot start the page's window");
    return std::make_unique<WebWindow>(title);
}

}  // namespace platform

// Called by the page when it replaces the viewer with another.
extern "C" EMSCRIPTEN_KEEPALIVE void sngviewClose()
{
    if (platform::pageWindow != nullptr)
        platform::pageWindow->closedByPage();
}
