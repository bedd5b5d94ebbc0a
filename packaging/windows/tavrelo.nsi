; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Tavrelo: tavrelo.exe and tavrelo-cli.exe under
; Program Files, a Start menu shortcut (the desktop program with its files in
; %APPDATA%\Tavrelo), an uninstaller registered in Add/Remove Programs.
; Silent with /S.  The uninstaller removes what was installed, never the
; user's counter files.
;   makensis -DVERSION=4.0.0.3 -DBUILD_DIR=<build-windows> -DOUTFILE=<setup.exe> tavrelo.nsi
Unicode true
; The 64-bit stub: this wine runs 64-bit programs only, and Windows x64 takes it as it comes.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Tavrelo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrelo"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
BrandingText "${PRODUCT} ${VERSION}"
Icon "${SOURCE_DIR}/resources/tavrelo.ico"
UninstallIcon "${SOURCE_DIR}/resources/tavrelo.ico"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${PRODUCT}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "l'équipe Tavrelo, 2003-2026"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\French.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Tavrelo"
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${BUILD_DIR}/tavrelo.exe"
  File "${BUILD_DIR}/tavrelo-cli.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Started from the Start menu, the program keeps its files in %APPDATA%\Tavrelo.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tavrelo.exe" "--user-data" "$INSTDIR\tavrelo.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "l'équipe Tavrelo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrelo.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  ; Only what the installer put there: the counter files in %APPDATA%\Tavrelo (or wherever the user
  ; keeps them) are the user's and stay.
  Delete "$INSTDIR\tavrelo.exe"
  Delete "$INSTDIR\tavrelo-cli.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
