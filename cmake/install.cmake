# A self-contained install: the viewer and its default scene together in
# lib/sngview (the viewer reads the folder of its real executable), started
# through a bin/sngview symlink; sngtool; man pages for both (sngtool's made
# from --help); a desktop entry with an icon and one that offers sngview for
# model files; the copyright file and changelog. CPack turns the same
# install into a .deb.
set(SNGVIEW_INSTALL_DIR lib/sngview)

install(TARGETS sngview RUNTIME DESTINATION ${SNGVIEW_INSTALL_DIR})
install(FILES
  $<TARGET_FILE_DIR:sngview>/Vertices.sng
  $<TARGET_FILE_DIR:sngview>/Normals.sng
  $<TARGET_FILE_DIR:sngview>/Colors.sng
  DESTINATION ${SNGVIEW_INSTALL_DIR})

file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/bin-link)
file(CREATE_LINK ../${SNGVIEW_INSTALL_DIR}/sngview ${CMAKE_CURRENT_BINARY_DIR}/bin-link/sngview SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bin-link/sngview DESTINATION bin)

install(FILES packaging/sngview.desktop DESTINATION share/applications)
install(FILES packaging/sngview.svg DESTINATION share/icons/hicolor/scalable/apps)

# The package's copyright file, changelog and man pages, compressed as
# Debian wants them (gzip -9n: no name or time in the file).
include(cmake/debianPackageFiles.cmake)
install(FILES ${SNGVIEW_DEBIAN_COPYRIGHT} DESTINATION share/doc/sngview)
find_program(GZIP gzip REQUIRED)
set(man_pages ${CMAKE_CURRENT_BINARY_DIR}/man/sngview.1)
configure_file(packaging/sngview.1.in ${CMAKE_CURRENT_BINARY_DIR}/man/sngview.1 @ONLY)
if(SNGVIEW_BUILD_TOOLS)
  find_program(HELP2MAN help2man REQUIRED)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/man/sngtool.1
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
            --name "make, convert and inspect sngview mesh files" --output=${CMAKE_CURRENT_BINARY_DIR}/man/sngtool.1
            $<TARGET_FILE:sngtool>
    DEPENDS sngtool
    COMMENT "Making the sngtool man page from its --help text")
  list(APPEND man_pages ${CMAKE_CURRENT_BINARY_DIR}/man/sngtool.1)
endif()
set(compressed_docs)
foreach(page ${man_pages} ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  get_filename_component(name ${page} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
    COMMAND sh -c "${GZIP} -9n <\"$1\" >\"$2\"" gzip ${page} ${compressed}
    DEPENDS ${page}
    VERBATIM)
  list(APPEND compressed_docs ${compressed})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})
list(FILTER compressed_docs INCLUDE REGEX "[.]1[.]gz$")
install(FILES ${compressed_docs} DESTINATION share/man/man1)
# A native package's changelog is changelog.gz.
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/changelog.gz DESTINATION share/doc/sngview)

# "Open with" for model files: a desktop entry of no menu item, and the
# types of those models the shared MIME database lacks.
install(FILES ${SNGVIEW_OPEN_DESKTOP_ENTRY} DESTINATION share/applications)
install(FILES packaging/sngview-mime.xml DESTINATION share/mime/packages RENAME sngview.xml)

if(SNGVIEW_BUILD_TOOLS)
  install(TARGETS sngtool RUNTIME DESTINATION bin)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sngview)
set(CPACK_PACKAGE_VENDOR "sngview developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast interactive 3D mesh viewer")
set(CPACK_PACKAGE_DESCRIPTION "sngview opens one OpenGL window, loads a triangle mesh from three raw
float files and lets you fly through it with the keyboard, under a text
overlay of frame rate and vertex count.

sngtool converts common model formats (OBJ, PLY, STL, glTF, OFF and the
others assimp reads) into those files, and views a model in sngview in one
step; the desktop offers it to open model files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "sngview developers <maintainers@sngview.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GLFW opens libGL at run time, out of shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
include(CPack)
