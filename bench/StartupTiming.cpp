// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "StartupTiming.h"

#include "BenchClock.h"
#include "BenchWindow.h"

#include "common/AppPaths.h"
#include "store/JetReaderHost.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QWidget>

#include <cstdio>

namespace {

// Measures start-up by running the bench executable again as a child process: timeStartup reads
// the monotonic clock, starts the child and subtracts that reading from the timestamp the child
// prints at its first paint. The two child functions show different windows but share the event
// filter, which prints the line and ends the event loop. The subtraction holds only while both
// processes read the same clock.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // A window without this combo box prints -1, so the line still has the two fields
            // timeStartup insists on.
            const auto* books = watched->findChild<QComboBox*>(QStringLiteral("cboBookTitle"));
            std::printf("%lld %d\n", static_cast<long long>(monotonicNanoseconds()),
                        books ? books->count() : -1);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int runStartupChild(int argc, char** argv, const QString& folder)
{
    JetReaderHost::readAhead(AppPaths::databaseFile(folder)); // as main() does
    QApplication application(argc, argv);
    BenchWindow window(folder);
    window.fileDialog.setParentWindow(&window.form);
    FirstPaint firstPaint;
    // Installed before show(), so the first paint cannot slip past the filter.
    window.form.installEventFilter(&firstPaint);

    window.form.Form_Load();
    // A load that ends the program gives exit code 1, which timeStartup treats as fatal instead of
    // taking a sample.
    if (window.program.ended())
        return 1;
    window.form.show();
    window.form.centreOnScreen();
    return QApplication::exec();
}

int runBareStartupChild(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(536, 522); // Form1's size
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}

StartupTiming timeStartup(const QString& benchExecutable, const QString& folder, int runs)
{
    std::vector<std::int64_t> samples;
    StartupTiming timing;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        const std::int64_t startedAt = monotonicNanoseconds();
        child.start(benchExecutable, folder.isEmpty()
                                         ? QStringList{QStringLiteral("--bare-startup-child")}
                                         : QStringList{QStringLiteral("--startup-child"), folder});
        // The child took its timestamp before exiting, so its teardown and this wait are not part
        // of the sample.
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            qFatal("the start-up child failed: %s", child.readAllStandardError().constData());
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 2)
            qFatal("the start-up child printed no timestamp");
        // With startedAt 1000000000 and the output "1250000000 66", the sample is 250000000 ns, or
        // 250 ms, and books is 66.
        samples.push_back(fields[0].toLongLong() - startedAt);
        timing.books = fields[1].toInt();
    }
    timing.medianMs = medianMilliseconds(samples);
    return timing;
}
