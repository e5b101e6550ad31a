; The Windows installer: the viewer, the command-line tool and the report
; tool with their DLLs and plugins, the Nanum fonts, the help page and the
; sample recordings, installed for the signed-in user (no administrator
; rights), so that the settings file beside the program can be written.
;
;   makensis -DVERSION=0.1.0 -DSTAGE=<program folder> -DOUTFILE=<setup.exe> ondavia.nsi
;
; The build writes files.nsh (what to install) and unfiles.nsh (what the
; uninstaller removes: exactly those files) beside this script's copy.
; Silent install and uninstall: /S.

; A 64-bit installer for the 64-bit program (Unicode, so Korean texts).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION must be defined"
!endif
!ifndef STAGE
  !error "STAGE must name the program folder to install"
!endif
!ifndef OUTFILE
  !define OUTFILE "Ondavia-Setup-${VERSION}.exe"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ondavia"
!define SETUP_KEY "Software\Ondavia\Setup"

Name "Ondavia ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Ondavia"
InstallDirRegKey HKCU "${SETUP_KEY}" "InstallDir"
BrandingText "Ondavia ${VERSION}"

!include "MUI2.nsh"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\ondavia.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Ondavia 실행"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Korean"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductName" "Ondavia"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileDescription" "Ondavia 설치"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "LegalCopyright" "Ondavia"

; Writes key=value into a section of the settings file unless the key is
; there already: a user's choices survive a reinstall.
!macro DefaultSetting SECTION KEY VALUE
  ReadINIStr $0 "$INSTDIR\ONDAVIA.INI" "${SECTION}" "${KEY}"
  StrCmp $0 "" 0 +2
    WriteINIStr "$INSTDIR\ONDAVIA.INI" "${SECTION}" "${KEY}" "${VALUE}"
!macroend

Section "Ondavia"
  SetOutPath "$INSTDIR"
  !include "files.nsh"
  SetOutPath "$INSTDIR"

  ; The first start lists the samples and shows the route on the map drawn
  ; by the program itself (no API key, no browser).
  !insertmacro DefaultSetting "PATHNAME" "DataFilePath" "$INSTDIR\samples\"
  !insertmacro DefaultSetting "GENERAL" "GpsView" "1"
  !insertmacro DefaultSetting "GENERAL" "SelectMap" "5"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Ondavia"
  CreateShortcut "$SMPROGRAMS\Ondavia\Ondavia.lnk" "$INSTDIR\ondavia.exe"
  CreateShortcut "$SMPROGRAMS\Ondavia\Ondavia 예제 기록.lnk" "$INSTDIR\ondavia.exe" '"$INSTDIR\samples"'
  CreateShortcut "$SMPROGRAMS\Ondavia\Ondavia 도움말.lnk" "$INSTDIR\help\ondavia-help.html"
  CreateShortcut "$SMPROGRAMS\Ondavia\Ondavia 제거.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${SETUP_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Ondavia"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Ondavia"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ondavia.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there and nothing else: the settings file,
; the data files and anything else the user keeps in the folder stay, and
; so does the folder then.
Section "Uninstall"
  !include "unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\Ondavia\Ondavia.lnk"
  Delete "$SMPROGRAMS\Ondavia\Ondavia 예제 기록.lnk"
  Delete "$SMPROGRAMS\Ondavia\Ondavia 도움말.lnk"
  Delete "$SMPROGRAMS\Ondavia\Ondavia 제거.lnk"
  RMDir "$SMPROGRAMS\Ondavia"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "${SETUP_KEY}"
SectionEnd
