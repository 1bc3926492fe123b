// The window, its pixel format and context, events and buffer swap on GLFW 3.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <GLFW/glfw3.h>

#include "platform/linux/heldKeyCodes.h"
#include "platform/linux/keyCodes.h"
#include "platform/linux/windowManager.h"
#include "platform/platform.h"

namespace platform {

namespace {

std::string lastGlfwError;

void recordGlfwError(int, const char* description)
{
    // GLFW ends some descriptions with the display name, which may be empty.
    lastGlfwError = description;
    while (!lastGlfwError.empty() && (lastGlfwError.back() == ' ' || lastGlfwError.back() == '\n'))
        lastGlfwError.pop_back();
}

std::string glfwReason()
{
    return lastGlfwError.empty() ? "unknown GLFW error" : lastGlfwError;
}

class GlfwWindow final : public Window {
public:
    explicit GlfwWindow(std::string title) : title_(std::move(title)) {}

    ~GlfwWindow() override
    {
        if (window_ != nullptr)
            glfwDestroyWindow(window_);
        glfwTerminate();
    }

    void setEventHandler(WindowEvents* handler) override { handler_ = handler; }

    int choosePixelFormat(const PixelFormatDescriptor& pfd) override
    {
        const uint32_t needed = kPfdDrawToWindow | kPfdSupportOpenGL;
        if ((pfd.dwFlags & needed) != needed || pfd.iPixelType != kPfdTypeRgba)
            return 0;
        return 1;  // GLFW picks the closest framebuffer config when the window is made
    }

    bool setPixelFormat(int pixelFormat, const PixelFormatDescriptor& pfd) override
    {
        if (pixelFormat != 1 || window_ != nullptr)
            return false;
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
        glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_TRUE);
        const int channelBits = pfd.cColorBits / 4;
        glfwWindowHint(GLFW_RED_BITS, channelBits);
        glfwWindowHint(GLFW_GREEN_BITS, channelBits);
        glfwWindowHint(GLFW_BLUE_BITS, channelBits);
        glfwWindowHint(GLFW_ALPHA_BITS, channelBits);
        glfwWindowHint(GLFW_DEPTH_BITS, pfd.cDepthBits);
        glfwWindowHint(GLFW_STENCIL_BITS, pfd.cStencilBits);
        glfwWindowHint(GLFW_DOUBLEBUFFER, (pfd.dwFlags & kPfdDoubleBuffer) ? GLFW_TRUE : GLFW_FALSE);
        // A legacy context: the 1.1 fixed pipeline, GLU and the bitmap font.
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
        window_ = glfwCreateWindow(648, 507, title_.c_str(), nullptr, nullptr);
        if (window_ == nullptr)
            return false;
        glfwSetWindowUserPointer(window_, this);
        // Key events then carry NumLock, which picks the keypad's codes.
        glfwSetInputMode(window_, GLFW_LOCK_KEY_MODS, GLFW_TRUE);
        glfwSetKeyCallback(window_, onKey);
        glfwSetWindowSizeCallback(window_, onSize);
        glfwSetWindowIconifyCallback(window_, onIconify);
        glfwSetWindowMaximizeCallback(window_, onMaximize);
        glfwSetWindowCloseCallback(window_, onClose);
        return true;
    }

    // The context belongs to the window; its handle is the window.
    ContextHandle createContext() override { return window_; }

    bool makeCurrent(ContextHandle context) override
    {
        if (context != nullptr && context != window_)
            return false;
        glfwMakeContextCurrent(static_cast<GLFWwindow*>(context));
        return glfwGetCurrentContext() == context;
    }

    void deleteContext(ContextHandle) override {}

    void moveWindow(int x, int y, int outerWidth, int outerHeight) override
    {
        if (window_ == nullptr)
            return;
        // The window manager answers a request for the frame it will draw
        // within moments; half a second bounds the wait for one that is busy.
        const FrameExtents frame = windowFrameExtents(window_, 500);
        glfwSetWindowSize(window_, outerWidth - frame.left - frame.right, outerHeight - frame.top - frame.bottom);
        // GLFW places the client area; the frame goes around it.
        glfwSetWindowPos(window_, x + frame.left, y + frame.top);
        target_ = {x, y, outerWidth, outerHeight};
        raiseResize();
    }

    void show() override
    {
        if (window_ == nullptr)
            return;
        glfwShowWindow(window_);
        // Some window managers place a new window by their own policy or
        // change the frame once it is mapped: place it again once it shows.
        if (target_.width > 0)
            moveWindow(target_.x, target_.y, target_.width, target_.height);  // raises the resize
        else
            raiseResize();
    }

    void refresh() override
    {
        if (window_ != nullptr)
            glfwPollEvents();
    }

    void processEvents() override { glfwPollEvents(); }

    void swapBuffers() override
    {
        if (window_ != nullptr)
            glfwSwapBuffers(window_);
    }

    ClientSize clientSize() const override
    {
        int width = 0, height = 0;
        if (window_ != nullptr)
            glfwGetFramebufferSize(window_, &width, &height);
        return {static_cast<float>(width), static_cast<float>(height)};
    }

    bool isMinimized() const override
    {
        return window_ != nullptr && glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE;
    }

    void terminateProgram(int status) override
    {
        std::fflush(stdout);
        std::exit(status);
    }

private:
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };

    void raiseResize()
    {
        if (handler_ != nullptr)
            handler_->resized();
    }

    static GlfwWindow& owner(GLFWwindow* window)
    {
        return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
    }

    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods)
    {
        GlfwWindow& self = owner(window);
        // The label as the key's current layout prints it; GLFW_KEY_UNKNOWN
        // keys have none.
        const char* label = key == GLFW_KEY_UNKNOWN ? nullptr : glfwGetKeyName(key, scancode);
        const KeyAction keyAction = action == GLFW_PRESS    ? KeyAction::press
                                    : action == GLFW_REPEAT ? KeyAction::repeat
                                                            : KeyAction::release;
        const int16_t code = self.heldCodes_.codeFor(scancode, keyAction, virtualKeyFromGlfw(key, label, mods));
        if (self.handler_ == nullptr || code < 0)
            return;
        if (action == GLFW_RELEASE)
            self.handler_->keyUp(code);
        else
            self.handler_->keyDown(code);  // press and auto-repeat
    }

    static void onSize(GLFWwindow* window, int, int) { owner(window).raiseResize(); }
    static void onIconify(GLFWwindow* window, int) { owner(window).raiseResize(); }
    static void onMaximize(GLFWwindow* window, int) { owner(window).raiseResize(); }

    static void onClose(GLFWwindow* window)
    {
        GlfwWindow& self = owner(window);
        if (self.handler_ != nullptr)
            self.handler_->closed();
    }

    std::string title_;
    GLFWwindow* window_ = nullptr;
    WindowEvents* handler_ = nullptr;
    Placement target_;
    HeldKeyCodes heldCodes_;
};

}  // namespace

std::unique_ptr<Window> openWindow(const std::string& title)
{
    glfwSetErrorCallback(recordGlfwError);
    if (glfwInit() != GLFW_TRUE)
        throw StartupError("cannot open the display: " + glfwReason());
    return std::make_unique<GlfwWindow>(title);
}

}  // namespace platform
