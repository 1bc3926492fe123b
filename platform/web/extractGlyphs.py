"""Writes the 9x15 font out of freeglut's font data (src/fg_font_data.c of
its source) as C++ for the page's bitmap text: the glyph arrays and their
character map as freeglut has them and its metrics, the file's licence
notice above them; and that notice alone, for the page's licences.

Usage: extractGlyphs.py FG_FONT_DATA.c OUTPUT.cpp NOTICE.txt"""

import re
import sys


def main(source, output, notice_output):
    with open(source) as f:
        text = f.read()
    notice = text[:text.index("#include")].strip()
    glyphs = re.findall(r"static const GLubyte Fixed9x15_Character_\d{3}\[\] = \{[^}]*\};", text)
    character_map = re.search(r"static const GLubyte\* Fixed9x15_Character_Map\[\] = \{[^}]*\};", text)
    metrics = re.search(r"SFG_Font fgFontFixed9x15 = \{ \"[^\"]*\", (\d+), (\d+), Fixed9x15_Character_Map, "
                        r"(-?\d+), (-?\d+) \};", text)
    if not glyphs or character_map is None or metrics is None or metrics.group(1) != "256":
        sys.exit(f"extractGlyphs.py: no 9x15 font of 256 characters in {source}")
    height, x_origin, y_origin = metrics.groups()[1:]
    # The codes freeglut draws blank share one array; the others go unused.
    used = set(re.findall(r"Fixed9x15_Character_\d{3}", character_map.group(0)))
    glyphs = [glyph for glyph in glyphs if re.search(r"Fixed9x15_Character_\d{3}", glyph).group(0) in used]
    code = ("// Written by platform/web/extractGlyphs.py from " + source + "\n" + notice + "\n\n"
            '#include <cstddef>\n\n#include "platform/web/fixed9x15.h"\n\nnamespace {\n\n'
            + "\n".join(glyphs) + "\n\n" + character_map.group(0) + "\n\n}  // namespace\n\n"
            "namespace fixed9x15 {\n\n"
            "const GLubyte* const* const glyphs = Fixed9x15_Character_Map;\n"
            f"const int height = {height};\nconst int xOrigin = {x_origin};\nconst int yOrigin = {y_origin};\n"
            "\n}  // namespace fixed9x15\n")
    write_if_changed(notice_output, notice + "\n")
    write_if_changed(output, code)


def write_if_changed(path, text):
    """Writes `text` unless the file holds it already: the build then has
    nothing to compile again."""
    try:
        with open(path) as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w") as out:
        out.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: extractGlyphs.py FG_FONT_DATA.c OUTPUT.cpp NOTICE.txt")
    main(*sys.argv[1:])
