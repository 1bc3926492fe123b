# A self-contained install: the viewer and its default scene together in
# lib/sngview (the viewer reads the folder of its real executable), started
# through a bin/sngview symlink; sngtool with a man page made from --help; a
# desktop entry with an icon. CPack turns the same install into a .deb.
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

if(SNGVIEW_BUILD_TOOLS)
  install(TARGETS sngtool RUNTIME DESTINATION bin)
  find_program(HELP2MAN help2man REQUIRED)
  set(SNGTOOL_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/sngtool.1)
  add_custom_command(OUTPUT ${SNGTOOL_MAN_PAGE}
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
            --name "make, convert and inspect sngview mesh files" --output=${SNGTOOL_MAN_PAGE} $<TARGET_FILE:sngtool>
    DEPENDS sngtool
    COMMENT "Making the sngtool man page from its --help text")
  add_custom_target(sngtool_man ALL DEPENDS ${SNGTOOL_MAN_PAGE})
  install(FILES ${SNGTOOL_MAN_PAGE} DESTINATION share/man/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sngview)
set(CPACK_PACKAGE_VENDOR "sngview developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast interactive 3D mesh viewer")
set(CPACK_PACKAGE_DESCRIPTION "sngview opens one OpenGL window, loads a triangle mesh from three raw float files and lets you fly through it with the keyboard. sngtool converts common mesh formats into those files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "sngview developers <sngview@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GLFW opens libGL at run time, out of shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
include(CPack)
