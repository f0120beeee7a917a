// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/DesktopIdentity.h"
#include "app/Form1.h"
#include "app/QtTranslations.h"
#include "common/AppPaths.h"
#include "platform/core/OutputFile.h"
#include "platform/widgets/QtServices.h"
#ifdef _WIN32
#include "platform/widgets/WindowsFileDialog.h"
#endif
#include "store/JetReaderHost.h"

#include <Settings.h>

#include <QApplication>
#include <QDir>

#include <csignal>

int main(int argc, char* argv[])
{
#ifdef SIGXFSZ
    // A write past the file-size limit (ulimit -f) then fails with "File too large" and is reported
    // where it happens, as a full disk is, instead of the signal ending the program mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Started again by itself to read a Jet file: that process never gets to the window.
    JetReaderHost::runIfAsked(argc, argv);
    // The program reads no command line: Qt gets the program's name alone, so that none of Qt's own
    // options (-reverse, -style, -platform, -display) can mirror, restyle or move the fixed window.
    int qtArgumentCount = argc > 0 ? 1 : 0;
    // A Jet file takes its reader a while: it reads while Qt starts and the window is made, and the
    // open takes its answer (the open, as ever, is what reports on the file).
    JetReaderHost::readAhead(AppPaths::databaseFile(JetReaderHost::programFolder()));
    QApplication application(qtArgumentCount, argv);
    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    DesktopIdentity::apply(DesktopIdentity::entryFor(QCoreApplication::applicationFilePath(),
                                                     DesktopIdentity::userApplicationsFolder()));
    const auto qtTexts = QtTranslations::install(QLocale(), QtTranslations::folders());
    ApplicationObject applicationObject(folder, QString::fromUtf8(Settings::productName));

    QtMessageBox messages(applicationObject);
    QtEventPump events;
    QtProgramControl program;
    StdRandomSource random;
    QtBrowser browser;
    QtClipboard clipboard;
#ifdef _WIN32
    WindowsFileDialog fileDialog; // the system's own, as a Windows program's is
#else
    QtFileDialog fileDialog;
#endif
    StandardFileService files;
    Platform platform{messages, events, program, random, browser, clipboard, fileDialog, files};

    Form1 form(platform, applicationObject);
    messages.setParentWindow(&form);
    fileDialog.setParentWindow(&form);

    form.Form_Load();
    if (program.ended())
        return 0;
    form.show();
    form.centreOnScreen();
    const int code = QApplication::exec();
    return code;
}
