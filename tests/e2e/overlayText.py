"""Reads the overlay's white bitmap text off a grabbed image, one 9-pixel
cell at a time, against the glyphs of the X server's own 9x15 core font
(drawn by the coreFontGlyphs helper), so no glyph data is copied from the
viewer's font library."""

import os
import subprocess

from x11Session import wait_until

FONT = "9x15"
CHARACTERS = "0123456789., fpsvert"
ADVANCE = 9
BASELINE_ABOVE_BOTTOM = 15
LEFT_TEXT_X = 10
RIGHT_TEXT_FROM_RIGHT = 90


class Glyphs:
    def __init__(self, session):
        helper = os.environ.get("CORE_FONT_GLYPHS")
        if not helper:
            raise AssertionError("CORE_FONT_GLYPHS must name the coreFontGlyphs helper")
        out = subprocess.run([helper, FONT, CHARACTERS], env=session.env, capture_output=True,
                             text=True, timeout=10, check=True).stdout.splitlines()
        self.ascent, self.descent, self.width = map(int, out[0].split())
        height = self.ascent + self.descent
        self.masks = {}
        for i in range(len(CHARACTERS)):
            block = out[1 + i * (height + 1):1 + (i + 1) * (height + 1)]
            self.masks[chr(int(block[0]))] = tuple(block[1:])

    def cell(self, image, x, baseline_row):
        """The white pixels of the 9-wide cell at column x, as glyph rows;
        baseline_row is the image row just below the baseline."""
        rows = []
        for glyph_row in range(self.ascent + self.descent):
            row = baseline_row - self.ascent + glyph_row
            line = ""
            for column in range(x, x + self.width):
                inside = 0 <= column < image.width and 0 <= row < image.height
                line += "#" if inside and image.pixel(column, row) == (255, 255, 255) else "."
            rows.append(line)
        return tuple(rows)

    def read(self, image, x, baseline_row, cells):
        """The text of `cells` cells from column x; '?' where no glyph fits."""
        by_mask = {mask: c for c, mask in self.masks.items()}
        return "".join(by_mask.get(self.cell(image, x + ADVANCE * i, baseline_row), "?")
                       for i in range(cells))


def baseline_row(image):
    # The baseline lies 15 pixels above the bottom edge: the lowest row of a
    # glyph's body is the 16th row from the bottom.
    return image.height - BASELINE_ABOVE_BOTTOM


def left_text(glyphs, image, cells=12):
    return glyphs.read(image, LEFT_TEXT_X, baseline_row(image), cells).rstrip()


def right_text(glyphs, image):
    """The frame-rate text; its 10 cells reach the right edge."""
    return glyphs.read(image, image.width - RIGHT_TEXT_FROM_RIGHT, baseline_row(image),
                       RIGHT_TEXT_FROM_RIGHT // ADVANCE).rstrip()


def read_overlay(glyphs, viewer, timeout=30):
    """(left text, right text, image) from a grab in which every cell reads
    as a glyph: a grab can catch the window while a frame is being put up,
    the likelier the larger the window and the busier the machine, where
    grabs also come seconds apart. Texts that read wrong are the caller's to
    judge, so the wait only bounds how long a failure takes."""
    last = []

    def clean():
        image = viewer.grab()
        texts = left_text(glyphs, image), right_text(glyphs, image)
        last[:] = texts
        return (*texts, image) if "?" not in "".join(texts) else None
    try:
        return wait_until(clean, timeout, "overlay texts that read as 9x15 glyphs")
    except AssertionError as error:
        raise AssertionError(f"{error}; last read {last}") from None
