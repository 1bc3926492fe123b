# The Windows zip, sngview-VERSION-win64.zip: one folder with sngview.exe, the
# default scene beside it (the viewer reads the folder of its executable) and
# a short README.txt.
install(TARGETS sngview RUNTIME DESTINATION .)
install(FILES
  $<TARGET_FILE_DIR:sngview>/Vertices.sng
  $<TARGET_FILE_DIR:sngview>/Normals.sng
  $<TARGET_FILE_DIR:sngview>/Colors.sng
  DESTINATION .)
configure_file(packaging/README-windows.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME sngview)
set(CPACK_PACKAGE_VENDOR "sngview developers")
set(CPACK_PACKAGE_FILE_NAME sngview-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
