// lumenquill-bench: times the search from the click on Start Searching to the results painted in Text1,
// on the real window (shown, offscreen unless QT_QPA_PLATFORM says otherwise) with the real event pass
// once per row, the start-up of a fresh process, the peak memory after a search for "the", and the
// peers (diatheke, grep) on the same queries.
//
//   lumenquill-bench [--folder DIR] [--runs N] [--startup-runs N] [--peer-runs N]
//
// DIR holds bible.mdb (default: the build's program folder).

#include "BenchClock.h"
#include "BenchWindow.h"
#include "PeerTimings.h"
#include "SearchTimings.h"
#include "StartupTiming.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <cstring>

namespace {

struct Options {
    QString folder = QStringLiteral(LUMENQUILL_PROGRAM_DIR);
    int runs = 21;
    int startupRuns = 11;
    int peerRuns = 3;
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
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
        else
            qFatal("unknown option %s", name.constData());
    }
    return options;
}

long peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0)
        return runStartupChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    const Options options = parse(argc, argv);
    if (!QFile::exists(options.folder + QStringLiteral("/bible.mdb")))
        qFatal("no bible.mdb in %s", qPrintable(options.folder));

    const StartupTiming startup =
        timeStartup(QString::fromLocal8Bit(argv[0]), options.folder, options.startupRuns);

    QApplication application(argc, argv);
    BenchWindow window(options.folder);
    Form1& form = window.form;
    form.Form_Load();
    if (window.program.ended())
        qFatal("start-up ended the program");
    form.show();
    form.centreOnScreen();
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);

    const std::vector<BenchQuery> queries{
        {QStringLiteral("the"), QStringLiteral("the"), {}},
        {QStringLiteral("LORD"), QStringLiteral("LORD"), {}},
        {QStringLiteral("love"), QStringLiteral("love"), {}},
        {QStringLiteral("Melchizedek"), QStringLiteral("Melchizedek"), {}},
        {QStringLiteral("j_y"), QStringLiteral("j_y"), {}},
        {QStringLiteral("a"), QStringLiteral("a"), {}},
        {QStringLiteral("mercy in Psalms"), QStringLiteral("mercy"), QStringLiteral("Psalms")},
    };
    std::vector<SearchTiming> searches = timeSearches(form, window.messages, {queries.front()}, options.runs);
    const long peakAfterThe = peakResidentKilobytes();
    for (const SearchTiming& timing :
         timeSearches(form, window.messages, {queries.begin() + 1, queries.end()}, options.runs))
        searches.push_back(timing);

    QTemporaryDir work;
    const PeerTimings peers(options.folder, work.path());

    std::printf("lumenquill-bench on %s (platform %s), median of %d runs\n", qPrintable(options.folder),
                qPrintable(QGuiApplication::platformName()), options.runs);
    std::printf("%-16s %7s %10s %12s %12s %10s %9s %10s\n", "query", "verses", "to Done.", "to painted",
                "diatheke", "x faster", "grep -Fic", "x of grep");
    bool fastEnough = true;
    for (const SearchTiming& s : searches) {
        const PeerTiming p = peers.time(s.query, options.peerRuns, options.runs);
        const double faster = p.diathekeMs > 0 ? p.diathekeMs / s.toPaintedMs : 0;
        fastEnough = fastEnough && (p.diathekeMs < 0 || faster >= 20);
        std::printf("%-16s %7d %8.1fms %10.1fms %10.0fms %9.0fx %7.1fms %9.1fx   (grep counts %d)\n",
                    qPrintable(s.query.label), s.verses, s.toDoneMs, s.toPaintedMs, p.diathekeMs, faster,
                    p.grepMs, s.toPaintedMs / p.grepMs, p.grepCount);
    }
    const double the = searches[0].toPaintedMs;
    const double melchizedek = searches[3].toPaintedMs;
    std::printf("start-up (fresh process to the window painted, %d books listed): %.1f ms, median of %d\n",
                startup.books, startup.medianMs, options.startupRuns);
    std::printf("peak RSS after the \"the\" searches: %.1f MB\n", peakAfterThe / 1024.0);
    std::printf("targets: \"the\" <= 150 ms %s; \"Melchizedek\" <= 20 ms %s; start-up <= 300 ms %s; "
                "peak RSS <= 80 MB %s; every query >= 20x diatheke %s\n",
                verdict(the <= 150), verdict(melchizedek <= 20), verdict(startup.medianMs <= 300),
                verdict(peakAfterThe >= 0 && peakAfterThe <= 80L * 1024), verdict(fastEnough));
    form.hide();
    return 0;
}
