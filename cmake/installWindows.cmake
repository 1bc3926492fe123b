# The Windows install: one folder with sngview.exe, the default scene beside
# it (the viewer reads the folder of its executable), sngtool.exe, a short
# README.txt, LICENSE.txt and THIRD-PARTY-NOTICES.txt. CPack packs it two
# ways:
# - the zip sngview-VERSION-win64.zip, all of it in one folder;
# - the installer sngview-VERSION-win64-setup.exe (NSIS), which puts the
#   folder into Program Files\sngview, adds a Start-menu entry for the viewer
#   and an uninstaller listed in Apps & features, and offers to put the
#   folder, and so sngtool, on the PATH.
install(TARGETS sngview RUNTIME DESTINATION . COMPONENT viewer)
install(FILES
  $<TARGET_FILE_DIR:sngview>/Vertices.sng
  $<TARGET_FILE_DIR:sngview>/Normals.sng
  $<TARGET_FILE_DIR:sngview>/Colors.sng
  DESTINATION . COMPONENT viewer)
configure_file(packaging/README-windows.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
include(cmake/thirdPartyNotices.cmake)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${SNGVIEW_LICENSE_TEXT} ${SNGVIEW_NOTICES}
  DESTINATION . COMPONENT viewer)
if(SNGVIEW_BUILD_TOOLS)
  install(TARGETS sngtool RUNTIME DESTINATION . COMPONENT tools)
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME sngview)
set(CPACK_PACKAGE_VENDOR "sngview developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast interactive 3D mesh viewer")
set(CPACK_PACKAGE_FILE_NAME sngview-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# Each generator picks its file name and parts in cmake/windowsPackages.cmake.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windowsPackages.cmake)

set(CPACK_COMPONENT_VIEWER_DISPLAY_NAME "sngview, the viewer, with its default scene")
set(CPACK_COMPONENT_VIEWER_REQUIRED ON)
set(CPACK_COMPONENT_TOOLS_DISPLAY_NAME "sngtool, which converts models for the viewer")
set(CPACK_PACKAGE_INSTALL_DIRECTORY sngview)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY sngview)
set(CPACK_PACKAGE_EXECUTABLES sngview sngview)
set(CPACK_NSIS_PACKAGE_NAME sngview)
set(CPACK_NSIS_DISPLAY_NAME sngview)
# Ours and the libraries' licences, for reading: nothing to agree to.
set(CPACK_RESOURCE_FILE_LICENSE ${SNGVIEW_LICENCE_PAGE})
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME sngview.exe)
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The mesh files are most of the installer; zlib packs them nearly as well as
# LZMA in a fraction of the time.
set(CPACK_NSIS_COMPRESSOR "/SOLID zlib")
# CMake's installer script makes a 32-bit installer and puts INSTDIR\bin on
# the PATH. Here the installer is a 64-bit program like the ones it installs
# (a Windows on ARM or a Wine without 32-bit support runs no other), and the
# programs lie in INSTDIR itself: CMake's own template with those two changes
# goes first.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_template)
string(REPLACE "Push $INSTDIR\\bin" "Push $INSTDIR" nsis_template "${nsis_template}")
string(REPLACE "; CPack install script" "Target amd64-unicode\n; CPack install script" nsis_template
  "${nsis_template}")
file(WRITE ${CMAKE_BINARY_DIR}/nsisTemplate/NSIS.template.in "${nsis_template}")
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsisTemplate)
include(CPack)
