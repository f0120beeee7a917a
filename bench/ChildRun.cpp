// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ChildRun.h"

#include "BenchWindow.h"
#include "Memory.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWindow>

#include <cstdio>

// Measures searches in a child process and carries the figures back to the parent as text. The
// parent builds the command line and environment, waits, then parses the child's standard output;
// the child shows the window, times the queries and prints tab-separated lines whose first field
// names their kind. Both sides look queries up in this one table by label, so labels must stay
// distinct and free of tabs and commas. A change to a printed line needs the same change in the
// parser.
std::vector<BenchQuery> benchQueries()
{
    return {
        {QStringLiteral("the"), QStringLiteral("the"), {}},
        {QStringLiteral("LORD"), QStringLiteral("LORD"), {}},
        {QStringLiteral("love"), QStringLiteral("love"), {}},
        {QStringLiteral("Melchizedek"), QStringLiteral("Melchizedek"), {}},
        {QStringLiteral("j_y"), QStringLiteral("j_y"), {}},
        {QStringLiteral("a"), QStringLiteral("a"), {}},
        {QStringLiteral("mercy in Psalms"), QStringLiteral("mercy"), QStringLiteral("Psalms")},
    };
}

int runChild(int argc, char** argv, const QString& folder, int runs, const QStringList& queryLabels)
{
    QApplication application(argc, argv);
    BenchWindow window(folder);
    Form1& form = window.form;
    form.Form_Load();
    if (window.program.ended())
        qFatal("start-up ended the program");
    showAndWaitForBridge(form);
    // Lets work queued by showing the window run first, so that the idle memory figure below is
    // taken after it.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();

    std::vector<BenchQuery> queries;
    // The order comes from benchQueries(), not from the labels given; a label that matches no
    // query is dropped without a word.
    for (const BenchQuery& query : benchQueries()) {
        if (queryLabels.contains(query.label))
            queries.push_back(query);
    }
    std::printf("platform\t%s\t%d\n", qPrintable(QGuiApplication::platformName()),
                QAccessible::isActive() ? 1 : 0);
    std::printf("idle\t%ld\n", residentKilobytes());
    std::fflush(stdout);
    for (std::size_t i = 0; i < queries.size(); ++i) {
        for (const SearchTiming& s : timeSearches(form, window.messages, {queries[i]}, runs)) {
            // Peak memory does not fall again within a process, so it is reported for the first
            // query alone; a figure taken later would include the other queries.
            if (i == 0)
                std::printf("peak\t%ld\n", s.peakKilobytes);
            std::printf("search\t%s\t%d\t%lld\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", qPrintable(s.query.label),
                        s.verses, s.resultBytes, s.toDoneMs, s.toPaintedMs, s.walkGapMs, s.lastPassToDoneMs,
                        s.toBoxShownMs);
        }
        std::fflush(stdout);
    }
    form.hide();
    return 0;
}

ChildReport runChildProcess(const QString& benchExecutable, const QStringList& wrapper,
                            const QStringList& environment, const QString& folder, int runs,
                            const QStringList& queryLabels)
{
    ChildReport report;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Splits at the first "=" only: "A=b=c" sets A to "b=c". A setting given here replaces the
    // inherited one of the same name.
    for (const QString& setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    child.setProcessEnvironment(env);
    QStringList arguments = wrapper;
    arguments << benchExecutable << QStringLiteral("--child") << folder << QString::number(runs)
              << queryLabels.join(QLatin1Char(','));
    // The first word is what gets started: the wrapper's when there is one, with the bench as its
    // argument, otherwise the bench itself.
    const QString program = arguments.takeFirst();
    child.start(program, arguments);
    // Ten minutes for the whole run. waitForFinished() is also false when the program could not be
    // started, so that case ends here too.
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        report.problem =
            QStringLiteral("the run failed: ") + QString::fromLocal8Bit(child.readAllStandardError());
        return report;
    }
    // The field count is checked with the kind, so the empty piece after the last newline and
    // stray lines from a wrapper are passed over.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.value(0) == "platform" && f.size() == 3) {
            report.platform = QString::fromLatin1(f[1]);
            report.accessibilityActive = f[2] == "1";
        } else if (f.value(0) == "idle" && f.size() == 2) {
            report.idleKilobytes = f[1].toLong();
        } else if (f.value(0) == "peak" && f.size() == 2) {
            report.peakKilobytes = f[1].toLong();
        } else if (f.value(0) == "search" && f.size() == 9) {
            SearchTiming s;
            // The line carries the label alone; the rest of the query is taken from the table
            // again.
            for (const BenchQuery& query : benchQueries()) {
                if (query.label == QString::fromUtf8(f[1]))
                    s.query = query;
            }
            s.verses = f[2].toInt();
            s.resultBytes = f[3].toLongLong();
            s.toDoneMs = f[4].toDouble();
            s.toPaintedMs = f[5].toDouble();
            s.walkGapMs = f[6].toDouble();
            s.lastPassToDoneMs = f[7].toDouble();
            s.toBoxShownMs = f[8].toDouble();
            report.searches.push_back(s);
        }
    }
    return report;
}
