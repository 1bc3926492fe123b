"""Opens the built page in headless chromium, as a user first sees it with
the default scene, and writes a screenshot of the page once the overlay
shows a measured frame rate.

Usage: screenshot.py WEB_BUILD OUTPUT.png (CORE_FONT_GLYPHS names the glyph
helper the overlay is read with)."""

import base64
import os
import shutil
import sys
import tempfile

# First: it puts the end-to-end cases' modules on the path.
import pageHarness

import overlayText
from x11Session import X11Session, wait_until


def main(web_build, output):
    os.environ["SNGVIEW_WEB_BUILD"] = web_build
    scratch = tempfile.mkdtemp(prefix="sngview-web-shot-")
    browser = server = None
    try:
        with X11Session() as session:
            glyphs = overlayText.Glyphs(session)
            folder = pageHarness.PageFolder(scratch)
            folder.link_default_scene()
            server = pageHarness.PageServer(folder.path)
            browser = pageHarness.Browser(os.path.join(scratch, "downloads"))
            browser.open(server.folder_url + "/index.html")
            browser.wait_state("status", ("running",), 60)
            wait_until(lambda: overlayText.right_text(glyphs, browser.canvas()) not in ("fps 0.0", ""), 120,
                       "a measured frame rate", 0.5)
            height = browser.driver.execute_script("return document.documentElement.scrollHeight")
            shot = browser.driver.execute_cdp_cmd("Page.captureScreenshot", {
                "format": "png", "captureBeyondViewport": True,
                "clip": {"x": 0, "y": 0, "width": 900, "height": height, "scale": 1}})
            with open(output, "wb") as out:
                out.write(base64.b64decode(shot["data"]))
    finally:
        if browser:
            browser.close()
        if server:
            server.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"wrote {output}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: screenshot.py WEB_BUILD OUTPUT.png")
    main(*sys.argv[1:])
