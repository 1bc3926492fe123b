"""The web page against the desktop programs, for bench/runBenchmarks.py:
frames a second of the page in headless chromium against the desktop
viewer on the same mesh, both at 640 x 480 and both read off the overlay
(the program's own count over 60 frames, read against the X server's 9x15
font); and the page's conversion of a model, from handing it the file to
the mesh being there, against `sngtool convert` of the same file. Paired,
shuffled rounds; a report, no goal."""

import os
import random
import shutil
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))

import pageHarness  # noqa: E402  (puts the end-to-end cases' modules on the path)
import overlayText  # noqa: E402
from desktopPicture import DesktopViewer  # noqa: E402
from x11Session import X11Session, wait_until  # noqa: E402

# Overlay readings a measurement takes: each covers 60 frames; the first
# one after a start covers the time since the start and is not taken.
READINGS = 3


def log(message):
    print(message, file=sys.stderr, flush=True)


def overlay_rates(read_image, glyphs, readings, timeout):
    """`readings` frame rates from the overlay, each a new 60-frame window."""
    rates, last = [], None
    deadline = time.monotonic() + timeout
    while len(rates) < readings + 1:
        if time.monotonic() > deadline:
            raise RuntimeError(f"the overlay showed {len(rates)} frame rates in {timeout} s")
        text = overlayText.right_text(glyphs, read_image())
        if text.startswith("fps ") and "?" not in text and text != last:
            if last is not None:
                rates.append(float(text[4:].replace(",", ".")))
            last = text
        time.sleep(0.1)
    return rates[1:]


class WebBench:
    def __init__(self, bench, web_build):
        os.environ["SNGVIEW_WEB_BUILD"] = web_build
        os.environ.setdefault("SNGVIEW", bench.viewer)
        os.environ.setdefault("CORE_FONT_GLYPHS", os.path.join(bench.build, "tests", "e2e", "coreFontGlyphs"))
        self.bench = bench
        self.scratch = os.path.join(bench.data, "web")
        os.makedirs(self.scratch, exist_ok=True)

    def page_rate(self, browser, glyphs, mesh_folder, timeout):
        folder = pageHarness.PageFolder(self.scratch)
        for name in pageHarness.MESH_FILES:
            os.symlink(os.path.join(mesh_folder, name), os.path.join(folder.path, name))
        server = pageHarness.PageServer(folder.path)
        try:
            browser.open(server.folder_url + "/index.html")
            browser.wait_state("status", ("running",), timeout)
            return statistics.median(overlay_rates(browser.canvas, glyphs, READINGS, timeout))
        finally:
            browser.open("about:blank")
            server.close()

    def desktop_rate(self, session, glyphs, mesh_folder, timeout):
        def link(folder):
            for name in pageHarness.MESH_FILES:
                os.symlink(os.path.join(mesh_folder, name), os.path.join(folder, name))
        viewer = DesktopViewer(session, link)
        try:
            return statistics.median(overlay_rates(viewer.viewer.grab, glyphs, READINGS, timeout))
        finally:
            viewer.stop()

    def frames(self, session, browser, glyphs):
        timeout = 60 if self.bench.smoke else 600
        for name in self.bench.sizes if not self.bench.smoke else self.bench.sizes[:1]:
            mesh_folder = self.bench.mesh_folder(name)
            rates = {"page": [], "desktop": []}
            for _ in range(self.bench.rounds if not self.bench.smoke else 1):
                for side in random.sample(list(rates), 2):
                    measure = self.page_rate if side == "page" else self.desktop_rate
                    rates[side].append(measure(browser if side == "page" else session, glyphs, mesh_folder,
                                               timeout))
            page, desktop = statistics.median(rates["page"]), statistics.median(rates["desktop"])
            log(f"web frames {name}: page {page:.1f} fps, desktop {desktop:.1f} fps")
            ratios = [p / d for p, d in zip(rates["page"], rates["desktop"])]
            self.bench.rows.append(("page frames", name, "default", "page / desktop viewer (640 x 480)",
                                    f"{page:.2f}", f"{desktop:.2f}", spread(ratios), "", ""))

    def page_conversion(self, browser, model):
        folder = pageHarness.PageFolder(self.scratch)
        folder.write("Vertices.sng", bytes(36))
        folder.write("Normals.sng", bytes(36))
        folder.write("Colors.sng", bytes(48))
        server = pageHarness.PageServer(folder.path)
        try:
            browser.open(server.folder_url + "/index.html")
            browser.wait_state("status", ("running",), 60)
            start = time.monotonic()
            browser.hand_files("open", [model])
            said = browser.wait_state("conversion", ("done", "failed"), 1800)
            took = time.monotonic() - start
            if browser.state("conversion") != "done":
                raise RuntimeError(f"the page did not convert {model}: {said}")
            return took
        finally:
            browser.open("about:blank")
            server.close()

    def conversion(self, browser):
        """The page's one thread against sngtool on all cores and on one."""
        sngtool = os.path.join(self.bench.build, "tools", "sngtool", "sngtool")
        out = os.path.join(self.scratch, "converted")
        os.makedirs(out, exist_ok=True)
        one_core = str(min(os.sched_getaffinity(0)))
        commands = {"sngtool convert": [sngtool, "convert", "MODEL", out],
                    "sngtool convert on one core": ["taskset", "-c", one_core, sngtool, "convert", "MODEL", out]}
        for label, model in self.bench.conversion_models():
            times = {"page": [], **{name: [] for name in commands}}
            for _ in range(self.bench.conversion_rounds):
                for side in random.sample(list(times), len(times)):
                    if side == "page":
                        times["page"].append(self.page_conversion(browser, model))
                    else:
                        command = [model if word == "MODEL" else word for word in commands[side]]
                        times[side].append(self.bench.run_measured(command)[0])
            page = statistics.median(times["page"])
            log(f"web conversion {label}: " + ", ".join(f"{name} {statistics.median(t):.2f} s"
                                                         for name, t in times.items()))
            for name in commands:
                ratios = [p / n for p, n in zip(times["page"], times[name])]
                self.bench.rows.append(("page conversion", label, "", f"page (file to mesh) / {name}",
                                        f"{page:.2f} s", f"{statistics.median(times[name]):.2f} s",
                                        spread(ratios), "", ""))

    def run(self):
        browser = None
        try:
            with X11Session() as session:
                glyphs = overlayText.Glyphs(session)
                browser = pageHarness.Browser(os.path.join(self.scratch, "downloads"))
                self.frames(session, browser, glyphs)
                self.conversion(browser)
        finally:
            if browser:
                browser.close()
            shutil.rmtree(self.scratch, ignore_errors=True)


def run(bench, web_build, spread_of):
    """Adds the page's rows to `bench`; `spread_of` writes a list of ratios."""
    global spread
    spread = spread_of
    WebBench(bench, web_build).run()
