# THIRD-PARTY-NOTICES.txt for the Windows packages: the licence of every
# library the programs link statically, as Debian states it in the package
# the library was built from (the source packages scripts/windows builds,
# the MinGW-w64 packages under /usr/share/doc), written at configure time
# and again whenever one of those files changes. The installer shows it
# after LICENSE on its licence page.

set(SNGVIEW_FREEGLUT_SOURCE "" CACHE PATH "Debian's freeglut source tree (scripts/windows sets it)")
set(SNGVIEW_ASSIMP_SOURCE "" CACHE PATH "Debian's assimp source tree (scripts/windows sets it)")
set(SNGVIEW_MINIZIP_SOURCE "" CACHE PATH "Debian's minizip source tree (scripts/windows sets it)")

set(notices_body "")
set(notices_table "")

# The version of the installed Debian package `package`.
function(installed_version package out)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
    OUTPUT_VARIABLE version RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR version STREQUAL "")
    message(FATAL_ERROR "the Windows notices need the Debian package ${package} (scripts/deps windows installs it)")
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()

# Adds `library`, built into `programs`, with the licence text `file` (from
# the line starting with FROM up to the one starting with UNTIL, when they
# are given) as Debian's `origin` holds it.
function(add_notice library programs origin file)
  cmake_parse_arguments(PARSE_ARGV 4 part "" "FROM;UNTIL" "")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the licence of ${library} is missing: ${file}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" text)
  if(part_FROM)
    string(FIND "${text}" "\n${part_FROM}" start)
    string(FIND "${text}" "\n${part_UNTIL}" end)
    if(start LESS 0 OR end LESS start)
      message(FATAL_ERROR "${file} no longer holds the part of ${library}'s licence from '${part_FROM}' to '${part_UNTIL}'")
    endif()
    math(EXPR length "${end} - ${start}")
    string(SUBSTRING "${text}" ${start} ${length} text)
  endif()
  string(STRIP "${text}" text)
  string(REPEAT "-" 78 rule)
  set(notices_body "${notices_body}\n\n${rule}\n${library}, in ${programs}\n${origin}\n${rule}\n\n${text}\n" PARENT_SCOPE)
  set(notices_table "${notices_table}  ${library}: ${programs}\n" PARENT_SCOPE)
endfunction()

# The trees Debian unpacks as NAME_VERSION.
function(source_origin tree out)
  get_filename_component(name "${tree}" NAME)
  string(REPLACE "_" " " name "${name}")
  set(${out} "Debian source package ${name}, debian/copyright" PARENT_SCOPE)
endfunction()

foreach(tree SNGVIEW_FREEGLUT_SOURCE SNGVIEW_ASSIMP_SOURCE SNGVIEW_MINIZIP_SOURCE)
  if(NOT IS_DIRECTORY "${${tree}}")
    message(FATAL_ERROR "${tree} names no source tree ('${${tree}}'): scripts/windows sets it")
  endif()
endforeach()

# What each program holds, as its symbols show (tests/windows/noticesTest.sh
# holds the list to them): the linker leaves out freeglut from sngtool.exe,
# and stb_image, which assimp's sources use for textures, from both.
set(both "sngview.exe and sngtool.exe")
source_origin(${SNGVIEW_FREEGLUT_SOURCE} origin)
add_notice("freeglut (the 9x15 bitmap font)" sngview.exe "${origin}" ${SNGVIEW_FREEGLUT_SOURCE}/debian/copyright)
installed_version(mingw-w64-x86-64-dev version)
add_notice("MinGW-w64 runtime (C runtime start-up, winpthreads)" "${both}"
  "Debian package mingw-w64-x86-64-dev ${version}, /usr/share/doc/mingw-w64-x86-64-dev/copyright"
  /usr/share/doc/mingw-w64-x86-64-dev/copyright)
installed_version(g++-mingw-w64-x86-64-posix version)
add_notice("GCC runtime libraries (libstdc++, libgcc)" "${both}"
  "Debian package g++-mingw-w64-x86-64-posix ${version}, /usr/share/doc/gcc-mingw-w64-base/copyright, the runtime libraries' part"
  /usr/share/doc/gcc-mingw-w64-base/copyright FROM "GCC is Copyright (C)" UNTIL "libquadmath/")
source_origin(${SNGVIEW_ASSIMP_SOURCE} origin)
add_notice("assimp (the model importers)" sngtool.exe "${origin}" ${SNGVIEW_ASSIMP_SOURCE}/debian/copyright)
source_origin(${SNGVIEW_MINIZIP_SOURCE} origin)
add_notice("minizip (assimp's zipped formats)" sngtool.exe "${origin}" ${SNGVIEW_MINIZIP_SOURCE}/debian/copyright)
foreach(part "zlib (compression)|libz-mingw-w64-dev" "UTF8-CPP (assimp's text)|libutfcpp-dev"
             "JSON for Modern C++ (sngtool info --json)|nlohmann-json3-dev")
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 library)
  list(GET part 1 package)
  installed_version(${package} version)
  add_notice("${library}" sngtool.exe "Debian package ${package} ${version}, /usr/share/doc/${package}/copyright"
    /usr/share/doc/${package}/copyright)
endforeach()

set(notices "sngview ${PROJECT_VERSION} for 64-bit Windows: third-party notices\n\n")
string(APPEND notices
  "sngview.exe and sngtool.exe are made from the sngview sources, under the\n"
  "MIT licence in LICENSE.txt, and hold the code of these libraries, linked\n"
  "in statically:\n\n${notices_table}\n"
  "Their licences ask that their notices go with the programs. Each follows,\n"
  "as Debian states it for the package the library was built from.\n${notices_body}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)

# Windows' own editors and the installer read the files as UTF-8 by their
# byte-order mark; the lines end as Windows' do.
function(write_windows_text path text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 bom)
  file(WRITE "${path}" "${bom}${text}")
endfunction()
set(SNGVIEW_NOTICES ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
set(SNGVIEW_LICENSE_TEXT ${PROJECT_BINARY_DIR}/LICENSE.txt)
set(SNGVIEW_LICENCE_PAGE ${PROJECT_BINARY_DIR}/licencePage.txt)
write_windows_text(${SNGVIEW_NOTICES} "${notices}")
write_windows_text(${SNGVIEW_LICENSE_TEXT} "${licence}")
string(REPEAT "=" 78 rule)
write_windows_text(${SNGVIEW_LICENCE_PAGE} "${licence}\n${rule}\n\n${notices}")
