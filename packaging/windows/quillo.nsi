; The Windows installer, built on Linux by makensis: a per-user install with no administrator
; rights, a Start-menu shortcut and an entry in the list of installed programs.
;   makensis -DVERSION=0.1.0 -DPROGRAM_DIR=<folder of quillo.exe> -DICON=<icon.ico> -DOUTFILE=<setup.exe> quillo.nsi
; A 64-bit installer for the 64-bit program (and for Wine's wine64, which runs no 32-bit code).
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Quillo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo"
; The WebView2 runtime's registration, per machine and per user.
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_DOWNLOAD "https://developer.microsoft.com/microsoft-edge/webview2/"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "quillo"
VIAddVersionKey "LegalCopyright" "quillo"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quillo"
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}/quillo.exe"
  File "${PROGRAM_DIR}/WebView2Loader.dll"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quillo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "quillo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  Call TellWhenWebView2IsMissing
SectionEnd

Function TellWhenWebView2IsMissing
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_CLIENT}" "pv"
  StrCmp $0 "" 0 +2
  ReadRegStr $0 HKCU "Software\${WEBVIEW2_CLIENT}" "pv"
  StrCmp $0 "" missing
  StrCmp $0 "0.0.0.0" missing
  Return
  missing:
  MessageBox MB_OK|MB_ICONINFORMATION "Quillo needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer. Download it from ${WEBVIEW2_DOWNLOAD} and install it, then start Quillo.$\r$\n$\r$\nДля работы Quillo нужна среда Microsoft Edge WebView2 Runtime: скачайте её с ${WEBVIEW2_DOWNLOAD} и установите." /SD IDOK
  IfSilent +2
  ExecShell "open" "${WEBVIEW2_DOWNLOAD}"
FunctionEnd

Section "Uninstall"
  Delete "$INSTDIR\quillo.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
