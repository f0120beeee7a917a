// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/OwnSessionBus.h"

// Keeps dbus-daemon in the foreground as OwnServer's own child and has its address printed on
// stdout.
OwnSessionBus::OwnSessionBus()
    : m_server(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")})
{
}
