// EWMH check of _NET_SUPPORTING_WM_CHECK on the root window.
#include "platform/windowManager.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

// Looks on the root window for a property holding one window id, and answers false when GLFW has
// no X11 display.
bool windowManagerPresent()
{
    Display* display = glfwGetX11Display();
    if (display == nullptr)
        return false;
    // True looks the atom up without creating it; if the name was never interned, no window can
    // carry the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data);
    // A missing property also returns Success, but with type None, so the type and count decide.
    const bool present = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr)
        XFree(data);
    return present;
}

}  // namespace platform
