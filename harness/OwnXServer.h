// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "harness/OwnServer.h"

#include <QString>

// An X server of the caller's own (Xvfb, for a test or the bench), never the user's display, on the first
// free display number: Xvfb picks it and reports it when it is ready. `screen` is its one screen, width x
// height x depth. On success display() is ":N" and problem() is empty; when Xvfb is missing or does not
// start, display() is empty and problem() says why. The server ends with the object.
class OwnXServer {
public:
    explicit OwnXServer(const QString& screen = QStringLiteral("640x480x24"));

    const QString& display() const { return m_display; }
    const QString& problem() const { return m_server.problem(); }

private:
    OwnServer m_server;
    QString m_display;
};
