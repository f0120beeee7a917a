// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "harness/OwnServer.h"

#include <QString>

// A private D-Bus session bus (dbus-daemon --session); address() is its address. A program started
// with it finds the accessibility bus there, started on demand by at-spi2-core in the bus's own runtime
// folder (runtimeFolder()), so that two runs at once never share an accessibility bus.
class OwnSessionBus {
public:
    OwnSessionBus();
    const QString& address() const { return m_server.readyLine(); }
    const QString& problem() const { return m_server.problem(); }
    QString runtimeFolder() const { return m_server.runtimeFolder(); }

private:
    OwnServer m_server;
};
