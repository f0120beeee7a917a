// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A server process of the caller's own (a test's or the bench's), started at construction and ended at
// destruction: asked to terminate, killed when it has not ended 10 s later. It reports
// what it needs by printing one line once it is ready; problem() says why it is missing, when it is.
//
// The server runs with a runtime folder of its own (XDG_RUNTIME_DIR, an empty folder only its user can
// enter, removed with the object), never the user's nor one that another test's server shares: what it
// or a program it starts puts there (an accessibility bus's socket) meets nobody else's. Programs that
// work with the server take the same folder (runtimeFolder()).
class OwnServer {
public:
    OwnServer(const QString& program, const QStringList& arguments);
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // The line the server printed when ready, trimmed; empty when it did not start.
    const QString& readyLine() const { return m_readyLine; }
    const QString& problem() const { return m_problem; }
    // Its runtime folder; empty when none could be made (and then the server was not started).
    QString runtimeFolder() const { return m_runtime.isValid() ? m_runtime.path() : QString(); }

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
    QString m_readyLine;
    QString m_problem;
};
