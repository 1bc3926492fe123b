; What the sngview installer adds to CMake's own script: version
; information, "Open with" for model files, the uninstall entry's size,
; place and quiet uninstall, and an uninstaller that leaves the registry as
; it found it. cmake/installWindows.cmake includes it into CMake's script,
; after the build's sngviewDefines.nsh (the version, the copyright, and
; sngviewForEachModelType, which inserts a macro for each model type).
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

!define SNGVIEW_PROGID "sngview.model"
; Tells Explorer that file associations changed.
!define SNGVIEW_ASSOCIATIONS_CHANGED "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"

; A type's default program stays; sngview is only offered beside it.
!macro sngviewOfferFor EXTENSION
  WriteRegStr SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${SNGVIEW_PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\Applications\sngtool.exe\SupportedTypes" "${EXTENSION}" ""
!macroend

; Keys the installer made for the type go once they hold nothing else.
!macro sngviewWithdrawFrom EXTENSION
  DeleteRegValue SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${SNGVIEW_PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXTENSION}"
!macroend

!macro sngviewInstallExtras
  WriteRegStr SHCTX "${SNGVIEW_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${SNGVIEW_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${SNGVIEW_UNINSTALL_KEY}" "EstimatedSize" $0

  ; sngtool views a model as "Open with" hands it over.
  IfFileExists "$INSTDIR\sngtool.exe" 0 sngviewNoFileTypes
    WriteRegStr SHCTX "Software\Classes\${SNGVIEW_PROGID}" "" "3D model"
    WriteRegStr SHCTX "Software\Classes\${SNGVIEW_PROGID}\DefaultIcon" "" "$INSTDIR\sngview.exe,0"
    WriteRegStr SHCTX "Software\Classes\${SNGVIEW_PROGID}\shell\open" "FriendlyAppName" "sngview"
    WriteRegStr SHCTX "Software\Classes\${SNGVIEW_PROGID}\shell\open\command" "" '"$INSTDIR\sngtool.exe" view "%1"'
    WriteRegStr SHCTX "Software\Classes\Applications\sngtool.exe" "FriendlyAppName" "sngview"
    WriteRegStr SHCTX "Software\Classes\Applications\sngtool.exe\shell\open\command" "" '"$INSTDIR\sngtool.exe" view "%1"'
    !insertmacro sngviewForEachModelType sngviewOfferFor
    System::Call "${SNGVIEW_ASSOCIATIONS_CHANGED}"
  sngviewNoFileTypes:
!macroend

!macro sngviewUninstallExtras
  !insertmacro sngviewForEachModelType sngviewWithdrawFrom
  DeleteRegKey SHCTX "Software\Classes\${SNGVIEW_PROGID}"
  DeleteRegKey SHCTX "Software\Classes\Applications\sngtool.exe"
  System::Call "${SNGVIEW_ASSOCIATIONS_CHANGED}"
!macroend
