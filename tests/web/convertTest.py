"""Models given to the page, picked with its file input or dropped on it, are
converted in its worker and shown: the page says what sngtool convert says
of the same file, offers the same three files byte for byte, and the viewer
shows the mesh. A damaged model gets sngtool convert's own line and leaves
the viewer running; three dropped .sng files are shown as they are."""

import os
import shutil
import struct
import subprocess
import tempfile
import time

# First: it puts the end-to-end cases' modules on the path.
from pageHarness import MESH_FILES, PageCase, cannot_run, main

import overlayText
import sceneGeometry as geo
from x11Session import wait_until

TEST_MODELS = "/usr/share/assimp/models"  # Debian's assimp-testmodels


def cube_obj(folder):
    """A cube of quads with a material colour from its .mtl."""
    with open(os.path.join(folder, "cube.mtl"), "w") as out:
        out.write("newmtl orange\nKd 1.0 0.5 0.1\n")
    with open(os.path.join(folder, "cube.obj"), "w") as out:
        out.write("mtllib cube.mtl\nusemtl orange\n")
        for x, y, z in [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1),
                        (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]:
            out.write(f"v {x} {y} {z}\n")
        for face in ["1 2 3 4", "5 8 7 6", "1 5 6 2", "2 6 7 3", "3 7 8 4", "5 1 4 8"]:
            out.write(f"f {face}\n")
    return ["cube.obj", "cube.mtl"]


def ply_header(vertices, faces):
    return (f"ply\nformat binary_little_endian 1.0\nelement vertex {vertices}\n"
            "property float x\nproperty float y\nproperty float z\n"
            "property uchar red\nproperty uchar green\nproperty uchar blue\n"
            f"element face {faces}\nproperty list uchar int vertex_indices\nend_header\n").encode()


def tetrahedron_ply(folder, name="tetra.ply", faces_written=4):
    """A binary PLY with vertex colours, which sngtool reads itself; with
    fewer faces written than its header says, a damaged one."""
    corners = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]
    colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
    body = b"".join(struct.pack("<3f3B", *c, *rgb) for c, rgb in zip(corners, colours))
    faces = [(0, 2, 1), (0, 1, 3), (0, 3, 2), (1, 2, 3)][:faces_written]
    body += b"".join(struct.pack("<B3i", 3, *f) for f in faces)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(ply_header(4, 4) + body)
    return [name]


def box_gltf(folder):
    """A glTF 2.0 box with its buffer and texture beside it, from Debian's
    assimp-testmodels."""
    source = os.path.join(TEST_MODELS, "glTF2", "BoxTextured-glTF")
    if not os.path.isdir(source):
        cannot_run("assimp-testmodels is not installed (scripts/deps test installs it)")
    names = ["BoxTextured.gltf", "BoxTextured0.bin", "CesiumLogoFlat.png"]
    for name in names:
        shutil.copy(os.path.join(source, name), folder)
    return names


def test_model(*path):
    """A maker of the file `path` of Debian's assimp-testmodels."""
    def copy(folder):
        shutil.copy(os.path.join(TEST_MODELS, *path), folder)
        return [path[-1]]
    return copy


def native_conversion(model_folder, model):
    """What sngtool convert writes and says for `model`, run in its folder."""
    sngtool = os.environ.get("SNGTOOL", "")
    if not os.access(sngtool, os.X_OK):
        cannot_run("SNGTOOL must name the desktop sngtool")
    out = tempfile.mkdtemp(dir=model_folder)
    result = subprocess.run([sngtool, "convert", model, out], cwd=model_folder, capture_output=True, text=True,
                            timeout=120)
    files = {}
    if result.returncode == 0:
        for name in MESH_FILES:
            with open(os.path.join(out, name), "rb") as f:
                files[name] = f.read()
    return result, out, files


class Conversions(PageCase):
    x_session = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.glyphs = overlayText.Glyphs(cls.session)

    def start_page(self):
        folder = self.page_folder()
        geo.small_triangle(folder.path)
        self.open_page(folder)
        self.wait_running()

    def models_folder(self, make):
        folder = tempfile.mkdtemp(dir=self.scratch)
        return folder, make(folder)

    def give(self, how, folder, names):
        # What the page says is waited for afresh.
        self.browser.driver.execute_script(
            "for (const id of ['status', 'conversion']) document.getElementById(id).dataset.state = 'given';")
        if how == "picked":
            self.browser.hand_files("open", [os.path.join(folder, name) for name in names])
        else:
            contents = {}
            for name in names:
                with open(os.path.join(folder, name), "rb") as f:
                    contents[name] = f.read()
            self.browser.drop_files(contents)

    def overlay_vertices(self):
        def read():
            text = overlayText.left_text(self.glyphs, self.browser.canvas())
            return text if "?" not in text else None
        return wait_until(read, 20, "the overlay's vertex count", 0.2)

    def saved_files(self):
        """The three files the page offers, saved through the browser."""
        for name in MESH_FILES:
            path = os.path.join(self.downloads, name)
            if os.path.exists(path):
                os.remove(path)
        for link in self.browser.element("saved").find_elements("tag name", "a"):
            link.click()

        def complete():
            names = os.listdir(self.downloads)
            return all(name in names for name in MESH_FILES) and not any(n.endswith(".crdownload") for n in names)
        wait_until(complete, 20, "the three files to be saved", 0.1)
        files = {}
        for name in MESH_FILES:
            with open(os.path.join(self.downloads, name), "rb") as f:
                files[name] = f.read()
        return files

    def test_a_model_is_converted_as_sngtool_converts_it_and_shown(self):
        cases = [("an OBJ with its .mtl, read by assimp", cube_obj, "picked"),
                 ("a binary PLY, read by sngtool's own reader", tetrahedron_ply, "picked"),
                 ("a glTF 2.0 model with its buffer and texture", box_gltf, "picked"),
                 ("an OBJ with its .mtl, dropped", cube_obj, "dropped")]
        self.start_page()
        for name, make, how in cases:
            with self.subTest(name):
                folder, names = self.models_folder(make)
                model = names[0]
                native, out, native_files = native_conversion(folder, model)
                self.assertEqual(native.returncode, 0, native.stderr)
                self.give(how, folder, names)
                said = self.browser.wait_state("conversion", ("done", "failed"), 120)
                # "OUT: N triangles (M vertices) from MODEL; ..." as "MODEL: N triangles (M vertices); ...";
                # the line after it, naming the side files sngtool's child was handed, has no
                # counterpart in the page, whose worker reads the files given it.
                summary = native.stdout.splitlines()[0].replace(f"{out}: ", f"{model}: ", 1).replace(f" from {model};", ";")
                self.assertEqual(said, native.stderr + summary)
                self.assertEqual(self.browser.wait_state("status", ("running", "failed")), f"Showing {model}.")
                self.assertEqual(self.saved_files(), native_files)
                vertices = len(native_files["Vertices.sng"]) // 12
                self.assertEqual(self.overlay_vertices(), f"{vertices} verts")

    def test_a_damaged_model_gets_sngtools_line_and_the_viewer_goes_on(self):
        self.start_page()
        shown = self.browser.still_canvas()
        damaged = [("an OBJ whose face names a vertex it lacks", test_model("invalid", "malformed.obj")),
                   ("a PLY cut short", lambda folder: tetrahedron_ply(folder, "short.ply", faces_written=2)),
                   ("a file of no model format", test_model("invalid", "readme.txt"))]
        for name, make in damaged:
            with self.subTest(name):
                folder, names = self.models_folder(make)
                native, _, _ = native_conversion(folder, names[0])
                self.assertEqual(native.returncode, 1)
                self.give("picked", folder, names)
                said = self.browser.wait_state("conversion", ("done", "failed"), 120)
                self.assertEqual(said, native.stderr.strip())
                # The viewer goes on with what it showed.
                self.assertEqual(self.browser.text("status"), "Showing the default scene.")
                self.assertEqual(self.browser.still_canvas().rows(0, 400), shown.rows(0, 400))
        # Counts that ask for more memory than the page has: the page's own
        # limit, where sngtool names the budget of its child.
        folder, names = self.models_folder(test_model("invalid", "OutOfMemory.off"))
        self.give("picked", folder, names)
        self.assertEqual(self.browser.wait_state("conversion", ("done", "failed"), 120),
                         "sngtool convert: cannot convert OutOfMemory.off: out of memory: reading it needs more "
                         "than the 4096 MB the page may use")
        self.assertEqual(self.browser.text("status"), "Showing the default scene.")
        # And the next model is converted as ever.
        folder, names = self.models_folder(cube_obj)
        self.give("picked", folder, names)
        self.assertEqual(self.browser.wait_state("conversion", ("done", "failed"), 120)[:9], "cube.obj:")

    def test_dropped_sng_files_are_shown_as_they_are(self):
        self.start_page()
        served = self.browser.still_canvas()
        folder = tempfile.mkdtemp(dir=self.scratch)
        geo.small_triangle(folder)
        self.give("dropped", folder, list(MESH_FILES))
        self.assertEqual(self.browser.wait_state("status", ("running", "failed")), "Showing the dropped .sng files.")
        time.sleep(0.5)
        self.assertEqual(self.browser.still_canvas().rows(0, 400), served.rows(0, 400))
        self.assertEqual(self.overlay_vertices(), "3 verts")
        # Two of the three: the viewer names the one that is missing.
        self.give("dropped", folder, ["Vertices.sng", "Normals.sng"])
        self.assertEqual(self.browser.wait_state("status", ("failed",)),
                         "sngview: cannot read Colors.sng: not among the dropped files")


if __name__ == "__main__":
    main()
