# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later

; The Windows installer: per user, without administrator rights, into the user's own programs folder
; (%LOCALAPPDATA%\Programs\Lumenquill), so that the user can replace bible.mdb beside the program.
; A Start-menu entry, and an uninstaller (in Settings' list of apps) that removes what was installed.
;   makensis -DVERSION=1.0.0 -DSOURCE=<program folder> -DOUTFILE=<setup.exe> lumenquill.nsi
Unicode true
Target amd64-unicode ; a 64-bit installer for the 64-bit program
RequestExecutionLevel user
SetCompressor /SOLID lzma
Name "Lumenquill Software"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Lumenquill"
ShowInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumenquill"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Lumenquill Software"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}/*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Lumenquill Software.lnk" "$INSTDIR\lumenquill.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Lumenquill Software"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Lumenquill Software"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lumenquill.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Lumenquill Software.lnk"
    ; What was installed, by name (a bible.mdb the user put in its place goes too: it replaced ours).
    !include "${FILELIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
