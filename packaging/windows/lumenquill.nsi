# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later

; The Windows installer: per user, without administrator rights, into the user's own programs folder
; (%LOCALAPPDATA%\Programs\Lumenquill), so that the user can replace bible.mdb beside the program.
; A Start-menu entry, and an uninstaller (in Settings' list of apps) that removes what was installed.
;   makensis -DVERSION=1.0.0 -DSOURCE=<program folder> -DOUTFILE=<setup.exe> -DFILELIST=<uninstall list>
;            -DICON=<lumenquill.ico> lumenquill.nsi
Unicode true
Target amd64-unicode ; a 64-bit installer for the 64-bit program
RequestExecutionLevel user
SetCompressor /SOLID lzma
Name "Lumenquill Software"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Lumenquill"
ShowInstDetails show
; The program's icon and version information, on the installer and the uninstaller, as Explorer shows
; them.
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Lumenquill Software"
VIAddVersionKey /LANG=1033 "CompanyName" "Lumenquill Software"
VIAddVersionKey /LANG=1033 "FileDescription" "Lumenquill Software installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 Lumenquill Software. GPL-2.0-or-later; see LICENSE.txt."

!include "FileFunc.nsh"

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
    ; The shortcut starts the program in the user's Documents (a shortcut's working folder is the output
    ; folder at its making), where the save dialog, given no folder of its own, then opens.
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$SMPROGRAMS\Lumenquill Software.lnk" "$INSTDIR\lumenquill.exe"
    SetOutPath "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Lumenquill Software"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Lumenquill Software"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lumenquill.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size the list of installed programs shows, in KiB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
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
