// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/FaultPlan.h"
#include "support/TestWindow.h"

#include <QComboBox>
#include <QtTest>

// Every step of the book-list fill made to fail in turn: start-up reports it under line 138 and ends,
// the window keeps what the fill had done, and the pointer is back to the default.

namespace {

using Op = FaultPlan::Op;
using Shape = Statement::Shape;

// Gives the exact log line an injected fault should leave: report(138) is "report 138: Injected
// failure".
QString report(int line)
{
    return QStringLiteral("report ") + QString::number(line) + QStringLiteral(": Injected failure");
}

} // namespace

// The macro specialises a Qt template, so it stands at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Fault)

class TestFillFaults : public QObject {
    Q_OBJECT
private slots:
    void fillBookList_data();
    void fillBookList();
};

// Each row pairs the faults with what must be left behind, so the titles, selection and pointer
// settings together show how far the fill got. Values are streamed in the order and with the types
// of the columns.
void TestFillFaults::fillBookList_data()
{
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<QStringList>("log");    // Form_Load's boxes, in order
    QTest::addColumn<QStringList>("titles"); // the selector's entries
    QTest::addColumn<int>("selected");       // its selected position
    QTest::addColumn<QList<int>>("pointer"); // the pointer settings made

    const QStringList all{QStringLiteral("Genesis"), QStringLiteral("Exodus"), QStringLiteral("John")};
    const QList<int> both{11, 0};
    const std::optional<Shape> titles = Shape::BookTitleList;

    QTest::newRow("none") << QList<Fault>{} << QStringList{} << all << 0 << both;
    // Fails before the pointer is touched, so no setting is recorded.
    QTest::newRow("1 result set not made") << QList<Fault>{{.op = Op::NewRecordSet}}
                                           << QStringList{report(138)} << QStringList{} << -1 << QList<int>{};
    // A setting that fails is not recorded either, hence the empty list.
    QTest::newRow("2 hourglass") << QList<Fault>{{.op = Op::SetPointer}} << QStringList{report(138)}
                                 << QStringList{} << -1 << QList<int>{};
    // The hourglass was already on, so the failed fill must still put the pointer back: 11, then
    // 0.
    QTest::newRow("3 title list opens") << QList<Fault>{{.op = Op::OpenStatement, .shape = titles}}
                                        << QStringList{report(138)} << QStringList{} << -1 << both;
    // Two reports: start-up goes on after the failed open at 110, and the fill then fails on the
    // closed store.
    QTest::newRow("3 store never opened")
        << QList<Fault>{{.op = Op::StoreOpen}}
        << QStringList{report(110),
                       QStringLiteral("report 138: Operation is not allowed when the object is closed.")}
        << QStringList{} << -1 << both;
    QTest::newRow("5 first end test") << QList<Fault>{{.op = Op::AtEnd, .shape = titles}}
                                      << QStringList{report(138)} << QStringList{} << -1 << both;
    // With nth = 2 the first title is read and added, and the second read fails: only Genesis
    // remains.
    QTest::newRow("5 second title") << QList<Fault>{{.op = Op::FieldValue, .nth = 2, .shape = titles}}
                                    << QStringList{report(138)} << all.mid(0, 1) << -1 << both;
    // The second title is added before the step past it fails, so Genesis and Exodus remain.
    QTest::newRow("5 second step") << QList<Fault>{{.op = Op::MoveNext, .nth = 2, .shape = titles}}
                                   << QStringList{report(138)} << all.mid(0, 2) << -1 << both;
    // All titles are in but none is selected, because the selection is made only after the close.
    QTest::newRow("6 state test") << QList<Fault>{{.op = Op::ResultState}} << QStringList{report(138)} << all
                                  << -1 << both;
    QTest::newRow("6 close") << QList<Fault>{{.op = Op::CloseStatement, .shape = titles}}
                             << QStringList{report(138)} << all << -1 << both;
    // The first setting (11) succeeds and the second fails. Position 0 is already selected by
    // then.
    QTest::newRow("8 pointer back: the hourglass stays")
        << QList<Fault>{{.op = Op::SetPointer, .nth = 2}} << QStringList{report(138)} << all << 0
        << QList<int>{11};
    // The failure while restoring the pointer adds no second report.
    QTest::newRow("3 title list opens, and the pointer back after it fails")
        << QList<Fault>{{.op = Op::OpenStatement, .shape = titles}, {.op = Op::SetPointer, .nth = 2}}
        << QStringList{report(138)} << QStringList{} << -1 << QList<int>{11};
}

void TestFillFaults::fillBookList()
{
    QFETCH(QList<Fault>, faults);
    QFETCH(QStringList, log);
    QFETCH(QStringList, titles);
    QFETCH(int, selected);
    QFETCH(QList<int>, pointer);

    // Loading is held back so that the faults are in place before Form_Load runs below.
    TestWindow<FaultyForm1> window({.load = false});
    for (const Fault& fault : faults)
        inject(window.fake.faults, fault);

    window.form.Form_Load();

    QCOMPARE(window.reportLog("Form_Load"), log);
    QCOMPARE(window.bookTitles(), titles);
    // A combo box with nothing selected has index -1.
    QCOMPARE(window.control<QComboBox>("cboBookTitle")->currentIndex(), selected);
    QCOMPARE(window.form.pointerSettings, pointer);
    // The last setting made is the one in force. For an empty list the index is -1, out of range,
    // so value() falls back to 0.
    QCOMPARE(window.form.mousePointer(), pointer.value(pointer.size() - 1, 0));
    QVERIFY(!window.fake.program.ended()); // start-up ends at 138 and the window is shown
}

QTEST_MAIN(TestFillFaults)
#include "tst_fillfaults.moc"
