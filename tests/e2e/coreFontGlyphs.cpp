// Prints the glyphs of an X server core font as rows of '#' and '.', so the
// end-to-end tests can read the viewer's bitmap text against the X server's
// own rendering of the same fixed font.
//
// Usage: coreFontGlyphs FONT CHARACTERS
// Output: "ascent descent width", then for each character a line with its
// code followed by ascent + descent rows of `width` cells; the baseline is
// the boundary between row ascent-1 and row ascent.
#include <cstdio>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: coreFontGlyphs FONT CHARACTERS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "coreFontGlyphs: cannot open the display\n");
        return 1;
    }
    XFontStruct* font = XLoadQueryFont(display, argv[1]);
    if (font == nullptr) {
        std::fprintf(stderr, "coreFontGlyphs: the X server has no font %s\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    const int ascent = font->ascent;
    const int height = font->ascent + font->descent;
    const int width = font->max_bounds.width;
    const Window root = DefaultRootWindow(display);
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, 1);
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XSetFont(display, gc, font->fid);

    std::printf("%d %d %d\n", ascent, font->descent, width);
    for (const char* c = argv[2]; *c != '\0'; ++c) {
        XSetForeground(display, gc, 0);
        XFillRectangle(display, pixmap, gc, 0, 0, width, height);
        XSetForeground(display, gc, 1);
        XDrawString(display, pixmap, gc, 0, ascent, c, 1);
        XImage* image = XGetImage(display, pixmap, 0, 0, width, height, 1, XYPixmap);
        std::printf("%d\n", static_cast<unsigned char>(*c));
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x)
                row += XGetPixel(image, x, y) != 0 ? '#' : '.';
            std::printf("%s\n", row.c_str());
        }
        XDestroyImage(image);
    }
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XFreeFont(display, font);
    XCloseDisplay(display);
    return 0;
}
