# What the Debian package carries beside the programs, made at configure
# time: its machine-readable copyright file (our licence, and the notice of
# the JSON library compiled into sngtool, from its own copyright file), the
# desktop entry that offers sngview for model files, and a check that
# packaging/debian/changelog has an entry for this version.

file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^sngview \\(([^)]*)\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not start with an entry 'sngview (VERSION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog's latest entry is for ${CMAKE_MATCH_1}, the project is at ${PROJECT_VERSION}: add one")
endif()

# Our licence as a copyright file's License paragraph: indented, empty lines
# as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holders "${licence}")
set(SNGVIEW_COPYRIGHT_HOLDERS "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" start)
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " SNGVIEW_LICENCE_TEXT " ${licence}")

# The copyright lines of the JSON library's headers: its copyright file's
# paragraphs for all files (*) and for the headers (include/...).
set(json_copyright /usr/share/doc/nlohmann-json3-dev/copyright)
execute_process(COMMAND dpkg-query -W -f=\${Version} nlohmann-json3-dev OUTPUT_VARIABLE NLOHMANN_JSON_VERSION)
file(READ ${json_copyright} json)
string(REPLACE ";" "," json "\n${json}")
string(REGEX MATCHALL "\nFiles: (\\*|include/)[^\n]*\nCopyright: [^\n]*(\n [^\n]*)*" stanzas "${json}")
set(NLOHMANN_JSON_COPYRIGHT "")
foreach(stanza ${stanzas})
  string(REGEX REPLACE ".*\nCopyright: " "" lines "${stanza}")
  string(REGEX REPLACE "\n +" ";" lines "${lines}")
  foreach(line ${lines})
    string(APPEND NLOHMANN_JSON_COPYRIGHT " ${line}\n")
  endforeach()
endforeach()
if(NLOHMANN_JSON_COPYRIGHT STREQUAL "")
  message(FATAL_ERROR "no copyright lines for the JSON headers in ${json_copyright}")
endif()
string(STRIP "${NLOHMANN_JSON_COPYRIGHT}" NLOHMANN_JSON_COPYRIGHT)
set(NLOHMANN_JSON_COPYRIGHT " ${NLOHMANN_JSON_COPYRIGHT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${json_copyright} ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
set(SNGVIEW_DEBIAN_COPYRIGHT ${PROJECT_BINARY_DIR}/debian/copyright)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${SNGVIEW_DEBIAN_COPYRIGHT} @ONLY)

# "Open with" on the desktop: the MIME types of the model files.
include(${PROJECT_SOURCE_DIR}/cmake/modelTypes.cmake)
set(SNGVIEW_MIME_TYPES "")
foreach(type ${SNGVIEW_MODEL_TYPES})
  string(REGEX REPLACE ".*[|]" "" mime "${type}")
  string(APPEND SNGVIEW_MIME_TYPES "${mime};")
endforeach()
set(SNGVIEW_OPEN_DESKTOP_ENTRY ${PROJECT_BINARY_DIR}/sngview-open.desktop)
configure_file(${PROJECT_SOURCE_DIR}/packaging/sngview-open.desktop.in ${SNGVIEW_OPEN_DESKTOP_ENTRY} @ONLY)
