// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "NoBrowser.h"
#include "ShownMessageBox.h"

#include "app/Form1.h"
#include "platform/core/OutputFile.h"
#include "platform/widgets/QtServices.h"

#include <Settings.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>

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

// Shows the loaded window centred on the screen and waits until it is exposed and, with the
// accessibility bridge asked for, until the bridge is on (it connects to the bus first; 10 s at most).
// Returns a timer started when the window was exposed.
inline QElapsedTimer showAndWaitForBridge(Form1& form)
{
    form.show();
    form.centreOnScreen();
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QElapsedTimer waited;
    waited.start();
    while (!qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") && !QAccessible::isActive() &&
           waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return waited;
}
