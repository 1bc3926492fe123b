#!/usr/bin/env bash
# Builds the .deb from the build tree, unpacks it with dpkg -x and checks the
# install: the layout, the compressed man pages, the copyright file, the
# desktop entries, and the unpacked viewer started through its bin/ symlink
# from another folder, to its first frame and out with Esc. Then the desktop
# as a file manager sees it, from the shared MIME database and the desktop
# entries of the package (update-mime-database, update-desktop-database,
# gio): each model type sngtool reads offers sngview, and a model opened by
# the entry's command shows in the viewer. It runs its own Xvfb server.
set -euo pipefail
build=$(realpath "$1")
. "$(dirname "$0")/../support/privateDisplay.sh"
use_private_display

cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/pkg/sngview_*.deb)
dpkg-deb -f "$deb" Depends | grep -q libglfw3 || fail "Depends lacks the shared libraries: $(dpkg-deb -f "$deb" Depends)"
dpkg -x "$deb" "$work/root"
usr="$work/root/usr"
for file in lib/sngview/sngview lib/sngview/Vertices.sng lib/sngview/Normals.sng lib/sngview/Colors.sng \
            bin/sngtool share/man/man1/sngtool.1.gz share/man/man1/sngview.1.gz \
            share/doc/sngview/copyright share/doc/sngview/changelog.gz \
            share/applications/sngview.desktop share/applications/sngview-open.desktop \
            share/mime/packages/sngview.xml share/icons/hicolor/scalable/apps/sngview.svg; do
  [ -e "$usr/$file" ] || fail "the package lacks usr/$file"
done
[ -L "$usr/bin/sngview" ] || fail "usr/bin/sngview is not a symlink"
for page in sngtool sngview; do
  zcat "$usr/share/man/man1/$page.1.gz" | grep -q "^\.TH \"\?${page^^}\"\? \"\?1" || fail "$page.1.gz is no man page of $page"
done
grep -qx 'License: Expat' "$usr/share/doc/sngview/copyright" || fail "the copyright file names no licence"
for entry in sngview sngview-open; do
  desktop-file-validate "$usr/share/applications/$entry.desktop" || fail "invalid desktop entry $entry.desktop"
done
"$usr/bin/sngtool" --help | grep -q '^usage: sngtool' || fail "the unpacked sngtool does not run"

# run_until_esc COMMAND...: the command, started from an unrelated folder,
# shows the viewer's window; Esc ends it with status 0.
run_until_esc() {
  (cd / && exec "$@") >"$work/viewer.log" 2>&1 &
  viewer_pid=$!
  local window=""
  for _ in $(seq 300); do
    kill -0 "$viewer_pid" 2>/dev/null || { cat "$work/viewer.log"; fail "$* exited at startup"; }
    window=$(xdotool search --onlyvisible --name '^Olvex Ejemplo 2 \(Arrays\)$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no viewer window within 30 s from $*"
  sleep 0.5
  kill -0 "$viewer_pid" 2>/dev/null || { cat "$work/viewer.log"; fail "the viewer of $* died after showing its window"; }

  # No window manager gives it the focus: do so, then hold Esc until the
  # viewer has gone. A press and release within one event pump is not seen,
  # and on a slow machine one frame of the default scene can take longer
  # than any fixed hold.
  xdotool windowfocus --sync "$window"
  xdotool keydown Escape
  local status=""
  for _ in $(seq 300); do
    if ! kill -0 "$viewer_pid" 2>/dev/null; then
      wait "$viewer_pid" && status=0 || status=$?
      break
    fi
    sleep 0.1
  done
  xdotool keyup Escape
  viewer_pid=""
  [ "$status" = 0 ] || { cat "$work/viewer.log"; fail "$* did not end with status 0 on Esc (status '${status:-still running}')"; }
}

# Started through the symlink from an unrelated folder, the viewer must still
# find the scene beside its real executable.
run_until_esc "$usr/bin/sngview"

# The desktop of a user with the package installed: the system's MIME
# database and applications, and the package's, its programs on the PATH
# (the desktop skips an entry whose program it cannot find).
data="$work/xdg"
mkdir -p "$data/mime" "$work/home/data" "$work/home/config"
cp -r "$usr/share/mime/packages" "$data/mime/"
cp -r "$usr/share/applications" "$data/"
export XDG_DATA_DIRS="$data:/usr/share" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export PATH="$usr/bin:$PATH"
update-mime-database "$data/mime"
update-desktop-database "$data/applications"
models=/usr/share/assimp/models  # from assimp-testmodels
for sample in OBJ/box.obj PLY/cube.ply STL/Wuson.stl glTF2/BoxTextured-glTF-Binary/BoxTextured.glb \
              glTF2/BoxTextured-glTF/BoxTextured.gltf OFF/Wuson.off FBX/box.fbx Collada/COLLADA.dae \
              3DS/CameraRollAnim.3ds; do
  type=$(gio info --attributes=standard::content-type "$models/$sample" | sed -n 's/^ *standard::content-type: //p')
  offered=$(gio mime "$type" 2>&1) || true
  grep -q 'sngview-open\.desktop' <<<"$offered" ||
    fail "the desktop does not offer sngview for $(basename "$sample") ($type): $offered"
done

# A model opened as a file manager opens it: the entry's command with the
# file for %f.
read -ra command <<<"$(sed -n 's/^Exec=//p' "$usr/share/applications/sngview-open.desktop")"
model="$work/my models/cube.ply"
mkdir -p "$(dirname "$model")"
cp "$models/PLY/cube.ply" "$model"
for i in "${!command[@]}"; do
  [ "${command[$i]}" = %f ] && command[$i]=$model
done
[ "${command[0]}" = sngtool ] || fail "the entry runs ${command[0]}, not sngtool"
command[0]=$usr/bin/sngtool
run_until_esc "${command[@]}"
echo "package install checks passed"
