#!/usr/bin/env bash
# tests/windows/importsTest.sh OBJDUMP EXE: EXE imports only DLLs that come
# with Windows itself (the C and C++ runtimes of the toolchain are linked in).
set -euo pipefail
objdump=$1
exe=$2
allowed="advapi32.dll gdi32.dll glu32.dll kernel32.dll msvcrt.dll opengl32.dll shell32.dll user32.dll winmm.dll"
imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
[ -n "$imports" ] || { echo "no imports found in $exe" >&2; exit 1; }
status=0
for dll in $imports; do
  case " $allowed " in
    *" $dll "*) ;;
    *) echo "$exe imports $dll, which Windows does not provide" >&2; status=1 ;;
  esac
done
echo "imports: $imports" | tr '\n' ' '
echo
exit "$status"
