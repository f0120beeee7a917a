// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "NoBrowser.h"
#include "ShownMessageBox.h"

#include "app/Form1.h"
#include "platform/core/OutputFile.h"
#include "platform/widgets/QtServices.h"

#include <Settings.h>

// The program's window with the services main() gives it, save that each message box is pressed as
// soon as it is painted and the home-page visit opens nothing. Construct after the QApplication.
struct BenchWindow {
    explicit BenchWindow(const QString& folder)
        : application(folder, QString::fromUtf8(Settings::productName))
    {
        messages.setParentWindow(&form);
        fileDialog.setParentWindow(&form);
    }

    ApplicationObject application;
    ShownMessageBox messages{application};
    QtEventPump events;
    QtProgramControl program;
    StdRandomSource random;
    NoBrowser browser;
    QtClipboard clipboard;
    QtFileDialog fileDialog;
    StandardFileService files;
    Platform platform{messages, events, program, random, browser, clipboard, fileDialog, files};
    Form1 form{platform, application};
};
