; What the sngview installer adds to CMake's own script: version
; information, the uninstall entry's size, place and quiet uninstall.
; cmake/installWindows.cmake includes it into CMake's script, after the
; build's sngviewDefines.nsh (the version and the copyright).
!include "FileFunc.nsh"

BrandingText "sngview ${VERSION}"
VIProductVersion "${SNGVIEW_VERSION_QUAD}"
VIFileVersion "${SNGVIEW_VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "sngview"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "sngview ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "the sngview developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${SNGVIEW_COPYRIGHT}"

; The licence page is for reading: MIT asks for no agreement.
!define MUI_LICENSEPAGE_TEXT_TOP "sngview's licence, then those of the libraries built into it."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "These licences say what you may do with the programs; nothing here asks you to agree to anything."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"

; The Start-menu folder keeps its name from version to version.
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "sngview"
!define MUI_FINISHPAGE_RUN_TEXT "&Run sngview"

!define SNGVIEW_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\sngview"

!macro sngviewInstallExtras
  WriteRegStr SHCTX "${SNGVIEW_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${SNGVIEW_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${SNGVIEW_UNINSTALL_KEY}" "EstimatedSize" $0
!macroend
