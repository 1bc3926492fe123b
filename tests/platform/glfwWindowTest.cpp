// The GLFW window's events, driven from a second X connection the way a window
// manager or the X server would drive them: a size change made from outside
// raises a resize with the new client size, a repeated key press raises
// key-down again, and a close request only reports (the window stays usable).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

struct Recorder final : platform::WindowEvents {
    platform::Window* window = nullptr;
    std::vector<platform::ClientSize> resizes;
    std::vector<std::string> keys;  // "down 27", "up 27"
    int closes = 0;

    void keyDown(int16_t code) override { keys.push_back("down " + std::to_string(code)); }
    void keyUp(int16_t code) override { keys.push_back("up " + std::to_string(code)); }
    void resized() override { resizes.push_back(window->clientSize()); }
    void closed() override { ++closes; }
};

// Other tests' windows come and go on the same server; a window that vanished
// between the listing and the look at its name is no error here.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Looks through the root's children for the window with `title`.
Window findWindow(Display* display, const std::string& title)
{
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

class GlfwWindowEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = platform::openWindow(title_);
        recorder_.window = window_.get();
        window_->setEventHandler(&recorder_);
        platform::PixelFormatDescriptor pfd;
        pfd.dwFlags = platform::kPfdDrawToWindow | platform::kPfdSupportOpenGL | platform::kPfdDoubleBuffer;
        pfd.cColorBits = 32;
        pfd.cDepthBits = 24;
        pfd.cStencilBits = 8;
        const int format = window_->choosePixelFormat(pfd);
        ASSERT_NE(format, 0);
        ASSERT_TRUE(window_->setPixelFormat(format, pfd));
        ASSERT_TRUE(window_->makeCurrent(window_->createContext()));
        window_->moveWindow(0, 0, 646, 482);
        window_->show();
        window_->refresh();

        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        xWindow_ = findWindow(display_, title_);
        ASSERT_NE(xWindow_, 0u) << "no window titled " << title_;
        recorder_.resizes.clear();
    }

    void TearDown() override
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
        if (window_ != nullptr)
            window_->makeCurrent(nullptr);
    }

    // Pumps the window's events until `done` holds, for at most two seconds.
    template <class Condition>
    bool pumpUntil(Condition done)
    {
        XSync(display_, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            window_->processEvents();
            usleep(2000);
        }
        return true;
    }

    void sendKey(int type, KeySym symbol)
    {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display_;
        event.xkey.window = xWindow_;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.time = ++keyTime_;
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display_, symbol);
        XSendEvent(display_, xWindow_, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }

    const std::string title_ = "sngview window test " + std::to_string(getpid());
    std::unique_ptr<platform::Window> window_;
    Recorder recorder_;
    Display* display_ = nullptr;
    Window xWindow_ = 0;
    Time keyTime_ = 1000;
};

TEST_F(GlfwWindowEvents, EveryClientSizeChangeRaisesAResizeWithTheNewSize)
{
    const std::vector<platform::ClientSize> sizes = {{700, 400}, {320, 900}, {646, 482}};
    for (const platform::ClientSize& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        XResizeWindow(display_, xWindow_, static_cast<unsigned>(size.width),
                      static_cast<unsigned>(size.height));
        const bool seen = pumpUntil([&] {
            return !recorder_.resizes.empty() && recorder_.resizes.back().width == size.width &&
                   recorder_.resizes.back().height == size.height;
        });
        EXPECT_TRUE(seen) << "resizes seen: " << recorder_.resizes.size();
        EXPECT_EQ(window_->clientSize().width, size.width);
        EXPECT_EQ(window_->clientSize().height, size.height);
        EXPECT_FALSE(window_->isMinimized());
    }
}

// A held key repeats as press after press with no release between; each
// press is a key-down. Keypad and main-keyboard minus keep their own codes.
TEST_F(GlfwWindowEvents, RepeatedPressesAreKeyDownsAgain)
{
    sendKey(KeyPress, XK_Escape);
    sendKey(KeyPress, XK_Escape);
    sendKey(KeyPress, XK_Escape);
    sendKey(KeyRelease, XK_Escape);
    sendKey(KeyPress, XK_KP_Subtract);
    sendKey(KeyRelease, XK_KP_Subtract);
    sendKey(KeyPress, XK_minus);
    sendKey(KeyRelease, XK_minus);
    const std::vector<std::string> expected = {"down 27", "down 27", "down 27", "up 27",
                                               "down 109", "up 109", "down 189", "up 189"};
    EXPECT_TRUE(pumpUntil([&] { return recorder_.keys.size() >= expected.size(); }));
    EXPECT_EQ(recorder_.keys, expected);
}

// The close request a window manager sends for the close button: reported
// once, and the window is left as it was, still drawable.
TEST_F(GlfwWindowEvents, CloseRequestOnlyReports)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, xWindow_, False, NoEventMask, &event);

    EXPECT_TRUE(pumpUntil([&] { return recorder_.closes > 0; }));
    for (int i = 0; i < 20; ++i)
        window_->processEvents();
    EXPECT_EQ(recorder_.closes, 1);

    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display_, xWindow_, &attributes), 0);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(window_->clientSize().width, 646);
    EXPECT_EQ(window_->clientSize().height, 482);
    window_->swapBuffers();
}

}  // namespace
