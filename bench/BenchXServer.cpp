// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "BenchXServer.h"

#include <QStringList>

namespace {

// Starts an X server in the constructor and leaves the outcome in m_display and m_problem, which
// the accessors hand out. The environment variable picks the path: OwnXServer's own choice of
// display, or startOn() tried on each number of a range in turn.
const QString screen = QStringLiteral("1280x1024x24");

} // namespace

BenchXServer::BenchXServer()
{
    const QString range = qEnvironmentVariable("LUMENQUILL_BENCH_DISPLAY");
    if (range.isEmpty()) {
        m_any = std::make_unique<OwnXServer>(screen);
        m_display = m_any->display();
        m_problem = m_any->problem();
        return;
    }
    bool firstOk = false;
    bool lastOk = false;
    const int first = range.section(QLatin1Char('-'), 0, 0).toInt(&firstOk);
    // A lone number is a range of one: "7" gives first = last = 7, with the comma expression
    // copying firstOk to lastOk, while "7-9" parses its second section.
    const int last = range.contains(QLatin1Char('-')) ? range.section(QLatin1Char('-'), 1, 1).toInt(&lastOk)
                                                      : (lastOk = firstOk, first);
    if (!firstOk || !lastOk || last < first) {
        m_problem = QStringLiteral("LUMENQUILL_BENCH_DISPLAY is not N or N-M: ") + range;
        return;
    }
    for (int number = first; number <= last; ++number) {
        if ((m_ranged = OwnXServer::startOn(number, screen, m_problem))) {
            m_display = QStringLiteral(":%1").arg(number);
            return;
        }
    }
    // The old m_problem is read into %2 before the assignment replaces it.
    m_problem = QStringLiteral("no free display in %1 (%2)").arg(range, m_problem);
}
