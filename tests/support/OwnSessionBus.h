// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "harness/OwnServer.h"

#include <QString>

// A private D-Bus session bus (dbus-daemon --session); address() is its address. A program started
// with it finds the accessibility bus there, started on demand by at-spi2-core.
class OwnSessionBus {
public:
    OwnSessionBus();
    const QString& address() const { return m_server.readyLine(); }
    const QString& problem() const { return m_server.problem(); }

private:
    OwnServer m_server;
};
