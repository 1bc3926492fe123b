"""Renders a scene in the real viewer under a private Xvfb with openbox and
writes the client area, as a user first sees it, to a PNG.

Usage: screenshot.py VIEWER SCENE_FOLDER OUTPUT.png (SCENE_FOLDER holds the
three mesh files; CORE_FONT_GLYPHS names the glyph helper the overlay is read
with)."""

import os
import sys

import overlayText
from viewerRun import Viewer
from x11Session import X11Session, wait_until

MESH_FILES = ("Vertices.sng", "Normals.sng", "Colors.sng")


def main(viewer_path, scene, output):
    missing = [name for name in MESH_FILES if not os.path.isfile(os.path.join(scene, name))]
    if missing:
        sys.exit(f"screenshot: no {', '.join(missing)} in {scene}")
    os.environ["SNGVIEW"] = viewer_path

    def link_scene(folder):
        for name in MESH_FILES:
            os.symlink(os.path.abspath(os.path.join(scene, name)), os.path.join(folder, name))
    with X11Session() as session:
        viewer = Viewer(session, link_scene)
        try:
            viewer.wait_window(timeout=60, first_frame=False)
            glyphs = overlayText.Glyphs(session)

            def measured():
                # The first rate comes with the 60th frame.
                left, right, image = overlayText.read_overlay(glyphs, viewer, timeout=30)
                return image if right != "fps 0.0" else None
            wait_until(measured, 120, "a measured frame rate", 0.5).write_png(output)
        finally:
            viewer.stop()
    print(f"wrote {output}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: screenshot.py VIEWER SCENE_FOLDER OUTPUT.png")
    main(*sys.argv[1:])
