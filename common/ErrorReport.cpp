// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/ErrorReport.h"

namespace ErrorReport {

QString title()
{
    return QStringLiteral("Application Error");
}

QString text(const QString& description, const QString& location, int line, const QString& supportEmail)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(line) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + supportEmail;
}

QString locationOf(const char* procedureName)
{
    // The prefix is the program's project name and build date as its reports have always given them,
    // then the form; support staff read a report by it, so it stays as it is whatever the build.
    return QStringLiteral("in Tessaryn2021/08/31.Form1.") + QLatin1String(procedureName) + QLatin1Char(' ');
}

} // namespace ErrorReport
