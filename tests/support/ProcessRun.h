// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a program run by runWhileAnswering() did. ended is false when it had to be killed; exitCode is
// -1 unless it ended normally.
struct ProcessRun {
    bool ended = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs `program` while this process's event loop runs, so that this process can answer it (an X client
// asking for the clipboard, a screen reader asking for the window). A run that lasts past `timeoutMs`
// is killed.
ProcessRun runWhileAnswering(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

// The same, with `environment` as the program's whole environment.
ProcessRun runWhileAnswering(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment, int timeoutMs = 60000);
