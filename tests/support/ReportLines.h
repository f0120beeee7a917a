#pragma once

#include "support/FakePlatform.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ReportLines {

// The line numbers of every error report shown so far, in order. A report from another location than
// `location` (such as "in Tessaryn2021/08/31.Form1.PushButton1_Click ") is named in a warning.
inline QList<int> all(const RecordingMessageBox& box, const QString& location)
{
    QList<int> lines;
    for (const ShownMessage& m : box.shown) {
        if (m.title != std::optional<QString>(QStringLiteral("Application Error")))
            continue;
        const QString from =
            m.prompt.section(QStringLiteral("\r\n"), 1).section(QStringLiteral("at line "), 0, 0);
        if (from != location)
            qWarning("report from %s", qPrintable(from));
        lines << m.prompt.section(QStringLiteral("at line "), 1).section('\r', 0, 0).toInt();
    }
    return lines;
}

// The prompts of the plain messages (those shown without a title), in order.
inline QStringList plainPrompts(const RecordingMessageBox& box)
{
    QStringList prompts;
    for (const ShownMessage& m : box.shown) {
        if (!m.title)
            prompts << m.prompt;
    }
    return prompts;
}

} // namespace ReportLines
