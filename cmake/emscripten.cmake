# The browser build (scripts/web) with Debian's Emscripten: emcc, em++ and
# their prebuilt sysroot, through Emscripten's own platform file.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's link step runs JavaScript tools on the machine's node; a node that
# is not Debian's finds Debian's acorn only through NODE_PATH.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# Every file that is linked into a page module throws or passes C++
# exceptions: the converter's errors are exceptions, and so are the viewer's
# startup failures.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
