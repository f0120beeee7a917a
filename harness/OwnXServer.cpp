// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/OwnXServer.h"

#include <QCoreApplication>

namespace {

constexpr int firstDisplay = 100;
constexpr int displays = 800;
constexpr int tries = 40;

} // namespace

OwnXServer::OwnXServer(const QString& screen)
{
    const auto from = static_cast<int>(QCoreApplication::applicationPid() % displays);
    for (int attempt = 0; attempt < tries; ++attempt) {
        // Steps of a number prime to the spread visit every display of it once.
        const int number = firstDisplay + (from + attempt * 97) % displays;
        if ((m_server = startOn(number, screen, m_problem))) {
            m_display = QStringLiteral(":%1").arg(number);
            return;
        }
        // Not installed, or no runtime folder: another number would not help.
        if (m_problem.endsWith(QLatin1String(" is not installed")) ||
            m_problem.contains(QLatin1String(" has no runtime folder")))
            return;
    }
}

std::unique_ptr<OwnServer> OwnXServer::startOn(int number, const QString& screen, QString& problem)
{
    // Xvfb ends at once when the display is taken; it prints the number when it is ready. It never
    // resets: an X server resets when its last client leaves, and a client that comes during the
    // reset (the next program a test starts, on a busy machine) finds no display.
    auto server = std::make_unique<OwnServer>(
        QStringLiteral("Xvfb"),
        QStringList{QStringLiteral(":%1").arg(number), QStringLiteral("-displayfd"), QStringLiteral("1"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset"),
                    QStringLiteral("-screen"), QStringLiteral("0"), screen});
    if (server->readyLine() == QString::number(number))
        return server;
    problem = server->problem();
    return nullptr;
}
