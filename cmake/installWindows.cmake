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

# Names short enough for the components page; the rest is in the
# description it shows beside them.
set(CPACK_COMPONENTS_ALL viewer tools)
set(CPACK_COMPONENT_VIEWER_DISPLAY_NAME "sngview viewer")
set(CPACK_COMPONENT_VIEWER_DESCRIPTION "The viewer, sngview.exe, with its default scene and a Start-menu entry.")
set(CPACK_COMPONENT_VIEWER_REQUIRED ON)
set(CPACK_COMPONENT_TOOLS_DISPLAY_NAME "sngtool converter")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
  "sngtool.exe, which converts models (OBJ, PLY, STL, glTF and more) for the viewer and opens them in it; Explorer's Open with offers it for model files.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY sngview)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY sngview)
set(CPACK_PACKAGE_EXECUTABLES sngview sngview)
# The version shows on the welcome page and in the list of installed programs.
set(CPACK_NSIS_PACKAGE_NAME "sngview ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "sngview ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${SNGVIEW_ICON})
set(CPACK_NSIS_MUI_UNIICON ${SNGVIEW_ICON})
set(CPACK_NSIS_MUI_FINISHPAGE_RUN sngview.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# Ours and the libraries' licences, for reading: nothing to agree to.
set(CPACK_RESOURCE_FILE_LICENSE ${SNGVIEW_LICENCE_PAGE})
# Version information, "Open with", and the rest of the uninstall entry:
# packaging/windows/installer.nsh, with what it needs to know from here.
include(cmake/modelTypes.cmake)
set(nsis_defines "!define SNGVIEW_VERSION_QUAD ${PROJECT_VERSION}.0\n")
string(APPEND nsis_defines "!define SNGVIEW_COPYRIGHT \"${SNGVIEW_COPYRIGHT}\"\n")
string(APPEND nsis_defines "!macro sngviewForEachModelType MACRO\n")
foreach(type ${SNGVIEW_MODEL_TYPES})
  string(REGEX REPLACE "[|].*" "" extension "${type}")
  string(APPEND nsis_defines "  !insertmacro \${MACRO} .${extension}\n")
endforeach()
string(APPEND nsis_defines "!macroend\n")
file(WRITE ${PROJECT_BINARY_DIR}/nsisTemplate/sngviewDefines.nsh "${nsis_defines}")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro sngviewInstallExtras")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro sngviewUninstallExtras")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME sngview.exe)
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The mesh files are most of the installer; zlib packs them nearly as well as
# LZMA in a fraction of the time.
set(CPACK_NSIS_COMPRESSOR "/SOLID zlib")
# CMake's installer script makes a 32-bit installer, puts INSTDIR\bin on the
# PATH, and on uninstalling leaves an empty PATH value in HKCU\Environment
# and an empty key of the vendor's. Here the installer is a 64-bit program
# like the ones it installs (a Windows on ARM or a Wine without 32-bit
# support runs no other), the programs lie in INSTDIR itself, and the
# uninstaller leaves nothing that was not there before: CMake's own template
# with those changes goes first.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_template)
function(change_nsis_template old new)
  string(FIND "${nsis_template}" "${old}" found)
  if(found LESS 0)
    message(FATAL_ERROR "CMake's NSIS template no longer holds '${old}': cmake/installWindows.cmake needs a look")
  endif()
  string(REPLACE "${old}" "${new}" nsis_template "${nsis_template}")
  set(nsis_template "${nsis_template}" PARENT_SCOPE)
endfunction()
change_nsis_template("Push $INSTDIR\\bin" "Push $INSTDIR")
change_nsis_template("; CPack install script" "Target amd64-unicode\n; CPack install script")
change_nsis_template("  RequestExecutionLevel admin\n" "  RequestExecutionLevel admin
  !include \"${PROJECT_BINARY_DIR}/nsisTemplate/sngviewDefines.nsh\"
  !include \"${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsh\"\n")
change_nsis_template([[
        WriteRegExpandStr ${NT_current_env} "PATH" $3
        Goto unDoSend]] [[
        StrCmp $3 "" 0 +3
          DeleteRegValue ${NT_current_env} "PATH"
          Goto unDoSend
        WriteRegExpandStr ${NT_current_env} "PATH" $3
        Goto unDoSend]])
change_nsis_template([[
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
]] [[
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@"
]])
file(WRITE ${CMAKE_BINARY_DIR}/nsisTemplate/NSIS.template.in "${nsis_template}")
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsisTemplate)
include(CPack)
