// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "harness/OwnServer.h"

#include <QString>

#include <memory>

// An X server of the caller's own (Xvfb, for a test or the bench), never the user's display nor one a
// program may take for granted: a free display number from :100 up, tried from a place that depends on
// the process, so that servers started at the same time rarely try the same one; a number another server
// holds is passed over. `screen` is its one screen, width x height x depth. On success display() is ":N"
// and problem() is empty; when Xvfb is missing or does not start, display() is empty and problem() says
// why. The server has a runtime folder of its own (runtimeFolder(), see OwnServer) and ends with the
// object.
class OwnXServer {
public:
    explicit OwnXServer(const QString& screen = QStringLiteral("640x480x24"));

    const QString& display() const { return m_display; }
    const QString& problem() const { return m_problem; }
    QString runtimeFolder() const { return m_server ? m_server->runtimeFolder() : QString(); }

    // An Xvfb on display `number` with one screen of the given size, once it is ready; null when the
    // display is taken or the server cannot start, with the reason in `problem`.
    static std::unique_ptr<OwnServer> startOn(int number, const QString& screen, QString& problem);

private:
    std::unique_ptr<OwnServer> m_server;
    QString m_display;
    QString m_problem;
};
