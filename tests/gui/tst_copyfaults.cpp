// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/FaultPlan.h"
#include "support/TestWindow.h"

#include <QtTest>

// Every numbered line of Copy Results To Clipboard made to fail in turn, and the clipboard refusing
// its tries: the reports that follow, in order, and what the clipboard holds afterwards.

namespace {

using Op = FaultPlan::Op;

// The closing CR LF counts too: the copy is compared whole, so a trimmed line end fails the rows
// that expect this text.
const QString results = QStringLiteral("John 11:35 Jesus wept.\r\n");
const QString confirmation =
    QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area where "
                   "you normally type and press Ctrl+V to paste the clipboard.");

// The text of the box for a numbered line that failed: report(106) gives "report 106: Injected
// failure".
QString report(int line)
{
    return QStringLiteral("report ") + QString::number(line) + QStringLiteral(": Injected failure");
}

} // namespace

// Makes Fault usable in a test data column; the macro has to stand at global scope, so it follows
// the closed namespace.
Q_DECLARE_METATYPE(Fault)

class TestCopyFaults : public QObject {
    Q_OBJECT
private slots:
    void copyResults_data();
    void copyResults();
};

// A row with faults is named after the lines they hit. A line that fails outright is reported and
// the run goes on to the next one, while refused tries bring no report, even when the tries run
// out.
void TestCopyFaults::copyResults_data()
{
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<QStringList>("log");                // the boxes shown, in order
    QTest::addColumn<std::optional<QString>>("content"); // the clipboard afterwards (none: emptied)
    // Refused tries count as well; 0 means the line failed before its first try.
    QTest::addColumn<int>("clearTries");
    QTest::addColumn<int>("setTries");

    const std::optional<QString> copied = results;
    const std::optional<QString> emptied;
    const std::optional<QString> earlier = QStringLiteral("earlier content");

    QTest::newRow("none") << QList<Fault>{} << QStringList{confirmation} << copied << 1 << 1;
    // The clear is never tried, yet the set that follows still replaces the earlier content.
    QTest::newRow("106 clipboard unreachable") << QList<Fault>{{.op = Op::ReachClipboard}}
                                               << QStringList{report(106), confirmation} << copied << 0 << 1;
    // A count of -1 refuses without end, so the line gives up after 1000 tries.
    QTest::newRow("106 every clear refused: no report")
        << QList<Fault>{{.op = Op::ClearClipboard, .count = -1}} << QStringList{confirmation} << copied
        << 1000 << 1;
    QTest::newRow("108 Text1 unreadable")
        << QList<Fault>{{.op = Op::ReadText1}} << QStringList{report(108), confirmation} << emptied << 1 << 0;
    // The first reach is the clear's and succeeds; the second is the set's, so the clipboard is
    // left emptied.
    QTest::newRow("108 clipboard unreachable") << QList<Fault>{{.op = Op::ReachClipboard, .nth = 2}}
                                               << QStringList{report(108), confirmation} << emptied << 1 << 0;
    // Three refusals and the try that gets through make 4.
    QTest::newRow("108 three sets refused") << QList<Fault>{{.op = Op::SetClipboard, .count = 3}}
                                            << QStringList{confirmation} << copied << 1 << 4;
    QTest::newRow("108 every set refused: no report") << QList<Fault>{{.op = Op::SetClipboard, .count = -1}}
                                                      << QStringList{confirmation} << emptied << 1 << 1000;
    QTest::newRow("106 and 108 every try refused: the earlier content stays")
        << QList<Fault>{{.op = Op::ClearClipboard, .count = -1}, {.op = Op::SetClipboard, .count = -1}}
        << QStringList{confirmation} << earlier << 1000 << 1000;
    QTest::newRow("110 confirmation")
        << QList<Fault>{{.op = Op::ShowMessage}} << QStringList{report(110)} << copied << 1 << 1;
    // The report for 106 is the first box shown, so the confirmation is the second.
    QTest::newRow("106 and 110") << QList<Fault>{{.op = Op::ReachClipboard},
                                                 {.op = Op::ShowMessage, .nth = 2}}
                                 << QStringList{report(106), report(110)} << copied << 0 << 1;
}

void TestCopyFaults::copyResults()
{
    QFETCH(QList<Fault>, faults);
    QFETCH(QStringList, log);
    QFETCH(std::optional<QString>, content);
    QFETCH(int, clearTries);
    QFETCH(int, setTries);

    FaultyWindow window;
    // Set before the faults go in, so that this step cannot use one up.
    window.form.setResultsText(results);
    for (const Fault& fault : faults)
        inject(window.fake.faults, fault);

    window.form.PushButton18_Click();

    QCOMPARE(window.reportLog("PushButton18_Click"), log);
    QCOMPARE(window.fake.clipboard.content, content);
    QCOMPARE(window.fake.clipboard.clearTries, clearTries);
    QCOMPARE(window.fake.clipboard.setTries, setTries);
    // The mouse pointer is left alone in every row, failing or not.
    QVERIFY(window.form.pointerSettings.isEmpty());
}

QTEST_MAIN(TestCopyFaults)
#include "tst_copyfaults.moc"
