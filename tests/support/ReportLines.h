// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "common/ErrorReport.h"
#include "support/FakePlatform.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The message boxes a test's window showed, read back: the error reports the trap shows and the plain
// messages.
namespace ReportLines {

// One error report as the trap writes it: "<description>\r\n<location>at line <line>\r\r…".
struct Report {
    QString description;
    QString location; // "in Tessaryn2021/08/31.Form1.<procedure> "
    QString line;     // the line number as the report writes it
};

// The report a box shows, or nothing for any other box (one without the report's title).
inline std::optional<Report> parse(const ShownMessage& m)
{
    if (m.title != std::optional<QString>(QStringLiteral("Application Error")))
        return std::nullopt;
    return Report{m.prompt.section(QStringLiteral("\r\n"), 0, 0),
                  m.prompt.section(QStringLiteral("\r\n"), 1).section(QStringLiteral("at line "), 0, 0),
                  m.prompt.section(QStringLiteral("at line "), 1).section(QLatin1Char('\r'), 0, 0)};
}

// The line numbers of every error report shown so far, in order. A report from another procedure than
// `procedure` (such as "PushButton1_Click") is named in a warning.
inline QList<int> all(const RecordingMessageBox& box, const char* procedure)
{
    QList<int> lines;
    for (const ShownMessage& m : box.shown) {
        if (const auto report = parse(m)) {
            if (report->location != ErrorReport::locationOf(procedure))
                qWarning("report from %s", qPrintable(report->location));
            lines << report->line.toInt();
        }
    }
    return lines;
}

// The line numbers of the error reports that name `procedure` (e.g. "Form_Load"), in order; reports
// of other procedures are left out.
inline QList<int> of(const RecordingMessageBox& box, const char* procedure)
{
    QList<int> lines;
    for (const ShownMessage& m : box.shown) {
        if (const auto report = parse(m); report && report->location == ErrorReport::locationOf(procedure))
            lines << report->line.toInt();
    }
    return lines;
}

// The line numbers of every error report, as the report writes them, in order.
inline QStringList texts(const RecordingMessageBox& box)
{
    QStringList lines;
    for (const ShownMessage& m : box.shown) {
        if (const auto report = parse(m))
            lines << report->line;
    }
    return lines;
}

// The boxes shown, in order: an error report as "report <line>: <description>", any other box as its
// prompt. A report from another procedure than `procedure` (e.g. "PushButton2_Click") is given as
// "report from <its location>" so that a comparison shows it.
inline QStringList log(const RecordingMessageBox& box, const char* procedure)
{
    QStringList log;
    for (const ShownMessage& m : box.shown) {
        const auto report = parse(m);
        if (!report)
            log << m.prompt;
        else if (report->location == ErrorReport::locationOf(procedure))
            log << QStringLiteral("report %1: %2").arg(report->line, report->description);
        else
            log << QStringLiteral("report from ") + report->location;
    }
    return log;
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
