// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/FaultPlan.h"
#include "support/TestWindow.h"

#include <QtTest>

// Every numbered line of Start Searching and Clear Search made to fail in turn: the reports that follow,
// in order, and what the lines after the failing one still do.

namespace {

using Op = FaultPlan::Op;
using Shape = Statement::Shape;

// Put into Text1 before each run, so that a text left alone can be told from one that was emptied
// or replaced.
const QString earlier = QStringLiteral("earlier\r\n");
const QString injected = QStringLiteral(": Injected failure");
const QString done = QStringLiteral("Done.");

// Builds the expected log entry for a fault with the default message: report(108) is "report 108:
// Injected failure".
QString report(int line)
{
    return QStringLiteral("report ") + QString::number(line) + injected;
}

} // namespace

// Makes QList<Fault> usable as the type of a test data column, as Qt derives the list's metatype
// from its element's. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Fault)

class TestSearchFaults : public QObject {
    Q_OBJECT
private slots:
    void startSearching_data();
    void startSearching();
    void clearSearch_data();
    void clearSearch();
};

// The number at the start of a row name is the handler line made to fail. After a report the
// handler goes on with the next line, except after 130 and 134, which end it. A failing If test
// counts as true, so its branch is entered; a failing end test ends the loop.
void TestSearchFaults::startSearching_data()
{
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<QString>("text");       // typed into Text2
    QTest::addColumn<int>("book");           // -1: "Search entire Bible"; else the book selected
    QTest::addColumn<QStringList>("log");    // the boxes shown, in order
    QTest::addColumn<QList<int>>("pointer"); // the pointer settings made
    QTest::addColumn<int>("lines");          // result lines in Text1; -1: the earlier text kept
    QTest::addColumn<int>("closes");         // result closes tried before the last box
    QTest::addColumn<int>("focus");          // times Text2 was given the focus

    const QList<int> both{11, 0};
    const QString the = QStringLiteral("the");
    const QString blank = QStringLiteral("   ");
    const int john = 2; // "the" is in 6 verses, 2 of them in John
    const QString noObject = QStringLiteral("report 108: Object variable or With block variable not set");

    QTest::newRow("none") << QList<Fault>{} << the << -1 << QStringList{done} << both << 6 << 1 << 0;
    // A blank text takes the other branch: no pointer setting, no result to close, Text1 untouched
    // and one request for the focus.
    QTest::newRow("none, blank text")
        << QList<Fault>{} << blank << -1 << QStringList{QStringLiteral("Enter word to search.")}
        << QList<int>{} << -1 << 0 << 1;
    QTest::newRow("100 result set not made, 108 cannot open it")
        << QList<Fault>{{.op = Op::NewRecordSet}} << the << -1 << QStringList{report(100), noObject, done}
        << both << 0 << 0 << 0;
    QTest::newRow("102 text test fails: the search runs")
        << QList<Fault>{{.op = Op::ReadText2}} << the << -1 << QStringList{report(102), done} << both << 6
        << 1 << 0;
    // With the test failing, three spaces are searched for like a word. The result opens and is
    // closed once, but no verse matches, so Text1 ends up empty.
    QTest::newRow("102 text test fails on a blank text: the search runs")
        << QList<Fault>{{.op = Op::ReadText2}} << blank << -1 << QStringList{report(102), done} << both << 0
        << 1 << 0;
    QTest::newRow("104 hourglass") << QList<Fault>{{.op = Op::SetPointer}} << the << -1
                                   << QStringList{report(104), done} << QList<int>{0} << 6 << 1 << 0;
    QTest::newRow("106 scope test fails: the entire Bible is searched")
        << QList<Fault>{{.op = Op::ReadOption1}} << the << -1 << QStringList{report(106), done} << both << 6
        << 1 << 0;
    // John is selected, which would give 2 lines; the 6 lines show that the failed test led into
    // the branch for the entire Bible.
    QTest::newRow("106 scope test fails within a book: the entire Bible is searched")
        << QList<Fault>{{.op = Op::ReadOption1}} << the << john << QStringList{report(106), done} << both << 6
        << 1 << 0;
    // The shape limits the fault to the statement of this search, so other statements open as
    // usual. A result that did not open has no rows and is not closed, hence 0 and 0.
    QTest::newRow("108 search opens")
        << QList<Fault>{{.op = Op::OpenStatement, .shape = Shape::VersesMatching}} << the << -1
        << QStringList{report(108), done} << both << 0 << 0 << 0;
    QTest::newRow("108 search text unreadable") << QList<Fault>{{.op = Op::ReadText2, .nth = 2}} << the << -1
                                                << QStringList{report(108), done} << both << 0 << 0 << 0;
    QTest::newRow("110 book test fails: the book is searched")
        << QList<Fault>{{.op = Op::ReadOption2}} << the << john << QStringList{report(110), done} << both << 2
        << 1 << 0;
    QTest::newRow("112 book search opens")
        << QList<Fault>{{.op = Op::OpenStatement, .shape = Shape::VersesInBook}} << the << john
        << QStringList{report(112), done} << both << 0 << 0 << 0;
    QTest::newRow("112 selector unreadable") << QList<Fault>{{.op = Op::ReadBookSelector}} << the << john
                                             << QStringList{report(112), done} << both << 0 << 0 << 0;
    // This fault is placed by line instead of by operation. The 6 lines show that the search
    // result is complete and has nothing left over in it.
    QTest::newRow("114 emptying the collected text")
        << QList<Fault>{{.line = 114}} << the << -1 << QStringList{report(114), done} << both << 6 << 1 << 0;
    QTest::newRow("116 first end test") << QList<Fault>{{.op = Op::AtEnd}} << the << -1
                                        << QStringList{report(116), done} << both << 0 << 1 << 0;
    // The end test runs before each row. Tests 1 and 2 let two rows through and the third ends the
    // loop, so 2 lines remain.
    QTest::newRow("116 third end test") << QList<Fault>{{.op = Op::AtEnd, .nth = 3}} << the << -1
                                        << QStringList{report(116), done} << both << 2 << 1 << 0;
    // The row is read all the same after the failed pass, so no line is missing.
    QTest::newRow("118 event pass") << QList<Fault>{{.op = Op::EventPass, .nth = 2}} << the << -1
                                    << QStringList{report(118), done} << both << 6 << 1 << 0;
    // The line for a row is added as a whole or not at all: one unreadable value costs the row,
    // leaving 5 of 6, and the walk moves on.
    QTest::newRow("120 a value of the first row")
        << QList<Fault>{{.op = Op::FieldValue, .nth = 3}} << the << -1 << QStringList{report(120), done}
        << both << 5 << 1 << 0;
    // Two reports and 4 lines: the faults fall in different rows. The count runs on across rows,
    // and the first row stops at its first read, so the eighth read belongs to a later one.
    QTest::newRow("120 two rows") << QList<Fault>{{.op = Op::FieldValue, .nth = 1},
                                                  {.op = Op::FieldValue, .nth = 8}}
                                  << the << -1 << QStringList{report(120), report(120), done} << both << 4
                                  << 1 << 0;
    // The second step leads from row 2 to row 3. Both rows before it are already collected, and
    // the walk ends there.
    QTest::newRow("122 second step") << QList<Fault>{{.op = Op::MoveNext, .nth = 2}} << the << -1
                                     << QStringList{report(122), done} << both << 2 << 1 << 0;
    QTest::newRow("124 state test fails: the result is closed")
        << QList<Fault>{{.op = Op::ResultState}} << the << -1 << QStringList{report(124), done} << both << 6
        << 1 << 0;
    QTest::newRow("124 state test and close fail")
        << QList<Fault>{{.op = Op::ResultState}, {.op = Op::CloseStatement}} << the << -1
        << QStringList{report(124), report(124), done} << both << 6 << 1 << 0;
    QTest::newRow("124 close") << QList<Fault>{{.op = Op::CloseStatement}} << the << -1
                               << QStringList{report(124), done} << both << 6 << 1 << 0;
    QTest::newRow("126 Text1") << QList<Fault>{{.op = Op::SetText1}} << the << -1
                               << QStringList{report(126), done} << both << -1 << 1 << 0;
    QTest::newRow("128 pointer back") << QList<Fault>{{.op = Op::SetPointer, .nth = 2}} << the << -1
                                      << QStringList{report(128), done} << QList<int>{11} << 6 << 1 << 0;
    QTest::newRow("130 Done. ends the procedure") << QList<Fault>{{.op = Op::ShowMessage}} << the << -1
                                                  << QStringList{report(130)} << both << 6 << 1 << 0;
    QTest::newRow("132 prompt") << QList<Fault>{{.op = Op::ShowMessage}} << blank << -1
                                << QStringList{report(132)} << QList<int>{} << -1 << 0 << 1;
    QTest::newRow("134 focus ends the procedure")
        << QList<Fault>{{.op = Op::FocusText2}} << blank << -1
        << QStringList{QStringLiteral("Enter word to search."), report(134)} << QList<int>{} << -1 << 0 << 0;
}

void TestSearchFaults::startSearching()
{
    QFETCH(QList<Fault>, faults);
    QFETCH(QString, text);
    QFETCH(int, book);
    QFETCH(QStringList, log);
    QFETCH(QList<int>, pointer);
    QFETCH(int, lines);
    QFETCH(int, closes);
    QFETCH(int, focus);

    FaultyWindow window;
    window.form.setResultsText(earlier);
    window.text2()->setText(text);
    if (book >= 0) {
        window.control<QRadioButton>("Option2")->setChecked(true);
        window.control<QComboBox>("cboBookTitle")->setCurrentIndex(book);
    }
    // Closes made while the window was being set up are subtracted later, leaving those of the
    // search.
    const int closesBefore = window.fake.faults.calls(Op::CloseStatement);
    int closesAtLastBox = 0; // the result set closes itself when it goes; only line 124 counts
    // Runs for each box and overwrites the value, so what remains is the count at the last one.
    window.fake.messages.onShow = [&](const ShownMessage&) {
        closesAtLastBox = window.fake.faults.calls(Op::CloseStatement) - closesBefore;
    };
    // The faults go in after the boxes and the selection are set, so the preparation can neither
    // trigger them nor use up their counts.
    for (const Fault& fault : faults)
        inject(window.fake.faults, fault);

    window.form.PushButton1_Click();

    QCOMPARE(window.reportLog("PushButton1_Click"), log);
    QCOMPARE(window.form.pointerSettings, pointer);
    // The pointer must show the last setting made. For an empty list the index is -1, and value()
    // then returns the default 0.
    QCOMPARE(window.form.mousePointer(), pointer.value(pointer.size() - 1, 0));
    // Keeping the earlier text and ending with an empty one are different outcomes, so -1 is
    // compared with the text itself and 0 with the number of line breaks.
    if (lines < 0)
        QCOMPARE(window.form.resultsText(), earlier);
    else
        QCOMPARE(window.form.resultsText().count(QStringLiteral("\r\n")), lines);
    QCOMPARE(closesAtLastBox, closes);
    QCOMPARE(window.form.focusRequests, focus);
}

void TestSearchFaults::clearSearch_data()
{
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");

    const QString wept = QStringLiteral("wept");
    QTest::newRow("none") << QList<Fault>{} << QStringList{} << QString() << QString();
    QTest::newRow("100 Text1: Text2 is emptied all the same")
        << QList<Fault>{{.op = Op::SetText1}} << QStringList{report(100)} << earlier << QString();
    QTest::newRow("102 Text2") << QList<Fault>{{.op = Op::SetText2}} << QStringList{report(102)} << QString()
                               << wept;
    QTest::newRow("100 and 102") << QList<Fault>{{.op = Op::SetText1}, {.op = Op::SetText2}}
                                 << QStringList{report(100), report(102)} << earlier << wept;
}

void TestSearchFaults::clearSearch()
{
    QFETCH(QList<Fault>, faults);
    QFETCH(QStringList, log);
    QFETCH(QString, text1);
    QFETCH(QString, text2);

    FaultyWindow window;
    window.form.setResultsText(earlier);
    window.text2()->setText(QStringLiteral("wept"));
    window.form.setMousePointer(99);
    // Setting the marker value 99 was itself recorded, so the list is emptied here. An entry found
    // after the click can then only come from the handler.
    window.form.pointerSettings.clear();
    for (const Fault& fault : faults)
        inject(window.fake.faults, fault);

    window.form.PushButton9_Click();

    QCOMPARE(window.reportLog("PushButton9_Click"), log);
    QCOMPARE(window.form.resultsText(), text1);
    QCOMPARE(window.text2()->text(), text2);
    QVERIFY(window.form.pointerSettings.isEmpty());
    QCOMPARE(window.form.mousePointer(), 99);
}

QTEST_MAIN(TestSearchFaults)
#include "tst_searchfaults.moc"
