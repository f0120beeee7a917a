// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "support/FailingBackend.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include <QtTest>

// The failing backend reaches every call the search and the book-list fill make on the store, and a
// failure at each lands on the line that made the call.

namespace {

using Call = FailingBackend::Call;
using Shape = Statement::Shape;

} // namespace

// Qt Test needs these types registered before they can be used in data columns. The macro has to
// stand at global scope, hence the full names and not the aliases above.
Q_DECLARE_METATYPE(FailingBackend::Call)
Q_DECLARE_METATYPE(std::optional<Statement::Shape>)

class TestStoreFaults : public QObject {
    Q_OBJECT
private slots:
    void failureLandsOnTheLineThatCalled_data();
    void failureLandsOnTheLineThatCalled();
    void countsFollowTheFilterAndReset();
    void bookListTakesBoundedInput_data();
    void bookListTakesBoundedInput();
    void storedQueryNotRebuiltFailsTheBookListAlone();
};

// Each row makes the nth call of one kind fail, on statements of one shape, and lists the lines
// expected to report it during start-up, search and unload. A row without a shape targets the
// store itself.
void TestStoreFaults::failureLandsOnTheLineThatCalled_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<std::optional<Shape>>("shape");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QList<int>>("startupLines"); // Form_Load's reports
    QTest::addColumn<int>("titles");              // entries in the book selector
    QTest::addColumn<QList<int>>("searchLines");  // Start Searching's reports, searching "the"
    QTest::addColumn<int>("results");             // result lines of that search (6 without faults)
    QTest::addColumn<QList<int>>("unloadLines");  // Form_QueryUnload's reports

    // Typed as optionals because the type of a value streamed into a row has to match its column's
    // type exactly.
    const std::optional<Shape> titles = Shape::BookTitleList;
    const std::optional<Shape> verses = Shape::VersesMatching;
    // One failure shows up three times: opening at 110, the book list at 138, and later the search
    // at 108, since there is still no open store.
    QTest::newRow("open") << Call::Open << std::optional<Shape>() << 1 << QList<int>{110, 138} << 0
                          << QList<int>{108} << 0 << QList<int>{};
    QTest::newRow("title list opens")
        << Call::OpenStatement << titles << 1 << QList<int>{138} << 0 << QList<int>{} << 6 << QList<int>{};
    QTest::newRow("title list, first test")
        << Call::AtEnd << titles << 1 << QList<int>{138} << 0 << QList<int>{} << 6 << QList<int>{};
    // The first title was already added when reading the second fails, so one entry remains.
    QTest::newRow("title list, second value")
        << Call::Value << titles << 2 << QList<int>{138} << 1 << QList<int>{} << 6 << QList<int>{};
    // Two titles are in the list by the time the second step fails.
    QTest::newRow("title list, second step")
        << Call::MoveNext << titles << 2 << QList<int>{138} << 2 << QList<int>{} << 6 << QList<int>{};
    // All three titles are listed before the close fails, and the failure is still reported.
    QTest::newRow("title list closes")
        << Call::CloseStatement << titles << 1 << QList<int>{138} << 3 << QList<int>{} << 6 << QList<int>{};
    QTest::newRow("search opens") << Call::OpenStatement << verses << 1 << QList<int>{} << 3
                                  << QList<int>{108} << 0 << QList<int>{};
    QTest::newRow("search, first test")
        << Call::AtEnd << verses << 1 << QList<int>{} << 3 << QList<int>{116} << 0 << QList<int>{};
    // The end is tested before each row, so two rows are already written when the third test
    // fails.
    QTest::newRow("search, third test")
        << Call::AtEnd << verses << 3 << QList<int>{} << 3 << QList<int>{116} << 2 << QList<int>{};
    // Four values are read per row, so the fifth is the first value of row two. A failed read
    // costs only that row and the search goes on, leaving 6 - 1 = 5 lines.
    QTest::newRow("search, second row's title")
        << Call::Value << verses << 5 << QList<int>{} << 3 << QList<int>{120} << 5 << QList<int>{};
    // The last value of the last row: 6 rows * 4 values = 24.
    QTest::newRow("search, last row's text")
        << Call::Value << verses << 24 << QList<int>{} << 3 << QList<int>{120} << 5 << QList<int>{};
    // Unlike a failed read, a failed step ends the search, so only the two rows written so far
    // remain.
    QTest::newRow("search, second step")
        << Call::MoveNext << verses << 2 << QList<int>{} << 3 << QList<int>{122} << 2 << QList<int>{};
    QTest::newRow("search closes") << Call::CloseStatement << verses << 1 << QList<int>{} << 3
                                   << QList<int>{124} << 6 << QList<int>{};
    QTest::newRow("store closes") << Call::CloseDatabase << std::optional<Shape>() << 1 << QList<int>{} << 3
                                  << QList<int>{} << 6 << QList<int>{100};
}

void TestStoreFaults::failureLandsOnTheLineThatCalled()
{
    QFETCH(Call, call);
    QFETCH(std::optional<Shape>, shape);
    QFETCH(int, nth);
    QFETCH(QList<int>, startupLines);
    QFETCH(int, titles);
    QFETCH(QList<int>, searchLines);
    QFETCH(int, results);
    QFETCH(QList<int>, unloadLines);

    auto backend = std::make_shared<FailingBackend>();
    // Armed before the window is built, because here the window runs Form_Load during
    // construction.
    backend->failAt(call, nth, shape);
    TestWindow window({.backend = backend});
    QCOMPARE(window.reportsOf("Form_Load"), startupLines);
    QCOMPARE(window.control<QComboBox>("cboBookTitle")->count(), titles);
    QCOMPARE(window.form.mousePointer(), 0);

    window.search(QStringLiteral("the"));
    QCOMPARE(window.reportsOf("PushButton1_Click"), searchLines);
    // Each result line ends in one line break, so counting the breaks counts the results.
    QCOMPARE(window.form.resultsText().count(QStringLiteral("\r\n")), results);
    // The closing message appears exactly once, wherever the search failed.
    QCOMPARE(window.fake.messages.prompts().count(QStringLiteral("Done.")), 1);

    window.form.Form_QueryUnload();
    QCOMPARE(window.reportsOf("Form_QueryUnload"), unloadLines);
    // The program ends once even if closing the store failed.
    QCOMPARE(window.fake.program.endCalls, 1);
}

void TestStoreFaults::countsFollowTheFilterAndReset()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bible.mdb");
    FixtureDatabase::writeSample(path);
    auto backend = std::make_shared<FailingBackend>();
    // Only the second step on a VersesInBook statement is to fail; the other record set has a
    // different shape.
    backend->failAt(Call::MoveNext, 2, Shape::VersesInBook, -1, QStringLiteral("disk I/O error"));
    ScriptureStore store(backend);
    store.Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    RecordSet all;
    all.Open(Statement::versesMatching(QStringLiteral("%")), store, 3, 1);
    for (int i = 0; i < 7; ++i)
        all.MoveNext(); // steps on another statement neither count nor fail
    RecordSet john;
    john.Open(Statement::versesInBook(QStringLiteral("John"), QStringLiteral("%")), store, 3, 1);
    john.MoveNext();
    try {
        john.MoveNext();
        QFAIL("the second step succeeded");
    } catch (const Failure& failure) {
        QCOMPARE(failure.description(), QStringLiteral("disk I/O error"));
    }
    // The failed step leaves the record set at its end. The sample has more than two such verses,
    // as the last check of this test shows, so this does not come from running out of rows.
    QVERIFY(john.Eof());
    // Without a shape the steps of all statements count, the failed one included: 7 + 2 = 9.
    QCOMPARE(backend->calls(Call::MoveNext), 9);
    QCOMPARE(backend->calls(Call::MoveNext, Shape::VersesInBook), 2);
    // Clears the counts and the armed failure alike, so the same two steps succeed below.
    backend->reset();
    QCOMPARE(backend->calls(Call::MoveNext), 0);
    RecordSet again;
    again.Open(Statement::versesInBook(QStringLiteral("John"), QStringLiteral("%")), store, 3, 1);
    again.MoveNext();
    again.MoveNext();
    QVERIFY(!again.Eof());
}

void TestStoreFaults::bookListTakesBoundedInput_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("titles");
    QTest::addColumn<QString>("failure"); // a part of the report for line 138, or empty for none
    // %1 takes the condition that ends the recursion; an empty argument leaves a query that yields
    // rows without end.
    const QString counting = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n%1) ";
    // Exactly at the limit: 1,000 titles are accepted without a report. One more keeps the first
    // 1,000 and reports the excess.
    QTest::newRow("1,000 titles") << counting.arg(" WHERE i < 1000") + "SELECT 'Book ' || i FROM n" << 1000
                                  << "";
    QTest::newRow("1,001 titles") << counting.arg(" WHERE i < 1001") + "SELECT 'Book ' || i FROM n" << 1000
                                  << "more than 1000 book titles";
    // Rows arrive one at a time here, so the limit on titles is enough to stop the endless query.
    QTest::newRow("titles without end")
        << counting.arg("") + "SELECT 'Book ' || i FROM n" << 1000 << "more than 1000 book titles";
    // Sorting needs every row before it can deliver the first, so the limit on titles never comes
    // into play. A separate limit on the work has to stop the query, and no title is listed.
    QTest::newRow("titles without end, sorted")
        << counting.arg("") + "SELECT 'Book ' || i FROM n ORDER BY i DESC" << 0 << "takes too long";
    // The other side of the work limit: a long query that does end must still deliver its single
    // title.
    QTest::newRow("11.4 million engine steps that end")
        << counting.arg(" WHERE i < 600000") + "SELECT 'Book ' || max(i) FROM n" << 1 << "";
    QTest::newRow("a title of 1,000 characters")
        << "SELECT 'Ruth' UNION ALL SELECT printf('%.1000c', 'x')" << 2 << "";
    // The title that is too long stops the fill, so "Ruth" stays and "John" is never reached.
    QTest::newRow("a title of 1,001 characters")
        << "SELECT 'Ruth' UNION ALL SELECT printf('%.1001c', 'x') UNION ALL SELECT 'John'" << 1
        << "a book title of 1001 characters";
    // In UTF-8 this title takes 2,000 bytes yet is accepted: the limit counts characters, not
    // bytes.
    QTest::newRow("a title of 1,000 letters of two bytes")
        << "SELECT 'Ruth' UNION ALL SELECT replace(printf('%.1000c', 'x'), 'x', 'é')" << 2 << "";
}

void TestStoreFaults::bookListTakesBoundedInput()
{
    QFETCH(QString, view);
    QFETCH(int, titles);
    QFETCH(QString, failure);
    TestWindow window({.database = [&](const QString& path) {
        FixtureDatabase::writeSample(path);
        // Only the view behind the book list is replaced; the sample's verses stay, so the search
        // at the end still has its text to find.
        FixtureDatabase::execute(
            path, QStringLiteral("DROP VIEW qryBooktitles; CREATE VIEW qryBooktitles AS ") + view);
    }});
    QCOMPARE(window.control<QComboBox>("cboBookTitle")->count(), titles);
    QCOMPARE(window.reportsOf("Form_Load"), failure.isEmpty() ? QList<int>{} : QList<int>{138});
    if (!failure.isEmpty())
        QVERIFY2(window.fake.messages.shown.front().prompt.contains(failure),
                 qPrintable(window.fake.messages.shown.front().prompt));
    // Whole-Bible searches work all the same.
    window.search(QStringLiteral("wept"));
    QCOMPARE(window.form.resultsText(), QStringLiteral("John 11:35 Jesus wept.\r\n"));
}

void TestStoreFaults::storedQueryNotRebuiltFailsTheBookListAlone()
{
#ifndef LUMENQUILL_HAVE_JET
    QSKIP("this build reads no Jet files");
#else
    // small-ordered.mdb with its query ordered by Books#Ordinal, which Jet reads as the start of a date.
    QFile fixture(QFINDTESTDATA("../fixtures/jet/small-ordered.mdb"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    // Both strings have the same length, so replacing one with the other moves nothing else in the
    // file.
    const QString from = QStringLiteral("Books.Ordinal");
    const QString to = QStringLiteral("Books#Ordinal");
    // The query's text is stored as UTF-16, two bytes per character, so the 13 characters are
    // matched as 26 bytes.
    bytes.replace(QByteArray(reinterpret_cast<const char*>(from.utf16()), from.size() * 2),
                  QByteArray(reinterpret_cast<const char*>(to.utf16()), to.size() * 2));
    TestWindow window({.database = [&](const QString& path) { writeFile(path, bytes); }});
    QCOMPARE(window.reportsOf("Form_Load"), QList<int>{138});
    QVERIFY2(window.fake.messages.shown.front().prompt.contains(QStringLiteral(
                 "the stored query qryBooktitles cannot be rebuilt: ORDER BY \"Books#Ordinal\"")),
             qPrintable(window.fake.messages.shown.front().prompt));
    QCOMPARE(window.control<QComboBox>("cboBookTitle")->count(), 0);
    window.search(QStringLiteral("wept"));
    // The search does not go through the stored query, so it runs without a report and finds its
    // verse.
    QCOMPARE(window.reportsOf("PushButton1_Click"), QList<int>{});
    QCOMPARE(window.form.resultsText(), QStringLiteral("John 11:35 Jesus wept.\r\n"));
#endif
}

QTEST_MAIN(TestStoreFaults)
#include "tst_storefaults.moc"
