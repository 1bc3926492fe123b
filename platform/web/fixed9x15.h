// The glyphs of the 9x15 bitmap font, written at build time out of the font
// data of Debian's freeglut source (extractGlyphs.py), so that the page draws
// the very bitmaps the desktop's freeglut draws.
#pragma once

#include <GL/gl.h>

namespace fixed9x15 {

// For each character code: its advance in pixels, then `height` rows of two
// bytes, the bottom row first, the leftmost pixel in the highest bit.
extern const GLubyte* const* const glyphs;
extern const int height;
// Where the glyph's origin lies in its bitmap, from the lower left corner.
extern const int xOrigin;
extern const int yOrigin;

}  // namespace fixed9x15
