// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "BarMessages.h"
#include "ProgressBar.h"

#include <QSet>

#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal: the bar writes to its terminal side, the test reads what a terminal
// would show from the other side.
class Terminal {
public:
    // Opens a new pseudo-terminal pair and wraps its terminal side in a stdio stream. Both early
    // returns leave m_stream null, which isValid() reports, so tests check that first.
    explicit Terminal(int columns)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        const int slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        if (slave < 0)
            return;
        // Raw mode switches off output processing. Otherwise a newline could arrive as carriage
        // return plus newline, and the exact comparisons in the tests would fail.
        termios raw = {};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_stream = ::fdopen(slave, "w");
        resize(columns);
    }
    ~Terminal()
    {
        // Closing the stream flushes what it still buffers, so it goes first, while the master
        // side is open to receive it.
        if (m_stream != nullptr)
            std::fclose(m_stream);
        if (m_master >= 0)
            ::close(m_master);
    }

    bool isValid() const { return m_stream != nullptr; }
    std::FILE* stream() const { return m_stream; }
    // Sets the size through the master, and the other side reports it. O_NOCTTY keeps the pair
    // from becoming the controlling terminal of the test, so a test that needs SIGWINCH raises it
    // itself.
    void resize(int columns)
    {
        winsize size = {};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(m_master, TIOCSWINSZ, &size);
    }
    // What was written since the last call.
    QByteArray take()
    {
        QByteArray all;
        char buffer[4096];
        ssize_t got;
        // The master is non-blocking, so read() returns -1 once nothing is queued and the loop
        // ends. With a blocking master it would wait after the last byte.
        while ((got = ::read(m_master, buffer, sizeof buffer)) > 0)
            all.append(buffer, got);
        return all;
    }

private:
    int m_master = -1;
    std::FILE* m_stream = nullptr;
};

// The widest line a terminal shows for output made of '\r'-redrawn lines, counting
// characters (not bytes) and leaving out the "erase to the end of the line" sequence.
int widestLine(const QByteArray& output)
{
    int widest = 0;
    QByteArray plain = output;
    plain.replace("\x1b[K", "");
    for (const QByteArray& line : plain.split('\r')) {
        for (const QByteArray& part : line.split('\n'))
            widest = std::max(widest, int(QString::fromUtf8(part).size()));
    }
    return widest;
}

} // namespace

class TestProgressBar : public QObject {
    Q_OBJECT

private slots:
    void fitsTheTerminal_data();
    void fitsTheTerminal();
    void redrawsOnResize();
    void keepsOneWidth();
    void messageStartsOnItsOwnLine();
};

void TestProgressBar::fitsTheTerminal_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("expected"); // the line at 50%, or empty: just check the width

    // Worked out: label 12, space 1, brackets with 30 cells 32, space 1, percentage padded to 4,
    // space 1, detail 18, which makes 69 and fits within 79.
    QTest::newRow("80 columns") << 80 << "engKJV2006eb"
                                << "Revelation of John"
                                << "engKJV2006eb [###############               ]  50% Revelation of John";
    // One column stays free, which leaves 39. With a bar of 10 cells the parts before the detail
    // take 31, so the detail is cut to 8 characters.
    QTest::newRow("40 columns") << 40 << "engKJV2006eb"
                                << "Revelation of John"
                                << "engKJV2006eb [#####     ]  50% Revelati";
    QTest::newRow("40 columns, accented") << 40 << "spaRV1909eb"
                                          << "2 Tesalonicenses"
                                          << "spaRV1909eb [#####     ]  50% 2 Tesalon";
    // Here the detail goes and the label is cut to 5: 5 + 1 + 12 + 1 + 4 = 23.
    QTest::newRow("24 columns") << 24 << "engKJV2006eb"
                                << "Revelation of John"
                                << "engKJ [#####     ]  50%";
    QTest::newRow("12 columns") << 12 << "engKJV2006eb"
                                << "Revelation of John"
                                << " 50% Revela";
    // Wide characters fill two cells each: 14 cells are left for the detail.
    QTest::newRow("40 columns, wide characters") << 40 << "chiCUV"
                                                 << "創世記創世記創世記創世記"
                                                 << "chiCUV [#####     ]  50% 創世記創世記創";
    QTest::newRow("long label") << 40 << QString(60, 'M') << "Genesis"
                                << "";
    // The width check uses a limit of at least 2, so at this size a drawn line may hold one
    // character.
    QTest::newRow("1 column") << 1 << "engKJV2006eb"
                              << "Genesis"
                              << "";
}

void TestProgressBar::fitsTheTerminal()
{
    QFETCH(int, columns);
    QFETCH(QString, label);
    QFETCH(QString, detail);
    Terminal terminal(columns);
    QVERIFY(terminal.isValid());
    {
        ProgressBar bar(terminal.stream(), ProgressBar::isTerminal(terminal.stream()), label.toStdString());
        for (int book = 0; book <= 10; ++book)
            bar.update(book / 10.0, detail.toStdString());
        // The test does not flush the stream, so these bytes arrive only if the bar flushed them
        // itself.
        const QByteArray drawn = terminal.take();
        QVERIFY(drawn.contains('\r'));
        QVERIFY2(widestLine(drawn) < std::max(columns, 2), drawn.constData());
    }
    QFETCH(QString, expected);
    if (!expected.isEmpty()) {
        // line() only builds the text, so no stream is needed. Its first argument counts in
        // thousandths: 500 gives 50%.
        const ProgressBar bar(nullptr, false, label.toStdString());
        QCOMPARE(QString::fromStdString(bar.line(500, detail.toStdString(), columns)), expected);
    }
}

void TestProgressBar::redrawsOnResize()
{
    Terminal terminal(80);
    QVERIFY(terminal.isValid());
    ProgressBar bar(terminal.stream(), true, "engKJV2006eb");
    bar.update(0.5, "Revelation of John");
    QCOMPARE(widestLine(terminal.take()), 69);

    // Nothing changed: nothing is drawn.
    bar.update(0.5, "Revelation of John");
    QCOMPARE(terminal.take(), QByteArray());

    // The terminal tells its foreground process of a resize with SIGWINCH.
    terminal.resize(40);
    ::raise(SIGWINCH);
    // Progress and text are the same as before, so only the resize can cause this drawing.
    bar.update(0.5, "Revelation of John");
    const QByteArray redrawn = terminal.take();
    // The new line has 39 characters over an old one of 69; the erase sequence at the end clears
    // what would stick out.
    QCOMPARE(redrawn, QByteArray("\rengKJV2006eb [#####     ]  50% Revelati\x1b[K"));
}

void TestProgressBar::keepsOneWidth()
{
    // Short and long book titles in turn: the bar does not grow and shrink with them.
    const ProgressBar bar(nullptr, false, "engKJV2006eb");
    for (const int columns : {40, 60, 80}) {
        QSet<qsizetype> widths;
        for (const char* title : {"Job", "Revelation of John", "Ruth", "II Chronicles", ""}) {
            const QString line = QString::fromStdString(bar.line(500, title, columns));
            // The distance between the brackets stands for the bar width: 11 for a bar of 10
            // cells. One entry in the set means that all five titles gave the same width.
            widths << line.indexOf(QLatin1Char(']')) - line.indexOf(QLatin1Char('['));
        }
        QVERIFY2(widths.size() == 1, qPrintable(QString::number(columns)));
    }
}

void TestProgressBar::messageStartsOnItsOwnLine()
{
    Terminal terminal(80);
    QVERIFY(terminal.isValid());
    ProgressBar bar(terminal.stream(), true, "engKJV2006eb");
    std::ostringstream written;
    {
        // This needs a name: a temporary would be gone before the messages are written, and the
        // bar's line would not be ended for them.
        const BarMessages lineEnds(bar, written);
        bar.update(0.5, "Genesis");
        written << "lumenquill-import: interrupted; no file written\n";
        written << "second line\n"; // the bar's line is ended once
    }
    // The newline goes to the terminal and the messages go to their own stream; two messages still
    // give a single newline.
    QCOMPARE(terminal.take(),
             QByteArray("\rengKJV2006eb [###############               ]  50% Genesis\x1b[K\n"));
    QCOMPARE(written.str(), std::string("lumenquill-import: interrupted; no file written\nsecond line\n"));
    bar.finish(); // the line was ended already: no empty line
    QCOMPARE(terminal.take(), QByteArray());
}

QTEST_GUILESS_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
