// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "LongLineTiming.h"

#include "BenchClock.h"
#include "BenchWindow.h"
#include "ScaledCorpus.h"

#include "platform/widgets/ResultsBox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

// Builds a copy of the program's folder with very long verses, then times how the window copes
// with them in a child process. The parent rewrites the copied database, starts the child on that
// folder and turns its "name, tab, milliseconds" lines into figures. The child runs a fixed list
// of steps several times over and keeps the slowest time of each. A failed SQL statement ends the
// bench at once, while a failed child is reported in the problem text.
void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("building the long-line corpus failed: %s", error);
}

void buildLongLines(const QString& sourceFolder, const QString& folder, int longVerses)
{
    // The copy comes first because the statements below change the database in place; the source
    // folder keeps its own verses.
    copyProgramFolder(sourceFolder, folder);
    sqlite3* db = nullptr;
    if (sqlite3_open((folder + QStringLiteral("/bible.mdb")).toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open the long-line corpus");
    // A million x's: the hex digits of half a million zero bytes, each made an x.
    exec(db,
         longVerses == 1
             ? "UPDATE BibleTable SET TextData = 'Melchizedek ' || replace(hex(zeroblob(500000)), '0', 'x') "
               "WHERE Chapter = 1 AND Verse = 1 AND BookOrdinal = 1"
             : "UPDATE BibleTable SET TextData = 'Melchizedek ' || replace(hex(zeroblob(500000)), '0', 'x') "
               "WHERE Verse = 1 AND Chapter % 17 = 1");
    // Rewrites the file without the free pages the update leaves. It cannot run inside a
    // transaction; each exec() call here commits by itself.
    exec(db, "VACUUM");
    sqlite3_close(db);
}

// Sends `what` to the box and waits for the box to be painted again; the time between, in ns.
std::int64_t timed(ResultsBox* box, const std::function<void()>& what)
{
    const std::int64_t from = monotonicNanoseconds();
    what();
    // repaint() paints before it returns, where update() would only queue it. The events handled
    // next are part of the time as well, so work the step has put off is counted.
    box->viewport()->repaint();
    QCoreApplication::processEvents();
    return monotonicNanoseconds() - from;
}

// sendEvent() delivers straight to the box and returns when it has been handled, so the key's
// whole work falls inside timed(); the release is included.
void key(ResultsBox* box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(box, &release);
}

} // namespace

int runLongLineChild(int argc, char** argv, const QString& folder, int runs)
{
    QApplication application(argc, argv);
    BenchWindow window(folder);
    window.form.Form_Load();
    if (window.program.ended())
        return 1;
    window.form.show();
    window.form.centreOnScreen();
    QCoreApplication::processEvents();
    auto* text2 = window.form.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* button = window.form.findChild<QPushButton*>(QStringLiteral("PushButton1"));
    auto* box = window.form.findChild<ResultsBox*>(QStringLiteral("Text1"));
    if (!text2 || !button || !box)
        return 2;
    text2->setText(QStringLiteral("Melchizedek"));
    box->setFocus();

    // The order matters, as each step starts from where the one before left the box: the search
    // fills it, and Ctrl+End goes before Page Up and Up so that they have text above them. The
    // resize adds 8 pixels to the current width on each run, since asking for the same size again
    // would cause no new layout.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"search, click to painted", [&] { button->click(); }},
        {"Ctrl+End", [&] { key(box, Qt::Key_End, Qt::ControlModifier); }},
        {"Page Up", [&] { key(box, Qt::Key_PageUp); }},
        {"Up", [&] { key(box, Qt::Key_Up); }},
        {"scroll bar to the middle",
         [&] { box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2); }},
        {"wheel step (Ctrl+Down)", [&] { key(box, Qt::Key_Down, Qt::ControlModifier); }},
        {"Shift+End", [&] { key(box, Qt::Key_End, Qt::ShiftModifier); }},
        {"Ctrl+Home", [&] { key(box, Qt::Key_Home, Qt::ControlModifier); }},
        {"resize", [&] { window.form.resize(window.form.width() + 8, window.form.height()); }},
        {"Ctrl+A", [&] { key(box, Qt::Key_A, Qt::ControlModifier); }},
    };
    std::vector<std::int64_t> longest(steps.size(), 0);
    for (int run = 0; run < runs; ++run) {
        // Whole rounds are repeated, not single steps, so every run starts with a new search.
        // Times of 12, 40 and 15 ms for a step are reported as 40.0.
        for (std::size_t i = 0; i < steps.size(); ++i)
            longest[i] = std::max(longest[i], timed(box, steps[i].second));
    }
    // Has the same two-field shape as the figures, so the parent leaves it out by its name; no
    // step may be called "verses".
    std::printf("verses\t%d\n", int(box->text().lineCount()) - 1);
    for (std::size_t i = 0; i < steps.size(); ++i)
        std::printf("%s\t%.1f\n", steps[i].first, longest[i] / 1e6);
    std::fflush(stdout);
    return 0;
}

LongLineTiming timeLongLines(const QString& benchExecutable, const QStringList& environment,
                             const QString& sourceFolder, const QString& workFolder, int longVerses, int runs)
{
    LongLineTiming timing;
    timing.longVerses = longVerses;
    // The number of verses is in the name, so runs with different counts get folders of their own.
    const QString folder = workFolder + QStringLiteral("/long%1").arg(longVerses);
    buildLongLines(sourceFolder, folder, longVerses);
    QProcess child;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : environment)
        variables.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    child.setProcessEnvironment(variables);
    child.start(benchExecutable, {QStringLiteral("--long-line-child"), folder, QString::number(runs)});
    // Also true when the child could not be started. The message keeps the last 400 bytes of its
    // error output, where the final error stands.
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        timing.problem = QStringLiteral("the long-line child failed: ") +
                         QString::fromLocal8Bit(child.readAllStandardError().right(400));
        return timing;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2 && fields[0] != "verses")
            timing.figures.push_back({QString::fromUtf8(fields[0]), fields[1].toDouble()});
    }
    // The figures are in memory by now and the long verses make the database large, so it is
    // deleted; the rest of the folder stays.
    QFile::remove(folder + QStringLiteral("/bible.mdb"));
    return timing;
}
