// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ClickChild.h"

#include "BenchClock.h"
#include "BenchWindow.h"
#include "Memory.h"

#include "platform/widgets/ResultsBox.h"
#include "platform/widgets/ResultsBoxAccessibleEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

// The longest time between two ticks of a timer of a millisecond while it runs: how long the window
// went without an event pass.
class BlockProbe : public QObject {
public:
    // Counts from this call, not from the first timer tick, so a block that begins at once is
    // measured in full.
    void start()
    {
        m_longest = 0;
        m_last = monotonicNanoseconds();
        m_timer.start(1, Qt::PreciseTimer, this);
    }
    double stop()
    {
        // One last tick counts the gap still open: with the last tick at 10 ms and the call at 250
        // ms, the longest is at least 240 ms.
        tick();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

protected:
    void timerEvent(QTimerEvent*) override { tick(); }

private:
    void tick()
    {
        const std::int64_t now = monotonicNanoseconds();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QBasicTimer m_timer;
    std::int64_t m_last = 0;
    std::int64_t m_longest = 0;
};

} // namespace

// Sets everything up, prints the ready line, then leaves the work to the event loop: the socket
// notifier answers commands, the button's press starts the probe and the message box's closing
// stops it and reports.
int runClickChild(int argc, char** argv, const char* folder)
{
    QApplication application(argc, argv);
    BenchWindow window(QString::fromLocal8Bit(folder));
    Form1& form = window.form;
    form.Form_Load();
    if (window.program.ended())
        return 1;
    const QElapsedTimer waited = showAndWaitForBridge(form);
    // As a user's first click comes: the window shown and idle for a moment.
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    auto* text2 = form.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* button = form.findChild<QPushButton*>(QStringLiteral("PushButton1"));
    auto* box = form.findChild<ResultsBox*>(QStringLiteral("Text1"));
    BlockProbe probe;
    // pressed comes before clicked, so the probe is already running when the search begins.
    QObject::connect(button, &QPushButton::pressed, [&] { probe.start(); });
    window.messages.onClosed = [&] {
        // What is told to a reader after the box goes is still the click's.
        while (box->accessibleEvents().telling())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double block = probe.stop();
        std::printf("closed %.3f %ld\n", block, peakResidentKilobytes());
        std::fflush(stdout);
    };

    const QPoint centre = button->mapToGlobal(button->rect().center());
    std::printf("ready %d %d\n", centre.x(), centre.y());
    // With standard output a pipe, the line would otherwise sit in the buffer while the other side
    // waits for it.
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero is the end of the input, so the child also ends when the process feeding it goes
        // away; a read error is treated alike.
        if (got <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buffer, got);
        // A read need not match a line. "query lo" stays in pending until "ve\nquit\n" arrives,
        // and then both lines are handled in this one loop.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("query ")) {
                // 6 is the length of "query " with its blank; what follows is kept as it is,
                // further blanks included.
                text2->setText(QString::fromUtf8(line.mid(6)));
                std::printf("set\n");
                std::fflush(stdout);
            } else if (line == "quit") {
                QCoreApplication::exit(0);
            }
        }
    });
    const int code = QApplication::exec();
    form.hide();
    return code;
}
