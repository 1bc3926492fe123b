// A window manager that announces itself as one that answers frame-extent
// requests (_NET_SUPPORTING_WM_CHECK, _NET_SUPPORTED with
// _NET_REQUEST_FRAME_EXTENTS) and then never answers one: it maps and
// configures windows as asked, draws no frame and sets no _NET_FRAME_EXTENTS.
// Prints "ready" once it manages the display, then runs until killed.
#include <cstdio>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Claims the window manager role on the root window, publishes the properties that announce it,
// prints the ready line and then serves map and configure requests in an endless loop. The error
// handler reports a refused claim through this flag, which main reads only after a sync.
bool redirectRefused = false;

// Xlib's default handler ends the process on a protocol error. This one returns, so a request for
// a window that has already gone does not stop the loop.
int noteRefusal(Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess)
        redirectRefused = true;
    return 0;
}

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

}  // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "silentWindowManager: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSetErrorHandler(noteRefusal);
    // The server lets only one client at a time select SubstructureRedirectMask on a window; a
    // second one gets BadAccess.
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // Requests are buffered and errors arrive later, so without this round trip the flag could be
    // read before the refusal came in.
    XSync(display, False);
    if (redirectRefused) {
        std::fprintf(stderr, "silentWindowManager: another window manager runs\n");
        return 1;
    }

    const Window check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    // The check window names itself here and the root names it below; clients compare the two to
    // tell a live manager from a stale property. Format 32 data is passed as an array of longs,
    // which Window and Atom already are.
    XChangeProperty(display, check, atom(display, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    const char name[] = "silent";
    XChangeProperty(display, check, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(name), sizeof name - 1);
    const Atom supported[] = {atom(display, "_NET_SUPPORTED"), atom(display, "_NET_SUPPORTING_WM_CHECK"),
                              atom(display, "_NET_REQUEST_FRAME_EXTENTS"), atom(display, "_NET_FRAME_EXTENTS"),
                              atom(display, "_NET_WM_NAME")};
    XChangeProperty(display, root, atom(display, "_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), sizeof supported / sizeof supported[0]);
    XChangeProperty(display, root, atom(display, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    // The server has handled every property before the ready line appears, so whoever waits for
    // that line finds them set.
    XSync(display, False);
    std::printf("ready\n");
    // Stdout is fully buffered when it is a pipe, and the loop below never returns to flush it.
    std::fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            XMapWindow(display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            // Redirected requests are not carried out by the server, so they must be reissued
            // here. All fields are copied, but value_mask makes the server use just those the
            // client set.
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
        }
        // Client messages, _NET_REQUEST_FRAME_EXTENTS among them, go unanswered.
        XFlush(display);
    }
}
