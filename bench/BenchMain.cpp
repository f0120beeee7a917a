// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// lumenquill-bench: times the search from the click on Start Searching to the results painted in Text1,
// on the real window with the real event pass once per row, on Qt's offscreen platform and on a real X
// server (an Xvfb of its own), there also with the accessibility bridge on (a private D-Bus session);
// the memory of each run; how the cost grows with a corpus of 1, 3 and 10 times the verses; the
// start-up of a fresh process; the peers (diatheke, grep) on the same queries; and how the window
// answers while the results box shows a line of a million characters; and how the functions of a
// rebuilt stored query grow with the length of their text. The judged figures are taken from outside
// the program on the X server (XTest click to the "Done." box painted, XDamage), the first click of
// fresh processes and later ones, alone, with the accessibility bridge on and with a screen reader
// listening, each against grep run in the same round.
//
//   lumenquill-bench [--folder DIR] [--runs N] [--startup-runs N] [--peer-runs N] [--growth-runs N]
//                    [--long-line-runs N] [--function-runs N] [--outside-runs N] [--outside-clicks N]
//                    [--jet FILE]
//
// DIR holds bible.mdb (default: the build's program folder); FILE is a Jet bible.mdb of the same text
// (default: the shared KJV fixture, when it is there; "" leaves it out). Each measuring run is a process
// of its own; the walk is timed in this one.

#include "BenchXServer.h"
#include "ChildRun.h"
#include "ClickChild.h"
#include "LongLineTiming.h"
#include "PeerTimings.h"
#include "ScaledCorpus.h"
#include "StartupTiming.h"
#include "StoredQueryTiming.h"
#include "WalkTimings.h"
#ifdef LUMENQUILL_BENCH_OUTSIDE
#include "OutsideClicks.h"
#endif

#include "store/JetReaderHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Runs the benchmark's stages and prints their report. main first answers the child modes, because
// the measuring runs start this same executable again; what remains is the parent, which reads the
// options, gathers the start-up, search, walk and peer figures, and then prints the tables.
// Growth, long lines, stored-query functions and the outside clicks are measured between the
// printed sections. The target lines at the end divide figures kept from the earlier stages; a
// problem text, a null search or a value of -1 marks what was not measured and keeps its lines
// out.
struct Options {
    QString folder = QStringLiteral(LUMENQUILL_PROGRAM_DIR);
    int runs = 21;
    int startupRuns = 11;
    int peerRuns = 3;
    // A count of 0 leaves the section out for growth, long lines, functions and outside runs; main
    // and printOutside test these four before they start.
    int growthRuns = 5;
    int longLineRuns = 3;
    int functionRuns = 3;
    int outsideRuns = 5;
    int outsideClicks = 5;
    QString jet = QStringLiteral(LUMENQUILL_JET_FIXTURE);
};

// Starts from the defaults above and overwrites those that are named; an option given twice keeps
// its last value. A number that toInt cannot read becomes 0, and an unknown name ends the program
// through qFatal.
Options parse(int argc, char** argv)
{
    Options options;
    // Arguments come as name and value, so i moves by two, and the condition keeps argv[i + 1]
    // inside the arguments.
    for (int i = 1; i + 1 < argc; i += 2) {
        // As a QByteArray the name is compared by its characters; with a plain char pointer ==
        // would compare addresses.
        const QByteArray name = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == "--folder")
            options.folder = value;
        else if (name == "--runs")
            options.runs = value.toInt();
        else if (name == "--startup-runs")
            options.startupRuns = value.toInt();
        else if (name == "--peer-runs")
            options.peerRuns = value.toInt();
        else if (name == "--growth-runs")
            options.growthRuns = value.toInt();
        else if (name == "--long-line-runs")
            options.longLineRuns = value.toInt();
        else if (name == "--function-runs")
            options.functionRuns = value.toInt();
        else if (name == "--outside-runs")
            options.outsideRuns = value.toInt();
        else if (name == "--outside-clicks")
            options.outsideClicks = value.toInt();
        else if (name == "--jet")
            options.jet = value;
        else
            qFatal("unknown option %s", name.constData());
    }
    return options;
}

const char* verdict(bool met)
{
    return met ? "MET" : "MISSED";
}

// Turns kilobytes into units of 1024 kB: 46080 becomes 45.0, just the bound of the peak RSS
// targets.
double mb(long kilobytes)
{
    return kilobytes / 1024.0;
}

// Returns a pointer into report.searches, so the report must outlive it and its list must not
// change meanwhile. Null means that the label was not measured, which callers have to test before
// they use the figures.
const SearchTiming* find(const ChildReport& report, const char* label)
{
    for (const SearchTiming& s : report.searches) {
        if (s.query.label == QLatin1String(label))
            return &s;
    }
    return nullptr;
}

void printRun(const char* title, const ChildReport& report, const std::map<QString, PeerTiming>& peers)
{
    // A run that failed or brought back no searches gets one line with its reason, so the code
    // below can count on at least one row.
    if (!report.problem.isEmpty() || report.searches.empty()) {
        std::printf("\n%s: not run (%s)\n", title, qPrintable(report.problem));
        return;
    }
    std::printf("\n%s (platform %s, accessibility %s), median of the clicks\n", title,
                qPrintable(report.platform), report.accessibilityActive ? "on" : "off");
    std::printf("%-16s %7s %10s %11s %10s %10s %9s %9s %9s %11s %11s\n", "query", "verses", "to Done.",
                "to painted", "to box", "diatheke", "x faster", "grep -Fic", "box/grep", "walk gap",
                "assignment");
    for (const SearchTiming& s : report.searches) {
        // at() throws for a label that is not in the map, so main times the peers of the whole
        // query list before it prints the first run.
        const PeerTiming p = peers.at(s.query.label);
        // A diatheke time of 0 gives a factor of 0 here instead of a meaningless speed-up. With
        // 900 ms against 30 ms for the box the column shows 30x.
        const double faster = p.diathekeMs > 0 ? p.diathekeMs / s.toBoxShownMs : 0;
        std::printf("%-16s %7d %8.1fms %9.1fms %8.1fms %8.0fms %8.0fx %7.1fms %8.2fx %9.1fms %9.1fms\n",
                    qPrintable(s.query.label), s.verses, s.toDoneMs, s.toPaintedMs, s.toBoxShownMs,
                    p.diathekeMs, faster, p.grepMs, s.toBoxShownMs / p.grepMs, s.walkGapMs,
                    s.lastPassToDoneMs);
    }
    // Memory is set against the size of the result of "the", so the line is left out when that
    // query was not run. The difference is in kilobytes and resultBytes in bytes, hence the 1024:
    // 30720 kB above idle for a result of 10485760 bytes is 3.0 times.
    if (const SearchTiming* the = find(report, "the")) {
        std::printf(
            "memory: idle %.1f MB, peak after \"the\" %.1f MB: %.1f MB above idle for a %.1f MB result "
            "(%.1f times)\n",
            mb(report.idleKilobytes), mb(report.peakKilobytes),
            mb(report.peakKilobytes - report.idleKilobytes), the->resultBytes / 1048576.0,
            (report.peakKilobytes - report.idleKilobytes) * 1024.0 / double(the->resultBytes));
    }
}

// A private D-Bus session in which the desktop says a screen reader runs, and a stand-in for one listens
// to the events a reader asks for (when pyatspi is installed and `withReader`). The bench child runs
// inside it.
QStringList screenReaderSession(const QString& dbusRunSession, bool withReader = true)
{
    // The property is set first, and a failure there leaves with status 3 before the child starts.
    // The reader is started in the background and given a second to get ready. The child's status
    // is saved at once, since the kill that follows would overwrite $?, and the script exits with
    // it.
    const QString script = QStringLiteral(
        "dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
        "org.freedesktop.DBus.Properties.Set "
        "string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null || exit 3\n"
        "reader=\n"
        "if [ \"$LUMENQUILL_BENCH_READER\" = 1 ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then\n"
        "  /usr/bin/python3 " LUMENQUILL_BENCH_DIR "/listening_reader.py & reader=$!\n"
        "  sleep 1\n"
        "fi\n"
        "\"$@\"; status=$?\n"
        "[ -n \"$reader\" ] && kill $reader\n"
        "exit $status\n");
    // This is a command prefix: the program and arguments appended to it become "$@" in the
    // script. The closing "sh" fills $0; without it the shell would take the program's own name as
    // $0 and drop it from "$@". The reader's switch goes through env, so the script's text is the
    // same for both cases.
    return {QStringLiteral("/usr/bin/env"),
            QStringLiteral("LUMENQUILL_BENCH_READER=") +
                (withReader ? QStringLiteral("1") : QStringLiteral("0")),
            dbusRunSession,
            QStringLiteral("--"),
            QStringLiteral("/bin/sh"),
            QStringLiteral("-c"),
            script,
            QStringLiteral("sh")};
}

#ifdef LUMENQUILL_BENCH_OUTSIDE
// The searches as the user meets them on the X server, from outside the program (OutsideClicks): the
// program alone, with the accessibility bridge on and nobody listening, with a screen reader listening,
// and the reader at ten times the KJV; each figure beside its target.
void printOutside(const QString& self, const Options& options, const PeerTimings& peers, const QString& work)
{
    if (options.outsideRuns <= 0)
        return;
    std::printf(
        "\non the X server, measured from outside (XTest click released to the \"Done.\" box painted, "
        "XDamage; %d fresh processes, %d clicks per query each; yardstick: grep run just before each "
        "click)\n",
        options.outsideRuns, options.outsideClicks);
    // Lives until the function returns, because the runs below all draw on this one server.
    const BenchXServer display;
    if (display.display().isEmpty()) {
        std::printf("  not run: no Xvfb (%s)\n", qPrintable(display.problem()));
        return;
    }
    // The order matters: the rows and targets below pick their figures by position, 0 for "the", 1
    // for "a" and 2 for "%".
    const std::vector<OutsideQuery> queries{{QStringLiteral("the"), QStringLiteral("the")},
                                            {QStringLiteral("a"), QStringLiteral("a")},
                                            {QStringLiteral("%"), QStringLiteral("%")}};
    // Handed to the timing function as the yardstick, so that grep is measured under the same load
    // as the clicks it is compared with.
    const auto grep = [&peers](const OutsideQuery& query) { return peers.grepOnce(query.text); };
    const QStringList plain{QStringLiteral("QT_QPA_PLATFORM=xcb"),
                            QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=")};
    const QStringList bridge{QStringLiteral("QT_QPA_PLATFORM=xcb"),
                             QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")};
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    // The session runner, dbus-send for the script and the accessibility bus launcher are needed
    // together; if one is missing, the three accessible runs are skipped.
    const bool accessible = !session.isEmpty() &&
                            !QStandardPaths::findExecutable(QStringLiteral("dbus-send")).isEmpty() &&
                            QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher"));

    const OutsideRun alone = timeOutsideClicks(self, {}, plain, display.display(), options.folder, queries,
                                               options.outsideRuns, options.outsideClicks, grep);
    // The accessible runs measure just this query, so their results have position 0 and no other.
    const std::vector<OutsideQuery> the{queries[0]};
    OutsideRun unheard;
    OutsideRun heard;
    OutsideRun heardTen;
    if (accessible) {
        // The same session and bridge settings serve both runs, and the flag alone decides whether
        // a reader is started. The difference between the two is then the cost of somebody
        // listening.
        unheard = timeOutsideClicks(self, screenReaderSession(session, false), bridge, display.display(),
                                    options.folder, the, options.outsideRuns, options.outsideClicks, grep);
        heard = timeOutsideClicks(self, screenReaderSession(session, true), bridge, display.display(),
                                  options.folder, the, options.outsideRuns, options.outsideClicks, grep);
        // The enlarged corpus gets a folder of its own under the work folder. Its run is fixed at
        // one process and three clicks, whatever the options say.
        const QString ten = work + QStringLiteral("/outside-x10");
        buildScaledCorpus(options.folder, ten, 10);
        heardTen = timeOutsideClicks(self, screenReaderSession(session, true), bridge, display.display(), ten,
                                     the, 1, 3, grep);
        // Removed as soon as it has been used, so that the large file does not take up disk space
        // during the later stages.
        QFile::remove(ten + QStringLiteral("/bible.mdb"));
    } else {
        // The shared reason makes the rows print "not run" and the targets that need these runs
        // drop out.
        unheard.problem = heard.problem = heardTen.problem =
            QStringLiteral("dbus-run-session, dbus-send or at-spi2-core is not installed");
    }

    // Prints one query's clicks, taken from run.first or run.later as the flag says. The check on
    // q keeps the index inside the results of a run that measured fewer queries. Times and the
    // ratio are medians, while block and peak are the worst of the clicks, so a single long stall
    // stays visible.
    const auto row = [](const char* what, const OutsideRun& run, std::size_t q, bool first) {
        if (!run.problem.isEmpty() || q >= run.first.size()) {
            std::printf("  %-44s not run (%s)\n", what, qPrintable(run.problem));
            return;
        }
        const std::vector<OutsideClick>& clicks = first ? run.first[q] : run.later[q];
        long peak = 0;
        for (const OutsideClick& click : clicks)
            peak = std::max(peak, click.peakKilobytes);
        double block = 0;
        for (const OutsideClick& click : clicks)
            block = std::max(block, click.longestBlockMs);
        std::printf("  %-44s %8.1f ms  grep %6.1f ms  %5.2fx  longest block %6.1f ms  peak %6.1f MB\n", what,
                    medianOf(clicks, &OutsideClick::clickToBoxMs),
                    medianOf(clicks, &OutsideClick::yardstickMs), medianRatio(clicks), block, mb(peak));
    };
    row("\"the\", the first click of a fresh process", alone, 0, true);
    row("\"the\", later clicks", alone, 0, false);
    row("\"a\", later clicks", alone, 1, false);
    row("\"%\", later clicks", alone, 2, false);
    row("\"the\", bridge on, nobody listening", unheard, 0, false);
    row("\"the\", a screen reader listening", heard, 0, false);
    row("\"the\", a reader listening, 10 x KJV", heardTen, 0, false);

    std::printf("\ntargets (on the X server, as the user meets them):\n");
    // A value equal to its bound counts as met, so a peak of exactly 45 MB passes a bound of 45.
    const auto target = [](const char* figure, double value, const char* unit, double bound,
                           const char* yardstick) {
        std::printf("  %-62s %8.2f%s  bound %8.2f%s (%s)  %s\n", figure, value, unit, bound, unit, yardstick,
                    verdict(value <= bound));
    };
    // Takes the worst over first and later clicks together, unlike a table row, which covers one
    // of the two: with 12 ms among the first and 17 ms among the later ones it returns 17, which
    // misses a bound of 16.
    const auto blocks = [](const OutsideRun& run) {
        double block = 0;
        for (const auto& clicks : {run.first, run.later})
            for (const auto& query : clicks)
                for (const OutsideClick& click : query)
                    block = std::max(block, click.longestBlockMs);
        return block;
    };
    // Looks at the later clicks alone and indexes them without a check, so call it just for a run
    // without a problem and a q that was measured.
    const auto peakOf = [](const OutsideRun& run, std::size_t q) {
        long peak = 0;
        for (const OutsideClick& click : run.later[q])
            peak = std::max(peak, click.peakKilobytes);
        return mb(peak);
    };
    // Without this check the indexes into first and later would reach into a run that has no
    // results.
    if (alone.problem.isEmpty()) {
        target("\"the\", first click of a fresh process, x grep -Fic the", medianRatio(alone.first[0]), "x",
               1.0, "grep in the same round");
        target("\"the\", later clicks, x grep -Fic the", medianRatio(alone.later[0]), "x", 1.0,
               "grep in the same round");
        target("\"a\", later clicks, x grep -Fic a", medianRatio(alone.later[1]), "x", 1.2,
               "grep in the same round");
        target("\"%\", later clicks, x grep -c ''", medianRatio(alone.later[2]), "x", 1.2,
               "grep in the same round");
        target("peak RSS after \"the\" on X", peakOf(alone, 0), "MB", 45, "fixed");
    }
    // Both medians are already multiples of grep, so dividing them takes out a change in the
    // machine's speed between the two runs: 0.88x with the bridge over 0.80x without it is 1.10x.
    if (alone.problem.isEmpty() && unheard.problem.isEmpty())
        target("\"the\", bridge on and nobody listening, x bridge off",
               medianRatio(unheard.later[0]) / medianRatio(alone.later[0]), "x", 1.1,
               "each against its own rounds' grep");
    if (alone.problem.isEmpty() && heard.problem.isEmpty())
        target("\"the\", a screen reader listening, x without one",
               medianRatio(heard.later[0]) / medianRatio(alone.later[0]), "x", 1.5,
               "each against its own rounds' grep");
    // Judged in milliseconds and not against the run without a reader, so this target does not
    // need that run to have succeeded.
    if (heard.problem.isEmpty())
        target("longest block of the window, a reader listening, 1 x KJV", blocks(heard), "ms", 16,
               "one frame");
    if (heardTen.problem.isEmpty())
        target("longest block of the window, a reader listening, 10 x KJV", blocks(heardTen), "ms", 50,
               "fixed");
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // Comes before the child modes and the options, because a process started as the Jet reader
    // has arguments of its own that parse would refuse.
    JetReaderHost::runIfAsked(argc, argv); // the Jet reader of a Jet bible.mdb
#ifdef LUMENQUILL_JET_READER
    JetReaderHost::setExecutable(QStringLiteral(LUMENQUILL_JET_READER)); // the one beside the program
#endif
    // Set only when nothing was chosen, so a child that was given xcb in its environment keeps it,
    // and the parent and its other children need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // From here to the long-line child, a mode is recognised by its name and its exact argument
    // count, and its result is the exit code. These tests have to stay above parse, which would
    // end the program on such a name as an unknown option.
    if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0)
        return runStartupChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "--bare-startup-child") == 0)
        return runBareStartupChild(argc, argv);
    // The arguments are the folder, the number of clicks and the query labels joined by commas, so
    // a label must not contain a comma itself.
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                        QString::fromUtf8(argv[4]).split(QLatin1Char(',')));
    if (argc == 3 && std::strcmp(argv[1], "--click-child") == 0)
        return runClickChild(argc, argv, argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--long-line-child") == 0)
        return runLongLineChild(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());

    const Options options = parse(argc, argv);
    // Checked before the first measurement, so a wrong folder shows at once and not as a row of
    // failed runs.
    if (!QFile::exists(options.folder + QStringLiteral("/bible.mdb")))
        qFatal("no bible.mdb in %s", qPrintable(options.folder));
    // The parent shows no window and needs no more than the core application; applicationFilePath,
    // which names the executable to start again, needs this object to exist.
    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();

    QStringList all;
    for (const BenchQuery& query : benchQueries())
        all << query.label;
    // The X server runs use this shorter list. Its labels must also be in benchQueries(), since
    // printRun looks their peers up by label.
    const QStringList few{QStringLiteral("the"), QStringLiteral("Melchizedek"), QStringLiteral("a")};

    // Deleted with its contents when main returns; the corpora, the Jet copy and the files of the
    // later stages go below it.
    QTemporaryDir work;
    const PeerTimings peerTimings(options.folder, work.path());
    // Both start-ups use the same number of runs, because a target at the end divides the first
    // median by the second.
    const StartupTiming startup = timeStartup(self, options.folder, options.startupRuns);
    const StartupTiming bareStartup = timeStartup(self, QString(), options.startupRuns);
    const ChildReport offscreen = runChildProcess(self, {}, {QStringLiteral("QT_QPA_PLATFORM=offscreen")},
                                                  options.folder, options.runs, all);
    ChildReport x11;
    ChildReport x11Accessible;
    {
        // The inner block ends this display before the later stages, which make displays of their
        // own when they need one. Its problem goes into both reports, so that both tables say why
        // they are empty.
        const BenchXServer display;
        if (display.display().isEmpty()) {
            x11.problem = x11Accessible.problem = QStringLiteral("no Xvfb: ") + display.problem();
        } else {
            const QStringList xcb{QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                  QStringLiteral("DISPLAY=") + display.display(),
                                  QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=")};
            x11 = runChildProcess(self, {}, xcb, options.folder, options.runs, few);
            const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
            if (session.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dbus-send")).isEmpty() ||
                !QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher"))) {
                x11Accessible.problem =
                    QStringLiteral("dbus-run-session, dbus-send or at-spi2-core is not installed");
            } else {
                QStringList accessible = xcb;
                // The last entry of xcb is the accessibility setting. It is taken out so that the
                // variable appears once, with the value 1; an entry added after it in xcb would be
                // removed in its place.
                accessible.removeLast();
                accessible << QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
                x11Accessible = runChildProcess(self, screenReaderSession(session), accessible,
                                                options.folder, options.runs, few);
            }
        }
    }

    // The Jet file beside the SQLite one: its start-up and its memory after "the".
    StartupTiming jetStartup;
    ChildReport jet;
    if (!options.jet.isEmpty() && QFile::exists(options.jet)) {
        // The children take a folder and not a file, so the Jet file is copied to a folder of its
        // own under the name they look for.
        const QString jetFolder = work.path() + QStringLiteral("/jet");
        QDir().mkpath(jetFolder);
        QFile::copy(options.jet, jetFolder + QStringLiteral("/bible.mdb"));
        jetStartup = timeStartup(self, jetFolder, options.startupRuns);
        jet = runChildProcess(self, {}, {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, jetFolder,
                              options.runs, {QStringLiteral("the")});
    } else {
        jet.problem = QStringLiteral("no Jet file");
    }
    const WalkTiming walk = timeWalk(options.folder, QStringLiteral("the"), options.runs);

    // Filled for the whole query list before printing starts. printRun and the targets rely on a
    // timing being there for the labels they look up.
    std::map<QString, PeerTiming> peers;
    for (const BenchQuery& query : benchQueries())
        peers[query.label] = peerTimings.time(query, options.peerRuns, options.runs);

    std::printf("lumenquill-bench on %s, %d clicks per query\n", qPrintable(options.folder), options.runs);
    printRun("offscreen", offscreen, peers);
    printRun("X server", x11, peers);
    printRun("X server, accessibility bus on", x11Accessible, peers);
    std::printf("\nstart-up (fresh process to the window painted, offscreen, %d books listed): %.1f ms, "
                "median of %d; a bare Qt window %.1f ms\n",
                startup.books, startup.medianMs, options.startupRuns, bareStartup.medianMs);

    // -1 means not measured, and the target line at the end is printed from 0 up. longestAnswer
    // and worstGrowth below follow the same rule.
    double longestGap = -1;
    // The growth table copies the SQLite corpus: --growth-runs 0 leaves it out (a Jet bible.mdb).
    if (options.growthRuns > 0) {
        std::printf(
            "\ngrowth (offscreen, median of %d clicks; walk gap: the longest time between two event passes "
            "of the walk over all clicks; assignment: from the last pass to \"Done.\")\n",
            options.growthRuns);
        std::printf("%-6s %8s %10s %13s %9s %9s %10s %11s\n", "corpus", "verses", "\"the\"", "Melchizedek",
                    "idle", "peak RSS", "walk gap", "assignment");
        longestGap = 0;
        for (int times : {1, 3, 10}) {
            const QString folder = work.path() + QStringLiteral("/x%1").arg(times);
            const int verses = buildScaledCorpus(options.folder, folder, times);
            const ChildReport run =
                runChildProcess(self, {}, {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, folder,
                                options.growthRuns, {QStringLiteral("the"), QStringLiteral("Melchizedek")});
            const SearchTiming* the = find(run, "the");
            const SearchTiming* melchizedek = find(run, "Melchizedek");
            // A corpus whose child failed gets its line, and the loop goes on with the next size;
            // both pointers are used without a test after this.
            if (!the || !melchizedek) {
                std::printf("%3dx    not run (%s)\n", times, qPrintable(run.problem));
                continue;
            }
            // Keeps the worst gap over both queries and the corpus sizes, since the target sets
            // one bound for them together: gaps of 4, 7 and 12 ms leave 12 against 16.
            longestGap = std::max({longestGap, the->walkGapMs, melchizedek->walkGapMs});
            std::printf("%3dx   %8d %8.1fms %11.1fms %7.1fMB %7.1fMB %8.1fms %9.1fms\n", times, verses,
                        the->toPaintedMs, melchizedek->toPaintedMs, mb(run.idleKilobytes),
                        mb(run.peakKilobytes), std::max(the->walkGapMs, melchizedek->walkGapMs),
                        the->lastPassToDoneMs);
            // Frees the space before the next, larger corpus is written.
            QFile::remove(folder + QStringLiteral("/bible.mdb"));
        }
    }

    // The window while the results box shows a line of a million characters (SQLite corpus only).
    double longestAnswer = -1;
    if (options.longLineRuns > 0) {
        std::printf("\nlong lines (a verse of \"Melchizedek \" and a million x's, no blank; the longest time "
                    "from the event to the box painted again, of %d runs)\n",
                    options.longLineRuns);
        std::vector<std::pair<const char*, QStringList>> platforms{
            {"offscreen", {QStringLiteral("QT_QPA_PLATFORM=offscreen")}}};
        // Declared outside the condition because the children in the loop below connect to it;
        // inside, it would be gone before they start.
        const BenchXServer display;
        if (!display.display().isEmpty())
            platforms.push_back(
                {"X server",
                 {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + display.display(),
                  QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=")}});
        for (const auto& [name, environment] : platforms) {
            // Two rows for each platform: the long verse alone, and 107 of them in one result.
            for (int verses : {1, 107}) {
                const LongLineTiming run = timeLongLines(self, environment, options.folder, work.path(),
                                                         verses, options.longLineRuns);
                if (!run.problem.isEmpty()) {
                    std::printf("  %s, %d long verses: not run (%s)\n", name, verses,
                                qPrintable(run.problem));
                    continue;
                }
                std::printf("  %s, %d long verse%s:", name, verses, verses == 1 ? "" : "s");
                for (const LongLineFigure& figure : run.figures) {
                    std::printf(" %s %.1f ms;", qPrintable(figure.what), figure.longestMs);
                    // The search is printed but kept out of the maximum, which is for events
                    // answered while the long line is already shown. The comparison is by text, so
                    // this wording must match the one in the figures.
                    if (figure.what != QLatin1String("search, click to painted"))
                        longestAnswer = std::max(longestAnswer, figure.longestMs);
                }
                std::printf("\n");
            }
        }
    }

    // The functions of a rebuilt stored query on long texts, in this process.
    double worstGrowth = -1;
    if (options.functionRuns > 0) {
        std::printf(
            "\nstored-query functions on long texts (an SQLite bible.mdb whose qryBooktitles computes "
            "the value; the book list read, median of %d)\n",
            options.functionRuns);
        for (const FunctionFigure& figure : timeStoredQueryFunctions(work.path(), options.functionRuns)) {
            // A function that could not be timed is reported and passed over, so it does not count
            // towards the worst growth.
            if (!figure.problem.isEmpty()) {
                std::printf("  %s: not run (%s)\n", qPrintable(figure.what), qPrintable(figure.problem));
                continue;
            }
            // longMs belongs to twice the characters of shortMs: 20 ms and 41 ms give 2.05, close
            // to linear. The floor of 0.001 ms keeps a time of zero from dividing by zero.
            const double growth = figure.longMs / std::max(figure.shortMs, 1e-3);
            worstGrowth = std::max(worstGrowth, growth);
            std::printf("  %-48s n = %8d: %8.1f ms; n = %8d: %8.1f ms; x%.2f for twice the length\n",
                        qPrintable(figure.what), figure.characters, figure.shortMs, 2 * figure.characters,
                        figure.longMs, growth);
        }
    }

    std::printf(
        "\nwalk of \"the\" without a window, first statement to the last line appended: %.2f ms "
        "(%d lines); the limit, the flat array scanned and formatted in process: %.2f ms (%d lines)\n",
        walk.walkMs, walk.walkLines, walk.limitMs, walk.limitLines);
    // A start-up that listed no books was not measured with a usable Jet file, so neither this
    // line nor its target below is printed.
    if (jetStartup.books > 0)
        std::printf("start-up, Jet %s: %.1f ms (%d books listed)\n", qPrintable(options.jet),
                    jetStartup.medianMs, jetStartup.books);

#ifdef LUMENQUILL_BENCH_OUTSIDE
    printOutside(self, options, peerTimings, work.path());
#endif

    std::printf("\ntargets (offscreen):\n");
    const auto target = [](const char* figure, double value, const char* unit, double bound,
                           const char* yardstick) {
        std::printf("  %-58s %8.2f%s  bound %8.2f%s (%s)  %s\n", figure, value, unit, bound, unit, yardstick,
                    verdict(value <= bound));
    };
    // These point into offscreen, which lives until main returns.
    const SearchTiming* the = find(offscreen, "the");
    const SearchTiming* a = find(offscreen, "a");
    const SearchTiming* melchizedek = find(offscreen, "Melchizedek");
    // The four ratios need their searches to exist; when the offscreen run failed, they are left
    // out and the targets below still follow.
    if (the && a && melchizedek) {
        // Click and grep are both in milliseconds, so 40 ms for the box against 50 ms for grep is
        // 0.80x and meets the bound of 1.0.
        target("\"the\", click to the \"Done.\" box shown, x grep -Fic the",
               the->toBoxShownMs / peers["the"].grepMs, "x", 1.0, "grep whole process");
        target("\"a\", click to the \"Done.\" box shown, x grep -Fic a", a->toBoxShownMs / peers["a"].grepMs,
               "x", 1.0, "grep whole process");
        target("the walk alone, \"the\", x the limit", walk.walkMs / walk.limitMs, "x", 3.0,
               "flat-array scan + formatting");
        target("Melchizedek, click to the box shown, x grep",
               melchizedek->toBoxShownMs / peers["Melchizedek"].grepMs, "x", 0.5, "grep whole process");
    }
    target("start-up to the painted window, SQLite, x a bare Qt window",
           startup.medianMs / bareStartup.medianMs, "x", 1.3, "bare QWidget start-up");
    if (jetStartup.books > 0)
        target("start-up to the painted window, Jet, x the SQLite file's",
               jetStartup.medianMs / startup.medianMs, "x", 2.0, "SQLite start-up");
    target("peak RSS after \"the\", SQLite", mb(offscreen.peakKilobytes), "MB", 45, "fixed");
    // The bound moves with the SQLite run: with a peak of 38 MB there, the Jet run may reach 43
    // MB.
    if (jet.peakKilobytes > 0)
        target("peak RSS after \"the\", Jet", mb(jet.peakKilobytes), "MB", mb(offscreen.peakKilobytes) + 5,
               "SQLite's + 5 MB");
    if (longestGap >= 0)
        target("longest event-loop gap during a walk, up to 10x KJV", longestGap, "ms", 16, "one frame");
    if (longestAnswer >= 0)
        target("longest event answer, a line of a million characters shown", longestAnswer, "ms", 100,
               "fixed");
    if (worstGrowth >= 0)
        target("stored-query function, time for twice the text, worst", worstGrowth, "x", 3.0,
               "linear 2, quadratic 4");
    // The verdicts are part of the text alone: the exit code is 0 for missed targets too, so a
    // script has to read the output for MISSED.
    return 0;
}
