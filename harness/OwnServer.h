// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A server process of the caller's own (a test's or the bench's), started at construction and ended at
// destruction: asked to terminate, killed when it has not ended 10 s later. It reports
// what it needs by printing one line once it is ready; problem() says why it is missing, when it is.
class OwnServer {
public:
    OwnServer(const QString& program, const QStringList& arguments);
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // The line the server printed when ready, trimmed; empty when it did not start.
    const QString& readyLine() const { return m_readyLine; }
    const QString& problem() const { return m_problem; }

private:
    QProcess m_process;
    QString m_readyLine;
    QString m_problem;
};
