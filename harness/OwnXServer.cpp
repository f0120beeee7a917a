// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/OwnXServer.h"

OwnXServer::OwnXServer(const QString& screen)
    : m_server(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screen})
{
    if (!m_server.readyLine().isEmpty())
        m_display = QStringLiteral(":") + m_server.readyLine();
}
