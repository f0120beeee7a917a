// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// The real event pump (QtEventPump) in a long walk: the window's own events are handled while the
// walk runs, not only once at its start or after it.

#include "platform/widgets/QtServices.h"
#include "support/TestWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <thread>

namespace {

// Counts the event passes of a walk: each pass handles the pass event posted by the pass before and
// posts the next. The pass numbered clickAtPass posts a click on a button, which only a later pass can
// handle.
class PassCounter : public QObject {
public:
    PassCounter(QAbstractButton& button, int clickAtPass) : m_button(button), m_clickAtPass(clickAtPass)
    {
        QCoreApplication::postEvent(this, new QEvent(countPass));
    }
    void stop() { m_stopped = true; }
    int passes() const { return m_passes; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == countPass && !m_stopped) {
            if (++m_passes == m_clickAtPass)
                QCoreApplication::postEvent(this, new QEvent(click));
            QCoreApplication::postEvent(this, new QEvent(countPass));
            return true;
        }
        if (event->type() == click) {
            m_button.click();
            return true;
        }
        return QObject::event(event);
    }

private:
    static constexpr QEvent::Type countPass = QEvent::Type(QEvent::User + 1);
    static constexpr QEvent::Type click = QEvent::Type(QEvent::User + 2);
    QAbstractButton& m_button;
    int m_clickAtPass;
    int m_passes = 0;
    bool m_stopped = false;
};

} // namespace

class TestEventPump : public QObject {
    Q_OBJECT
private slots:
    void clearSearchClickedDuringALongWalkRunsBeforeItEnds_data();
    void clearSearchClickedDuringALongWalkRunsBeforeItEnds();
    void clockIsReadEverySoManyShortRowsAndAtEverySlowOne();
};

void TestEventPump::clearSearchClickedDuringALongWalkRunsBeforeItEnds_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("queuedAtPass"); // the pass that queues the click, from 1
    QTest::newRow("clicked at the first pass") << 200000 << 1;
    QTest::newRow("clicked at the third pass") << 200000 << 3;
}

void TestEventPump::clearSearchClickedDuringALongWalkRunsBeforeItEnds()
{
    QFETCH(int, rows);
    QFETCH(int, queuedAtPass);
    QtEventPump pump;
    TestWindow window({.database =
                           [&](const QString& path) {
                               FixtureDatabase::write(path, {QStringLiteral("Ruth")}, {});
                               FixtureDatabase::execute(
                                   path,
                                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                                                  "FROM n WHERE i + 1 < %1) INSERT INTO BibleTable SELECT "
                                                  "'Ruth', i / 1000 + 1, i % 1000 + 1, 'word ' || i FROM n")
                                       .arg(rows));
                           },
                       .events = &pump});
    Form1& form = window.form;
    FakePlatform& fake = window.fake;
    QVERIFY(!form.programEnded());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* text2 = window.text2();
    auto* clear = window.control<QPushButton>(QStringLiteral("PushButton9"));
    text2->setText(QStringLiteral("word"));
    fake.messages.shown.clear();

    PassCounter counter(*clear, queuedAtPass);
    QString searchTextAtDone = QStringLiteral("not shown");
    fake.messages.onShow = [&](const ShownMessage& message) {
        if (message.prompt == QLatin1String("Done.")) {
            counter.stop();
            searchTextAtDone = text2->text();
        }
    };

    form.PushButton1_Click();

    QCOMPARE(fake.messages.prompts(), QStringList{QStringLiteral("Done.")});
    // Clear Search emptied Text2 during the walk; the walk went on and filled Text1 at its end.
    QCOMPARE(searchTextAtDone, QString());
    QVERIFY2(counter.passes() > queuedAtPass, qPrintable(QStringLiteral("%1 passes").arg(counter.passes())));
    const QString results = form.resultsText();
    QCOMPARE(results.count(QStringLiteral("\r\n")), rows);
    QVERIFY(results.startsWith(QStringLiteral("Ruth 1:1 word 0\r\nRuth 1:2 word 1\r\n")));
}

void TestEventPump::clockIsReadEverySoManyShortRowsAndAtEverySlowOne()
{
    QtEventPump pump;
    pump.processEvents();
    // Rows that take no time: the looks at the clock grow apart up to the most rows between two.
    for (int row = 0; row < 100000 && pump.rowsPerLook() < QtEventPump::maxRowsPerLook; ++row)
        pump.processEventsBetweenRows();
    QCOMPARE(pump.rowsPerLook(), QtEventPump::maxRowsPerLook);
    // Rows that each take longer than the interval: the next look finds it, and from then on the clock
    // is read at every row.
    for (int row = 0; row < QtEventPump::maxRowsPerLook + 1; ++row) {
        std::this_thread::sleep_for(QtEventPump::passInterval);
        pump.processEventsBetweenRows();
    }
    QCOMPARE(pump.rowsPerLook(), 1);
}

QTEST_MAIN(TestEventPump)
#include "tst_eventpump.moc"
