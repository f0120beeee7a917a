#pragma once

#include "support/FakePlatform.h"

#include <QStringList>

// The message boxes shown, in order: an error report as "report <line>: <description>", any other box
// as its prompt. A report from another procedure than `procedure` (e.g. "PushButton2_Click") is given
// as "report from <its location>" so that a comparison shows it.
inline QStringList reportLog(const RecordingMessageBox& box, const QString& procedure)
{
    const QString location = QStringLiteral("in Tessaryn2021/08/31.Form1.") + procedure + QLatin1Char(' ');
    QStringList log;
    for (const ShownMessage& m : box.shown) {
        if (m.title != std::optional<QString>(QStringLiteral("Application Error"))) {
            log << m.prompt;
            continue;
        }
        const QString description = m.prompt.section(QStringLiteral("\r\n"), 0, 0);
        const QString where =
            m.prompt.section(QStringLiteral("\r\n"), 1).section(QStringLiteral("at line "), 0, 0);
        const QString line = m.prompt.section(QStringLiteral("at line "), 1).section(QLatin1Char('\r'), 0, 0);
        log << (where == location ? QStringLiteral("report %1: %2").arg(line, description)
                                  : QStringLiteral("report from ") + where);
    }
    return log;
}
