"""The web page under test: a folder holding the built page (SNGVIEW_WEB_BUILD)
and the case's mesh files, served on 127.0.0.1 by a server of the case's
own, opened in Debian's headless chromium driven through its driver; and
the page's canvas grabbed from outside, as the browser shows it.

A case that cannot run here (no web build, no chromium or selenium) is
skipped with status 77, unless SNGVIEW_WEB_TESTS=required, as scripts/test
sets it, makes that a failure."""

import base64
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import caseMain  # noqa: E402
import pngImage  # noqa: E402
from x11Session import E2eError, X11Session, wait_until  # noqa: E402

SKIPPED = 77
PAGE_FILES = ("index.html", "page.js", "sngview.js", "sngview.wasm", "convertWorker.js", "sngconvert.js",
              "sngconvert.wasm", "licences.txt")
MESH_FILES = ("Vertices.sng", "Normals.sng", "Colors.sng")
CANVAS_SIZE = (640, 480)


def cannot_run(reason):
    """Ends the case file: skipped, or failed where the cases are required."""
    if os.environ.get("SNGVIEW_WEB_TESTS") == "required":
        print(f"the web page cases are required but cannot run: {reason}", file=sys.stderr)
        sys.exit(1)
    print(f"skipped: {reason}", file=sys.stderr)
    sys.exit(SKIPPED)


def web_build():
    folder = os.environ.get("SNGVIEW_WEB_BUILD", "")
    missing = [name for name in PAGE_FILES if not os.path.isfile(os.path.join(folder, name))]
    if not folder or missing:
        cannot_run(f"no web build in '{folder}' (scripts/web makes one): {', '.join(missing)} missing")
    return folder


def selenium_modules():
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        cannot_run("python3-selenium is not installed (scripts/deps web installs it)")
    return webdriver, Service


def selenium_input():
    """selenium's key chains and key names."""
    selenium_modules()
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    return ActionChains, Keys


def program(variable, name):
    path = os.environ.get(variable) or shutil.which(name)
    if not path:
        cannot_run(f"{name} is not installed (scripts/deps web installs it)")
    return path


class PageFolder:
    """A folder of its own for one page: the built page's files linked in,
    and whatever mesh files the case writes there."""

    def __init__(self, parent):
        self.path = tempfile.mkdtemp(prefix="page-", dir=parent)
        build = web_build()
        for name in PAGE_FILES:
            os.symlink(os.path.join(build, name), os.path.join(self.path, name))

    def write(self, name, data):
        with open(os.path.join(self.path, name), "wb") as out:
            out.write(data)

    def link_default_scene(self):
        for name in MESH_FILES:
            os.symlink(os.path.join(web_build(), name), os.path.join(self.path, name))


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class PageServer:
    """A static server for `folder` on a free port of 127.0.0.1."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        self.folder_url = f"http://127.0.0.1:{self._server.server_address[1]}"

    def close(self):
        self._server.shutdown()
        self._server.server_close()


class Browser:
    """Headless chromium on one page. `language` is the user's language the
    browser tells the page; `downloads` where it saves files."""

    def __init__(self, downloads, language="en-US"):
        webdriver, Service = selenium_modules()
        options = webdriver.ChromeOptions()
        options.binary_location = program("CHROMIUM", "chromium")
        self.profile = tempfile.mkdtemp(prefix="chromium-profile-")
        flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-first-run", "--force-device-scale-factor=1", "--window-size=900,1200",
                 f"--lang={language}", f"--user-data-dir={self.profile}"]
        # Chromium's own sandbox does not start as root; users are not root.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        for flag in flags:
            options.add_argument(flag)
        options.add_experimental_option("prefs", {"intl.accept_languages": language,
                                                  "download.default_directory": downloads,
                                                  "download.prompt_for_download": False})
        self.driver = webdriver.Chrome(service=Service(program("CHROMEDRIVER", "chromedriver")), options=options)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, url):
        self.driver.get(url)

    def element(self, element_id):
        return self.driver.find_element("id", element_id)

    def state(self, element_id):
        return self.element(element_id).get_attribute("data-state")

    def text(self, element_id):
        return self.element(element_id).get_attribute("textContent")

    def wait_state(self, element_id, states, timeout=60):
        """The element's text once its state is one of `states`."""
        wait_until(lambda: self.state(element_id) in states, timeout,
                   f"#{element_id} to be {' or '.join(states)} (it is {self.state(element_id)}: "
                   f"{self.text(element_id)!r})", 0.1)
        return self.text(element_id)

    def canvas(self):
        """What the canvas shows on the page now, grabbed as a screenshot of
        its rectangle."""
        box = self.driver.execute_script(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left + window.scrollX, r.top + window.scrollY, r.width, r.height];")
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True, "optimizeForSpeed": True,
            "clip": {"x": box[0], "y": box[1], "width": box[2], "height": box[3], "scale": 1}})
        return pngImage.decode(base64.b64decode(shot["data"]))

    def still_canvas(self, band=32, timeout=10, pause=0.3):
        """A grab that is the same as one `pause` seconds before, above the
        bottom `band` rows (the frame-rate text may change meanwhile)."""
        previous = [self.canvas()]

        def settled():
            time.sleep(pause)
            image = self.canvas()
            same = image.rows(0, image.height - band) == previous[0].rows(0, image.height - band)
            previous[0] = image
            return image if same else None
        return wait_until(settled, timeout, "the canvas to stand still", 0)

    def hand_files(self, input_id, paths):
        self.element(input_id).send_keys("\n".join(paths))

    def drop_files(self, files):
        """Drops files ({name: bytes}) on the page as a user drags them from
        elsewhere: a drop event whose data carries them."""
        encoded = {name: base64.b64encode(data).decode() for name, data in files.items()}
        self.driver.execute_script("""
            const transfer = new DataTransfer();
            for (const [name, text] of Object.entries(arguments[0])) {
              const bytes = Uint8Array.from(atob(text), c => c.charCodeAt(0));
              transfer.items.add(new File([bytes], name));
            }
            const target = document.getElementById('canvas');
            target.dispatchEvent(new DragEvent('dragover', {bubbles: true, cancelable: true, dataTransfer: transfer}));
            target.dispatchEvent(new DragEvent('drop', {bubbles: true, cancelable: true, dataTransfer: transfer}));
        """, encoded)


class PageCase(unittest.TestCase):
    """Cases of one file share a browser, and with `x_session` an X server
    with openbox (for the desktop viewer and the 9x15 glyphs of its font
    server); each case opens its own page folder."""

    browser = None
    session = None
    language = "en-US"
    x_session = False

    @classmethod
    def setUpClass(cls):
        web_build()
        cls.scratch = tempfile.mkdtemp(prefix="sngview-web-")
        cls.addClassCleanup(shutil.rmtree, cls.scratch, ignore_errors=True)
        cls.downloads = os.path.join(cls.scratch, "downloads")
        os.makedirs(cls.downloads)
        cls.browser = Browser(cls.downloads, cls.language)
        cls.addClassCleanup(cls.browser.close)
        if cls.x_session:
            cls.session = X11Session().__enter__()
            cls.addClassCleanup(cls.session.close)

    def page_folder(self):
        return PageFolder(self.scratch)

    def open_page(self, folder):
        """Serves `folder` and opens its page; returns the server."""
        server = PageServer(folder.path)
        self.addCleanup(server.close)
        self.browser.open(server.folder_url + "/index.html")
        return server

    def wait_running(self, timeout=60):
        state = self.browser.wait_state("status", ("running", "failed", "stopped"), timeout)
        if self.browser.state("status") != "running":
            raise E2eError(f"the viewer does not run: {state}")


def main():
    # The page's files and the browser are checked before any case runs, so
    # that a missing piece is one skip, not a failure in every case.
    web_build()
    selenium_modules()
    program("CHROMIUM", "chromium")
    program("CHROMEDRIVER", "chromedriver")
    caseMain.main()
