// The window, its pixel format and WGL context, events and buffer swap on
// Win32: a window class with a private device context, GDI's pixel format
// calls and WGL, and a message pump that never waits.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/win32/resourceIds.h"
#include "platform/win32/wideText.h"

namespace platform {

namespace {

constexpr wchar_t kWindowClass[] = L"sngview";
constexpr size_t kKeyCodes = 256;  // virtual-key codes are 0 to 255

// The program's own icon (packaging/windows/) at `size` pixels; null when
// the program has none.
HICON programIcon(HINSTANCE instance, int size)
{
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(SNGVIEW_ICON_ID), IMAGE_ICON, size, size, LR_SHARED));
}

PIXELFORMATDESCRIPTOR win32Descriptor(const PixelFormatDescriptor& pfd)
{
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = pfd.nSize;
    descriptor.nVersion = pfd.nVersion;
    descriptor.dwFlags = pfd.dwFlags;
    descriptor.iPixelType = pfd.iPixelType;
    descriptor.cColorBits = pfd.cColorBits;
    descriptor.cAccumBits = pfd.cAccumBits;
    descriptor.cDepthBits = pfd.cDepthBits;
    descriptor.cStencilBits = pfd.cStencilBits;
    descriptor.iLayerType = pfd.iLayerType;
    return descriptor;
}

class Win32Window final : public Window {
public:
    Win32Window() = default;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window hidden; its size and place before moveWindow do not matter.
    void create(const std::string& title)
    {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;  // one device context for the window's whole life
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = programIcon(instance, GetSystemMetrics(SM_CXICON));
        windowClass.hIconSm = programIcon(instance, GetSystemMetrics(SM_CXSMICON));
        if (windowClass.hIcon == nullptr)  // a program without the icon (a test)
            windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kWindowClass;
        if (RegisterClassExW(&windowClass) == 0)
            throw StartupError("cannot create the window: " + systemMessage(GetLastError()));
        window_ = CreateWindowExW(0, kWindowClass, toWide(title).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
        if (window_ == nullptr)
            throw StartupError("cannot create the window: " + systemMessage(GetLastError()));
    }

    void setEventHandler(WindowEvents* handler) override { handler_ = handler; }

    int choosePixelFormat(const PixelFormatDescriptor& pfd) override
    {
        const PIXELFORMATDESCRIPTOR descriptor = win32Descriptor(pfd);
        return ChoosePixelFormat(deviceContext(), &descriptor);
    }

    bool setPixelFormat(int pixelFormat, const PixelFormatDescriptor& pfd) override
    {
        const PIXELFORMATDESCRIPTOR descriptor = win32Descriptor(pfd);
        return SetPixelFormat(deviceContext(), pixelFormat, &descriptor) == TRUE;
    }

    ContextHandle createContext() override { return wglCreateContext(deviceContext()); }

    bool makeCurrent(ContextHandle context) override
    {
        if (context == nullptr)
            return wglMakeCurrent(nullptr, nullptr) == TRUE;
        return wglMakeCurrent(deviceContext(), static_cast<HGLRC>(context)) == TRUE;
    }

    void deleteContext(ContextHandle context) override
    {
        if (context != nullptr)
            wglDeleteContext(static_cast<HGLRC>(context));
    }

    // The outer rectangle, frame and caption included; no repaint (the
    // window is still hidden). The size change arrives as WM_SIZE within.
    void moveWindow(int x, int y, int outerWidth, int outerHeight) override
    {
        MoveWindow(window_, x, y, outerWidth, outerHeight, FALSE);
    }

    void show() override { ShowWindow(window_, SW_SHOW); }
    void refresh() override { UpdateWindow(window_); }

    void processEvents() override
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void swapBuffers() override { SwapBuffers(deviceContext()); }

    ClientSize clientSize() const override
    {
        RECT client{};
        GetClientRect(window_, &client);
        return {static_cast<float>(client.right - client.left), static_cast<float>(client.bottom - client.top)};
    }

    bool isMinimized() const override { return IsIconic(window_) != FALSE; }

    void terminateProgram(int status) override
    {
        std::fflush(stdout);
        std::exit(status);
    }

private:
    // CS_OWNDC: the same device context every time it is asked for.
    HDC deviceContext() const { return GetDC(window_); }

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Without a handler (none yet, or the form has gone and a startup
        // error is up), a plain window: a close destroys it, and with it the
        // error box it owns.
        if (self == nullptr || self->handler_ == nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        return self->handle(window, message, wParam, lParam);
    }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_KEYDOWN:
            keyDown(wParam);
            return 0;
        case WM_KEYUP:
            keyUp(wParam);
            return 0;
        // Alt combinations and F10: recorded like any key, then left to the
        // system, which gives Alt+F4 and the window menu their usual meaning.
        case WM_SYSKEYDOWN:
            keyDown(wParam);
            break;
        case WM_SYSKEYUP:
            keyUp(wParam);
            break;
        case WM_KILLFOCUS:
            releaseHeldKeys();
            break;
        case WM_SIZE:  // also on minimize, maximize and restore
            handler_->resized();
            return 0;
        case WM_CLOSE:
            // The loop sees the flag and the program ends; the window is not
            // destroyed under it.
            handler_->closed();
            return 0;
        default:
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // The virtual-key code in wParam goes to the key table as it is.
    void keyDown(WPARAM virtualKey)
    {
        if (virtualKey < kKeyCodes)
            held_[virtualKey] = true;
        handler_->keyDown(static_cast<int16_t>(virtualKey));
    }

    void keyUp(WPARAM virtualKey)
    {
        if (virtualKey < kKeyCodes)
            held_[virtualKey] = false;
        handler_->keyUp(static_cast<int16_t>(virtualKey));
    }

    // A key released while another window has the focus sends its key-up
    // there: the keys held when the focus leaves are let go here, as the
    // Linux build's GLFW does, so none stays held in the table for ever.
    void releaseHeldKeys()
    {
        for (size_t code = 0; code < kKeyCodes; ++code)
            if (held_[code])
                keyUp(code);
    }

    HWND window_ = nullptr;
    WindowEvents* handler_ = nullptr;
    bool held_[kKeyCodes] = {};
};

}  // namespace

std::unique_ptr<Window> openWindow(const std::string& title)
{
    auto window = std::make_unique<Win32Window>();
    window->create(title);
    return window;
}

}  // namespace platform
