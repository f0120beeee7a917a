#pragma once

#include "support/FakePlatform.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ReportLines {

// True for an error report (as the trap shows it) rather than a plain message.
inline bool isReport(const ShownMessage& m)
{
    return m.title == std::optional<QString>(QStringLiteral("Application Error"));
}

// The line number a report names, as it writes it.
inline QString lineText(const ShownMessage& m)
{
    return m.prompt.section(QStringLiteral("at line "), 1).section(QLatin1Char('\r'), 0, 0);
}

// The line numbers of every error report shown so far, in order. A report from another location than
// `location` (such as "in Tessaryn2021/08/31.Form1.PushButton1_Click ") is named in a warning.
inline QList<int> all(const RecordingMessageBox& box, const QString& location)
{
    QList<int> lines;
    for (const ShownMessage& m : box.shown) {
        if (!isReport(m))
            continue;
        const QString from =
            m.prompt.section(QStringLiteral("\r\n"), 1).section(QStringLiteral("at line "), 0, 0);
        if (from != location)
            qWarning("report from %s", qPrintable(from));
        lines << lineText(m).toInt();
    }
    return lines;
}

// The line numbers of the error reports that name `procedure` (e.g. "Form_Load"), in order; reports
// of other procedures are left out.
inline QList<int> of(const RecordingMessageBox& box, const QString& procedure)
{
    QList<int> lines;
    for (const ShownMessage& m : box.shown) {
        if (isReport(m) && m.prompt.contains(QStringLiteral(".Form1.") + procedure + QLatin1Char(' ')))
            lines << lineText(m).toInt();
    }
    return lines;
}

// The line numbers of every error report, as the report writes them, in order.
inline QStringList texts(const RecordingMessageBox& box)
{
    QStringList lines;
    for (const ShownMessage& m : box.shown) {
        if (isReport(m))
            lines << lineText(m);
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
