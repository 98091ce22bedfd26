; The Windows installer: a per-user installation that needs no administrator rights. Everything
; it writes lies in the user's own folders and registry hive, and the uninstaller removes it all.
; win/CMakeLists.txt runs makensis with the defines below; nothing here repeats the version.
;   VERSION, VERSION_QUAD  the project's version, as text and as four numbers
;   PUBLISHER, APP_ID      the publisher's name and the key under the user's Uninstall key
;   PROGRAM, LICENSE, README, ICON   the files to install, and the installer's icon
;   OUTFILE                the installer to write

Unicode true
; The 64-bit stub: the program is 64-bit, and a 64-bit Windows (or Wine) runs it without WOW64.
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
; The files' build times stay out of the installer, so the same source gives the same bytes; the
; installed files carry the time of their installation.
SetDateSave off

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define APP_NAME "Mirnavo"
!define UNINSTALL_KEY_PARENT "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_KEY_PARENT}\${APP_ID}"
!define SHORTCUT "$SMPROGRAMS\${APP_NAME}.lnk"
; Where per-user programs live; the installation goes into a folder of its own below it.
!define USER_PROGRAMS "$LOCALAPPDATA\Programs"

Name "${APP_NAME}"
BrandingText "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${USER_PROGRAMS}\${APP_NAME}"
; A new version goes where the last one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\mirnavo.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${APP_NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "MIT License"

Section
  ; The user's own Start menu, not the one all users share.
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=mirnavo.exe" "${PROGRAM}"
  File "/oname=LICENSE" "${LICENSE}"
  File "/oname=README.txt" "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\mirnavo.exe" "" "$INSTDIR\mirnavo.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mirnavo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, the uninstaller included.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "${SHORTCUT}"
  ; Only what the installer put there: the folder may have been chosen by the user and hold
  ; more, which then stays with the folder.
  Delete "$INSTDIR\mirnavo.exe"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The folder for per-user programs goes too if the installation left it empty.
  RMDir "${USER_PROGRAMS}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The Uninstall key itself goes too if this entry was its last.
  DeleteRegKey /ifempty HKCU "${UNINSTALL_KEY_PARENT}"
SectionEnd

; The uninstaller runs as a copy of itself in a folder ~nsu*.tmp under the user's temporary
; folder, so that it can remove the installation's folder. The stub leaves that copy to a
; deletion at the next restart, which a user without administrator rights cannot schedule. A
; hidden command interpreter removes it instead once the copy has ended: ping is the wait that
; every Windows has (two seconds), since the copy's file cannot be deleted while it runs. ping by
; its full path: by its name alone, the interpreter would look in its current folder first. (The
; quotes around the whole command keep the interpreter from stripping those of the path.)
Function un.onUninstSuccess
  ${GetFileName} "$EXEDIR" $0
  StrCpy $0 $0 4
  ${If} $0 == "~nsu"
  ${AndIf} "$EXEDIR" != "$INSTDIR"
    ; Started from anywhere but the folder it removes.
    SetOutPath "$TEMP"
    ExecShell "open" "$SYSDIR\cmd.exe" '/d /c ""$SYSDIR\ping.exe" -n 3 127.0.0.1 >nul & del /f /q "$EXEPATH" & rmdir "$EXEDIR""' SW_HIDE
  ${EndIf}
FunctionEnd
