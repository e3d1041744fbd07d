; The Windows installer: Miltoa for every user of the PC, in
; C:\Program Files\Miltoa, with Start-menu entries for both editions, an
; uninstaller in Apps & features, and the office-wide defaults in
; %ProgramData%\miltoa, which only administrators may change.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=0.1.0 -DSTAGE=<staged install>
;          -DFILES=<files.nsh> -DICON=<icon> -DOUTFILE=<setup.exe>
;          "-DCOPYRIGHT=<LICENSE's copyright line>" miltoa.nsi
;
; Silent: setup.exe /S installs, uninstall.exe /S removes.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include x64.nsh
!include ${FILES}

!define PRODUCT "ミルトア"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Miltoa"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Miltoa"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
; What the programs themselves carry (src/main/miltoa.rc.in).
VIAddVersionKey /LANG=0 "ProductName" "Miltoa"
VIAddVersionKey /LANG=0 "CompanyName" "Miltoa developers"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} のインストーラー"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The last page starts nothing. The installer runs elevated, and often as
; another account than the signed-in user's (an administrator's password
; typed in over a user's session): a program started from here would run
; as that account, elevated, and its first start would make that account's
; files (its own %APPDATA%\miltoa, copies of the office's table and code)
; with administrators' rights, not the user's. Having Explorer start it
; (Exec explorer.exe, the usual NSIS way) only reaches the signed-in
; user's Explorer when the installer runs as that same user; otherwise the
; new Explorer runs as the installer does, and so would the program. So
; each user starts Miltoa from the Start menu, as themselves.
!define MUI_FINISHPAGE_TEXT "${PRODUCT} をインストールしました。$\r$\n$\r$\nスタート メニューの「${PRODUCT}」か「${PRODUCT} ミニ」から、使う人が自分で起動してください。$\r$\n$\r$\n[完了] を押すとセットアップを閉じます。"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} には 64 ビット版の Windows が必要です。" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  File /r /x office "${STAGE}/*.*"

  ; The office-wide defaults: the folder first, readable by every user and
  ; writable by the administrators and the system alone (the well-known
  ; SIDs, whatever the language of Windows), then the files, which inherit
  ; that. An office's own table or access code stays as it is.
  CreateDirectory "$APPDATA\miltoa"
  nsExec::Exec '"$SYSDIR\icacls.exe" "$APPDATA\miltoa" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX'
  Pop $0
  SetOutPath "$APPDATA\miltoa"
  SetOverwrite off
  File "${STAGE}/office/dmr.txt"
  File "${STAGE}/office/access-code"
  SetOverwrite on
  SetOutPath "$INSTDIR"

  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\${PRODUCT}.lnk" "$INSTDIR\miltoa.exe" "" "$INSTDIR\miltoa.exe" 0
  CreateShortcut "${MENU_FOLDER}\${PRODUCT} ミニ.lnk" "$INSTDIR\miltoa-mini.exe" "" "$INSTDIR\miltoa-mini.exe" 0

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (Miltoa)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Miltoa developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\miltoa.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Exactly what the installer put there: a folder chosen by hand may hold
  ; other things too.
  !insertmacro RemoveInstalledFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "${MENU_FOLDER}\${PRODUCT}.lnk"
  Delete "${MENU_FOLDER}\${PRODUCT} ミニ.lnk"
  RMDir "${MENU_FOLDER}"

  ; The office-wide defaults go with the program: the two the installer put
  ; there and the office's miltoa.conf, then the folder if nothing else is
  ; in it. Each user's own files in their %APPDATA%\miltoa stay theirs.
  ; ($APPDATA is %ProgramData% here: SetShellVarContext all.)
  Delete "$APPDATA\miltoa\dmr.txt"
  Delete "$APPDATA\miltoa\access-code"
  Delete "$APPDATA\miltoa\miltoa.conf"
  RMDir "$APPDATA\miltoa"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
