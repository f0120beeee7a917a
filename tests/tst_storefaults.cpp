/*
 * Makes one chosen call to the store fail and checks where the form reports it and how much of its
 * work survives. Each data row arms a FailingBackend, then drives Form1 through load, one search
 * and unload, and compares the line numbers in the error messages with the titles and results that
 * were kept. The backend must be armed and handed to the form before Form_Load, which already
 * opens the store. The second test uses RecordSet directly to check the backend's own counting, on
 * which the row numbers depend.
 */
#include "common/Failure.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "support/FailingBackend.h"
#include "support/SearchWindow.h"

#include <QtTest>

// The failing backend reaches every call the search and the book-list fill make on the store, and a
// failure at each lands on the line that made the call.

namespace {

using Call = FailingBackend::Call;
using Shape = Statement::Shape;

// Picks the error messages of one procedure, in the order shown, and reads the number between "at
// line " and the next carriage return. The blank after the procedure's name keeps a longer name
// with the same beginning from matching.
QList<int> reportedLines(const RecordingMessageBox& box, const QString& procedure)
{
    QList<int> lines;
    for (const ShownMessage& m : box.shown) {
        if (m.title == std::optional<QString>(QStringLiteral("Application Error")) &&
            m.prompt.contains(QStringLiteral(".Form1.") + procedure + QLatin1Char(' ')))
            lines << m.prompt.section(QStringLiteral("at line "), 1).section('\r', 0, 0).toInt();
    }
    return lines;
}

} // namespace

// QFETCH and addColumn carry values as QVariant, which needs these types declared. The macro has
// to stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(FailingBackend::Call)
Q_DECLARE_METATYPE(std::optional<Statement::Shape>)

class TestStoreFaults : public QObject {
    Q_OBJECT
private slots:
    void failureLandsOnTheLineThatCalled_data();
    void failureLandsOnTheLineThatCalled();
    void countsFollowTheFilterAndReset();
};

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

    const std::optional<Shape> titles = Shape::BookTitleList;
    const std::optional<Shape> verses = Shape::VersesMatching;
    // The failed open is reported at 110, then the book list fails at 138 for want of a store. The
    // later search fails too, at 108. The shape is empty because an open belongs to no statement.
    QTest::newRow("open") << Call::Open << std::optional<Shape>() << 1 << QList<int>{110, 138} << 0
                          << QList<int>{108} << 0 << QList<int>{};
    QTest::newRow("title list opens")
        << Call::OpenStatement << titles << 1 << QList<int>{138} << 0 << QList<int>{} << 6 << QList<int>{};
    QTest::newRow("title list, first test")
        << Call::AtEnd << titles << 1 << QList<int>{138} << 0 << QList<int>{} << 6 << QList<int>{};
    // The count takes in only calls of the given kind and shape. The second value fails, so one
    // title is already in the selector and the filling ends there.
    QTest::newRow("title list, second value")
        << Call::Value << titles << 2 << QList<int>{138} << 1 << QList<int>{} << 6 << QList<int>{};
    QTest::newRow("title list, second step")
        << Call::MoveNext << titles << 2 << QList<int>{138} << 2 << QList<int>{} << 6 << QList<int>{};
    // The close comes after the last row, so all three titles are in; only the report shows the
    // failure.
    QTest::newRow("title list closes")
        << Call::CloseStatement << titles << 1 << QList<int>{138} << 3 << QList<int>{} << 6 << QList<int>{};
    QTest::newRow("search opens") << Call::OpenStatement << verses << 1 << QList<int>{} << 3
                                  << QList<int>{108} << 0 << QList<int>{};
    QTest::newRow("search, first test")
        << Call::AtEnd << verses << 1 << QList<int>{} << 3 << QList<int>{116} << 0 << QList<int>{};
    // Two tests succeed and let two rows through; the third ends the search, which leaves 2 result
    // lines.
    QTest::newRow("search, third test")
        << Call::AtEnd << verses << 3 << QList<int>{} << 3 << QList<int>{116} << 2 << QList<int>{};
    // Each row reads four values, so the fifth call is the first value of row 2. Only that row is
    // lost and the search goes on: 6 - 1 = 5 lines.
    QTest::newRow("search, second row's title")
        << Call::Value << verses << 5 << QList<int>{} << 3 << QList<int>{120} << 5 << QList<int>{};
    // Six rows of four values make 24 calls, so this is the last value of the last row.
    QTest::newRow("search, last row's text")
        << Call::Value << verses << 24 << QList<int>{} << 3 << QList<int>{120} << 5 << QList<int>{};
    // Unlike a failed value, a failed step ends the search: the two rows already written stay and
    // the other four are missing.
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

    // Shared, because the test arms the backend and the form then uses the same object.
    auto backend = std::make_shared<FailingBackend>();
    backend->failAt(call, nth, shape);
    QTemporaryDir dir;
    FakePlatform fake;
    ApplicationObject application{dir.path(), QString::fromUtf8(Settings::productName)};
    Form1 form{fake.platform, application};
    FixtureDatabase::writeSample(dir.path() + QStringLiteral("/bible.mdb"));
    form.useStoreBackend(backend);
    form.Form_Load();
    QCOMPARE(reportedLines(fake.messages, QStringLiteral("Form_Load")), startupLines);
    QCOMPARE(form.findChild<QComboBox*>(QStringLiteral("cboBookTitle"))->count(), titles);
    // The pointer must be back at 0 after a load that failed as well.
    QCOMPARE(form.mousePointer(), 0);

    form.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("the"));
    form.PushButton1_Click();
    QCOMPARE(reportedLines(fake.messages, QStringLiteral("PushButton1_Click")), searchLines);
    QCOMPARE(form.resultsText().count(QStringLiteral("\r\n")), results);
    // "Done." has to appear once in every row, including those where the search failed.
    QCOMPARE(fake.messages.prompts().count(QStringLiteral("Done.")), 1);

    form.Form_QueryUnload();
    QCOMPARE(reportedLines(fake.messages, QStringLiteral("Form_QueryUnload")), unloadLines);
    // The program must end exactly once, even when closing the store fails.
    QCOMPARE(fake.program.endCalls, 1);
}

void TestStoreFaults::countsFollowTheFilterAndReset()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bible.mdb");
    FixtureDatabase::writeSample(path);
    auto backend = std::make_shared<FailingBackend>();
    // Armed for the second step on a VersesInBook statement only, so the seven steps on the other
    // statement below must pass.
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
    // After a failed step the record set is at its end, so a loop that tests Eof() stops instead
    // of repeating the step.
    QVERIFY(john.Eof());
    // Seven steps on the first statement and two on the second make 9; the step that failed counts
    // as well.
    QCOMPARE(backend->calls(Call::MoveNext), 9);
    QCOMPARE(backend->calls(Call::MoveNext, Shape::VersesInBook), 2);
    backend->reset();
    QCOMPARE(backend->calls(Call::MoveNext), 0);
    RecordSet again;
    again.Open(Statement::versesInBook(QStringLiteral("John"), QStringLiteral("%")), store, 3, 1);
    // The same two steps now succeed, so reset() has cleared the armed failure along with the
    // counts.
    again.MoveNext();
    again.MoveNext();
    QVERIFY(!again.Eof());
}

// The form uses widgets, so this test needs the full application object that QTEST_MAIN creates.
QTEST_MAIN(TestStoreFaults)
#include "tst_storefaults.moc"
