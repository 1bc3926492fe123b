// _NET_FRAME_EXTENTS by hand, with a bounded wait: GLFW's own request for it
// can spin until the window manager answers, however long that takes.
#include "platform/linux/windowManager.h"

#include <chrono>
#include <thread>

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

// True when an EWMH window manager announces itself on the root window.
bool windowManagerPresent(Display* display)
{
    // Passing True looks the atom up without creating it: None means no client has ever named it
    // on this server, so no manager can have set the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data);
    const bool present = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr)
        XFree(data);
    return present;
}

// Leaves `extents` untouched unless the whole property is there, so the caller can pass the same
// object on every try.
bool readFrameExtents(Display* display, Window window, Atom property, FrameExtents& extents)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL,
                                          &type, &format, &count, &remaining, &data);
    // Success alone proves nothing: for a property that is not set, Xlib also returns Success,
    // with type None and a count of 0.
    const bool found = status == Success && type == XA_CARDINAL && format == 32 && count == 4;
    if (found) {
        const auto* values = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as long
        // The property's order is left, right, top, bottom, as in the struct: 1, 1, 28, 1 gives a
        // top of 28.
        extents = {static_cast<int>(values[0]), static_cast<int>(values[1]),
                   static_cast<int>(values[2]), static_cast<int>(values[3])};
    }
    // Xlib may allocate a buffer even when the checks above fail, so it is freed on both outcomes.
    if (data != nullptr)
        XFree(data);
    return found;
}

void requestFrameExtents(Display* display, Window window)
{
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // The event goes to the root window, where the manager listens with these masks; the window it
    // concerns travels inside the message.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &request);
    // XSendEvent only queues the request; without the flush it would sit in the buffer during the
    // caller's first sleep.
    XFlush(display);
}

}  // namespace

FrameExtents windowFrameExtents(GLFWwindow* window, int waitMilliseconds)
{
    FrameExtents extents;
    Display* display = glfwGetX11Display();
    const Window handle = glfwGetX11Window(window);
    if (display == nullptr || handle == None || !windowManagerPresent(display))
        return extents;
    const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (readFrameExtents(display, handle, property, extents))
        return extents;
    requestFrameExtents(display, handle);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    // The deadline is tested before each sleep, so a wait of 12 ms reads at about 5, 10 and 15 ms,
    // and a wait of 0 never polls.
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (readFrameExtents(display, handle, property, extents))
            return extents;
    }
    return {};
}

}  // namespace platform
