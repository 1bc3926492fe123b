"""A mesh that cannot be loaded: the page shows the loader's line, the one
the desktop viewer writes for the same files, with the page's folder in
place of the program's; a file the server does not have is named with the
server's answer."""

import os

# First: it puts the end-to-end cases' modules on the path.
from pageHarness import MESH_FILES, PageCase, cannot_run, main

from viewerRun import Viewer

TRIANGLE = {"Vertices.sng": bytes(36), "Normals.sng": bytes(36), "Colors.sng": bytes(48)}


class MeshErrors(PageCase):
    x_session = True

    @classmethod
    def setUpClass(cls):
        if not os.access(os.environ.get("SNGVIEW", ""), os.X_OK):
            cannot_run("SNGVIEW must name the desktop sngview")
        super().setUpClass()

    def desktop_line(self, files):
        """The desktop viewer's one line for a folder of `files`, and that folder."""
        def write(folder):
            for name, data in files.items():
                with open(os.path.join(folder, name), "wb") as out:
                    out.write(data)
        viewer = Viewer(self.session, write)
        self.addCleanup(viewer.stop)
        self.assertEqual(viewer.wait_exit(30), 1)
        return viewer.stderr().strip(), viewer.folder

    def page_line(self, files):
        folder = self.page_folder()
        for name, data in files.items():
            folder.write(name, data)
        server = self.open_page(folder)
        return self.browser.wait_state("status", ("failed", "running")), server.folder_url

    def test_the_page_shows_the_loaders_line(self):
        cases = [
            ("a position file of 6 bytes holds no vertex", dict(TRIANGLE, **{"Vertices.sng": bytes(6)})),
            ("an empty position file", dict(TRIANGLE, **{"Vertices.sng": b""})),
        ]
        for name, files in cases:
            with self.subTest(name):
                desktop, folder = self.desktop_line(files)
                page, url = self.page_line(files)
                self.assertEqual(self.browser.state("status"), "failed")
                self.assertEqual(page, desktop.replace(folder, url))

    def test_a_file_the_server_does_not_have_is_named_with_its_answer(self):
        for missing in MESH_FILES:
            with self.subTest(missing):
                files = {name: data for name, data in TRIANGLE.items() if name != missing}
                desktop, folder = self.desktop_line(files)
                page, url = self.page_line(files)
                self.assertEqual(self.browser.state("status"), "failed")
                # The same line up to the reason, which is the server's.
                prefix = desktop[:desktop.rindex(": ") + 2].replace(folder, url)
                self.assertEqual(page, prefix + "HTTP 404 File not found")


if __name__ == "__main__":
    main()
