# The model files that both packages offer sngtool for ("Open with" in
# Explorer, the desktop entry's MIME types on Linux): each file extension
# with its MIME type, shared-mime-info's where Debian's has one, else the
# one packaging/sngview-mime.xml defines.
set(SNGVIEW_MODEL_TYPES
  "obj|model/obj"
  "ply|application/x-ply"
  "stl|model/stl"
  "glb|model/gltf-binary"
  "gltf|model/gltf+json"
  "off|application/x-off"
  "fbx|application/x-fbx"
  "dae|model/vnd.collada+xml"
  "3ds|image/x-3ds"
  "3mf|model/3mf")
