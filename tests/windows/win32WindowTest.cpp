// The Win32 window with its pixel format, WGL context and events, driven by
// the window messages Windows sends it: the viewer's descriptor gives a
// double-buffered RGBA8/D24/S8 format and a current context; MoveWindow
// places the outer rectangle; key messages hand their virtual-key codes on as
// they are; losing the focus lets go of the held keys; a minimize and a
// restore raise resizes; a close only reports, the window stays.
#include <windows.h>

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "shell/glSettings.h"

namespace {

// Other test programs of the session open windows too: the title names this
// process, with a letter outside ASCII to see it converted.
std::string title()
{
    return "sngview window test \u00e9 " + std::to_string(GetCurrentProcessId());
}

std::wstring wideTitle()
{
    return L"sngview window test \u00e9 " + std::to_wstring(GetCurrentProcessId());
}

struct Recorder final : platform::WindowEvents {
    platform::Window* window = nullptr;
    std::vector<std::string> keys;  // "down 87", "up 87"
    int resizes = 0;
    int closes = 0;

    void keyDown(int16_t code) override { keys.push_back("down " + std::to_string(code)); }
    void keyUp(int16_t code) override { keys.push_back("up " + std::to_string(code)); }
    void resized() override { ++resizes; }
    void closed() override { ++closes; }
};

class Win32Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = platform::openWindow(title());
        recorder.window = window.get();
        window->setEventHandler(&recorder);
        handle = FindWindowW(L"sngview", wideTitle().c_str());
        ASSERT_NE(handle, nullptr) << "no hidden window with the UTF-8 title converted";
        EXPECT_FALSE(IsWindowVisible(handle)) << "created hidden";
    }

    // Posts the messages and lets the window's pump handle them.
    void post(std::initializer_list<std::pair<UINT, WPARAM>> messages)
    {
        for (const auto& [message, wParam] : messages)
            ASSERT_TRUE(PostMessageW(handle, message, wParam, 0));
        window->processEvents();
    }

    std::unique_ptr<platform::Window> window;
    Recorder recorder;
    HWND handle = nullptr;
};

TEST_F(Win32Window, TheViewersDescriptorGivesADoubleBufferedContextOnTheWindowsOwnDc)
{
    const platform::PixelFormatDescriptor pfd = requestedPixelFormat();
    const int format = window->choosePixelFormat(pfd);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(window->setPixelFormat(format, pfd));
    const HDC dc = GetDC(handle);
    EXPECT_EQ(GetDC(handle), dc) << "CS_OWNDC: one device context for the window's life";
    EXPECT_EQ(GetPixelFormat(dc), format);
    PIXELFORMATDESCRIPTOR chosen{};
    ASSERT_NE(DescribePixelFormat(dc, format, sizeof chosen, &chosen), 0);
    EXPECT_EQ(chosen.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER),
              static_cast<DWORD>(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
    EXPECT_EQ(chosen.iPixelType, PFD_TYPE_RGBA);
    EXPECT_GE(chosen.cColorBits, 24);
    EXPECT_GE(chosen.cDepthBits, 24);
    EXPECT_GE(chosen.cStencilBits, 8);

    const platform::ContextHandle context = window->createContext();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(window->makeCurrent(context));
    EXPECT_EQ(wglGetCurrentContext(), static_cast<HGLRC>(context));
    EXPECT_EQ(wglGetCurrentDC(), dc);
    GLint doubleBuffered = 0, depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    EXPECT_GE(depthBits, 24);
    EXPECT_GE(stencilBits, 8);
    window->swapBuffers();
    EXPECT_TRUE(window->makeCurrent(nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    window->deleteContext(context);
}

TEST_F(Win32Window, MoveWindowPlacesTheOuterRectangleAndRaisesAResize)
{
    window->moveWindow(0, 0, 648, 507);
    RECT outer{};
    GetWindowRect(handle, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right - outer.left, 648);
    EXPECT_EQ(outer.bottom - outer.top, 507);
    RECT client{};
    GetClientRect(handle, &client);
    const platform::ClientSize size = window->clientSize();
    EXPECT_EQ(size.width, static_cast<float>(client.right));
    EXPECT_EQ(size.height, static_cast<float>(client.bottom));
    EXPECT_LT(size.width, 648.0f) << "the frame takes its share";
    EXPECT_LT(size.height, 507.0f) << "the caption takes its share";
    EXPECT_GE(recorder.resizes, 1);
}

TEST_F(Win32Window, KeyMessagesHandTheirVirtualKeyCodesOnAsTheyAre)
{
    post({{WM_KEYDOWN, 'W'}, {WM_KEYDOWN, 'W'}, {WM_KEYUP, 'W'}, {WM_KEYDOWN, VK_ADD}, {WM_KEYUP, VK_SUBTRACT},
          {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_ESCAPE}});
    EXPECT_EQ(recorder.keys, (std::vector<std::string>{"down 87", "down 87", "up 87", "down 107", "up 109",
                                                        "down 18", "up 18", "down 27"}));
}

TEST_F(Win32Window, LosingTheFocusLetsGoOfTheHeldKeysOnly)
{
    post({{WM_KEYDOWN, 'W'}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, 'Q'}, {WM_KEYUP, 'Q'}});
    recorder.keys.clear();
    SendMessageW(handle, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(recorder.keys, (std::vector<std::string>{"up 37", "up 87"}));
    recorder.keys.clear();
    SendMessageW(handle, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(recorder.keys.empty()) << "nothing is held any more";
}

TEST_F(Win32Window, MinimizeAndRestoreRaiseResizes)
{
    window->moveWindow(0, 0, 648, 507);
    window->show();
    window->processEvents();
    const int before = recorder.resizes;
    ShowWindow(handle, SW_MINIMIZE);
    window->processEvents();
    EXPECT_TRUE(window->isMinimized());
    EXPECT_GT(recorder.resizes, before);
    const int minimized = recorder.resizes;
    ShowWindow(handle, SW_RESTORE);
    window->processEvents();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_GT(recorder.resizes, minimized);
}

TEST_F(Win32Window, ACloseOnlyReportsAndTheWindowStays)
{
    post({{WM_CLOSE, 0}});
    EXPECT_EQ(recorder.closes, 1);
    EXPECT_TRUE(IsWindow(handle));
    // The pump returns with nothing left to handle.
    window->processEvents();
    EXPECT_EQ(recorder.closes, 1);
}

}  // namespace
