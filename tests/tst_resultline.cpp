// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "search/ResultLine.h"
#include "search/SearchProcedures.h"
#include "store/ConnectionText.h"
#include "store/FieldValue.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/Statement.h"
#include "support/FixtureDatabase.h"
#include "support/ReportLines.h"
#include "support/SearchFormDouble.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// Follows a result line both ways: from the columns of a record into the text the search shows,
// and from that text back into Fields. The search tests write a small bible.mdb, run
// SearchProcedures::startSearching on a form double and inspect its text, its messages and its
// pointer. The others call ResultLine directly: append() writes a line, parse() reads one and
// parseAll() reads a whole text. The last test joins both directions over a full database. This
// declaration lets Fields be a column type in the test tables and has to stand at global scope.
Q_DECLARE_METATYPE(ResultLine::Fields)

// One result line per row, "Book Chapter:Verse text" and CR LF, from the values the columns hold; a
// chapter or verse that is no whole number in range ends the search with a report. No window is needed:
// the search runs on a plain view of one.
class TestResultLine : public QObject {
    Q_OBJECT
private slots:
    void resultLine_data();
    void resultLine();
    void resultLineOfNullText();
    void searchPastItsLimitFailsOnceAtLine120_data();
    void searchPastItsLimitFailsOnceAtLine120();
    void realLimitIsAtMost512Megabytes();
    void parse_data();
    void parse();
    void parseAll_data();
    void parseAll();
    void parseAllNamesTheFirstBadLine();
    void roundTripOnTheBuiltBible();
};

void TestResultLine::resultLine_data()
{
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<QVariant>("chapter");
    QTest::addColumn<QVariant>("verse");
    QTest::addColumn<QString>("expected"); // Text1 after the search
    QTest::addColumn<QList<int>>("reports");
    const QList<int> none;
    // The braces make a list with the single element 120, not a list of 120 elements.
    const QList<int> at120{120};
    QTest::newRow("whole numbers") << QVariant("John") << QVariant(3) << QVariant(16)
                                   << "John 3:16 marked verse\r\n"
                                   << none;
    // A null title is written as nothing, so the line begins with the space that follows the
    // title.
    QTest::newRow("null title") << QVariant() << QVariant(1) << QVariant(2) << " 1:2 marked verse\r\n"
                                << none;
    QTest::newRow("negative chapter")
        << QVariant("Job") << QVariant(-4) << QVariant(0) << "Job -4:0 marked verse\r\n"
        << none;
    // The limits of a signed 16-bit number are still accepted; the rows with 32768 and -32769 go
    // one step past them.
    QTest::newRow("smallest chapter")
        << QVariant("Job") << QVariant(-32768) << QVariant(32767) << "Job -32768:32767 marked verse\r\n"
        << none;
    // Text is accepted if it holds a number, and the spaces around it are dropped.
    QTest::newRow("chapter stored as text")
        << QVariant("Job") << QVariant(" 7 ") << QVariant("8") << "Job 7:8 marked verse\r\n"
        << none;
    // Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    QTest::newRow("chapter a real") << QVariant("Job") << QVariant(2.5) << QVariant(3.5)
                                    << "Job 2:4 marked verse\r\n"
                                    << none;
    QTest::newRow("title with apostrophe")
        << QVariant("Paul's Letter") << QVariant(1) << QVariant(1) << "Paul's Letter 1:1 marked verse\r\n"
        << none;
    QTest::newRow("chapter 32768") << QVariant("Job") << QVariant(32768) << QVariant(1) << QString() << at120;
    QTest::newRow("chapter 40000") << QVariant("Job") << QVariant(40000) << QVariant(1) << QString() << at120;
    QTest::newRow("verse -32769") << QVariant("Job") << QVariant(1) << QVariant(-32769) << QString() << at120;
    // Unlike a null title, a null chapter has no written form and ends the search.
    QTest::newRow("chapter null") << QVariant("Job") << QVariant() << QVariant(1) << QString() << at120;
    // Empty text doesn't count as zero.
    QTest::newRow("chapter empty text")
        << QVariant("Job") << QVariant("") << QVariant(1) << QString() << at120;
    QTest::newRow("chapter not a number")
        << QVariant("Job") << QVariant("seven") << QVariant(1) << QString() << at120;
    // The text does convert to a number, but the range check applies to it as well.
    QTest::newRow("verse text 40000")
        << QVariant("Job") << QVariant(1) << QVariant("40000") << QString() << at120;
}

// Puts one record into a new database, searches it and checks what the form shows. The database
// has to be in the folder before the search starts.
void TestResultLine::resultLine()
{
    QFETCH(QVariant, title);
    QFETCH(QVariant, chapter);
    QFETCH(QVariant, verse);
    QFETCH(QString, expected);
    QFETCH(QList<int>, reports);
    QTemporaryDir dir;
    FixtureDatabase::write(dir.path() + QStringLiteral("/bible.mdb"), {QStringLiteral("Job")},
                           {{title, chapter, verse, QStringLiteral("marked verse")}});
    SearchFormDouble form(dir.path());
    // Text left from before, so that the comparison also shows that a search replaces it and
    // doesn't add to it.
    form.text1 = QStringLiteral("earlier\r\n");
    form.text2 = QStringLiteral("marked");
    SearchProcedures::startSearching(form);
    QCOMPARE(form.text1, expected);
    QCOMPARE(ReportLines::all(form.fake.messages, "PushButton1_Click"), reports);
    // "Done." is shown once in each case, even after a report of failure.
    QCOMPARE(ReportLines::plainPrompts(form.fake.messages), QStringList{QStringLiteral("Done.")});
    // The pointer has to be back at 0 after failures too.
    QCOMPARE(form.pointer, 0);
}

void TestResultLine::resultLineOfNullText()
{
    // A null text never matches a pattern, so only the line itself can show it.
    QByteArray buffer("kept");
    // The buffer isn't empty at the start, which shows that append() adds to its end. A null text
    // still leaves the space after the verse.
    ResultLine::append(buffer, FieldValue::text("Ruth"), FieldValue::integer(1), FieldValue::integer(2),
                       FieldValue::null());
    QCOMPARE(buffer, QByteArray("keptRuth 1:2 \r\n"));
    // The null title and null text are acceptable, so it is the verse 40000 that makes this throw.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             ResultLine::append(buffer, FieldValue::null(), FieldValue::integer(1),
                                                FieldValue::integer(40000), FieldValue::null()));
    // A failed append() leaves the buffer as it was, with no half-written line such as a title and
    // chapter.
    QCOMPARE(buffer, QByteArray("keptRuth 1:2 \r\n"));
}

void TestResultLine::searchPastItsLimitFailsOnceAtLine120_data()
{
    // Three lines of 22 bytes ("Job 1:1 marked verse" and CR LF): 66 in all.
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<QString>("expected"); // Text1 after the search
    QTest::addColumn<QList<int>>("reports");
    const QString all =
        QStringLiteral("Job 1:1 marked verse\r\nJob 1:2 marked verse\r\nJob 1:3 marked verse\r\n");
    QTest::newRow("far below the limit") << qsizetype(1000) << all << QList<int>{};
    // The limit is inclusive: 66 bytes fit into 66.
    QTest::newRow("exactly fits") << qsizetype(66) << all << QList<int>{};
    // The first two lines, 44 bytes, would fit, but no partial result is shown: Text1 keeps what
    // it held before the search.
    QTest::newRow("the last line is one byte over") << qsizetype(65) << "earlier\r\n" << QList<int>{120};
    QTest::newRow("not even the first line") << qsizetype(1) << "earlier\r\n" << QList<int>{120};
}

// Runs a search for three matches under the limit of the row. However many lines remain, there has
// to be a single report, followed by "Done." and a pointer back at 0.
void TestResultLine::searchPastItsLimitFailsOnceAtLine120()
{
    QFETCH(qsizetype, limit);
    QFETCH(QString, expected);
    QFETCH(QList<int>, reports);
    QTemporaryDir dir;
    FixtureDatabase::write(dir.path() + QStringLiteral("/bible.mdb"), {QStringLiteral("Job")},
                           {{QStringLiteral("Job"), 1, 1, QStringLiteral("marked verse")},
                            {QStringLiteral("Job"), 1, 2, QStringLiteral("marked verse")},
                            {QStringLiteral("Job"), 1, 3, QStringLiteral("marked verse")}});
    SearchFormDouble form(dir.path());
    form.limit = limit;
    form.text1 = QStringLiteral("earlier\r\n");
    form.text2 = QStringLiteral("marked");
    SearchProcedures::startSearching(form);
    QCOMPARE(form.text1, expected);
    QCOMPARE(ReportLines::all(form.fake.messages, "PushButton1_Click"), reports);
    // The report has to be the first message shown, ahead of "Done.".
    if (!reports.isEmpty())
        QVERIFY(form.fake.messages.shown.front().prompt.contains(QLatin1String("Out of memory")));
    QCOMPARE(ReportLines::plainPrompts(form.fake.messages), QStringList{QStringLiteral("Done.")});
    QCOMPARE(form.pointer, 0);
}

// The limit a search has when nothing sets it: never more than 512 MB, however much memory the
// machine has (every other test sets a small one).
void TestResultLine::realLimitIsAtMost512Megabytes()
{
    const qsizetype limit = SearchProcedures::resultsLimit();
    QVERIFY(limit > 0);
    // 512 shifted left by 20 is 536,870,912 bytes; the shift binds tighter than the comparison.
    QVERIFY2(limit <= qsizetype(512) << 20, qPrintable(QString::number(limit)));
    QTemporaryDir dir;
    FixtureDatabase::writeSample(dir.path() + QStringLiteral("/bible.mdb"));
    // No limit is set on this form, so it has to answer with the search's own.
    const SearchFormDouble form(dir.path());
    QCOMPARE(form.resultsLimit(), limit);
}

using ResultLine::Fields;

void TestResultLine::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("read");
    QTest::addColumn<Fields>("expected");
    // Adds a line that has to be read; fromUtf8 keeps the letters beyond ASCII in the literals
    // intact.
    auto row = [](const char* name, const char* line, const Fields& fields) {
        QTest::newRow(name) << QString::fromUtf8(line) << true << fields;
    };
    // Adds a line that has to be refused. Its empty Fields only fill the column and are not
    // compared.
    auto unread = [](const char* name, const char* line) {
        QTest::newRow(name) << QString::fromUtf8(line) << false << Fields();
    };
    row("plain", "John 3:16 For God so loved", {"John", 3, 16, "For God so loved"});
    // The leading 1 isn't followed by a colon and a verse, so it belongs to the title.
    row("numbered book", "1 Samuel 2:3 Talk no more", {"1 Samuel", 2, 3, "Talk no more"});
    row("title of words", "Revelation of John 22:21 The grace", {"Revelation of John", 22, 21, "The grace"});
    row("null title", " 1:2 marked verse", {"", 1, 2, "marked verse"});
    // The space after the verse is required even when no text follows; the row "no space after the
    // verse" is refused for lack of it.
    row("null text", "Ruth 1:2 ", {"Ruth", 1, 2, ""});
    // The first pair ends the title, and later pairs stay in the text.
    row("text with a reference", "John 3:16 see 1:2 and 3:4 ", {"John", 3, 16, "see 1:2 and 3:4 "});
    // One space after the verse is the separator; further spaces belong to the text.
    row("text with spaces kept", "Job 1:1  two  spaces ", {"Job", 1, 1, " two  spaces "});
    row("smallest and largest", "Job -32768:32767 x", {"Job", -32768, 32767, "x"});
    row("zeros", "Job 0:0 x", {"Job", 0, 0, "x"});
    // "1:" has no verse directly after its colon, so it isn't a pair and stays in the title.
    row("not a pair before the pair", "Job 1: 2:3 x", {"Job 1:", 2, 3, "x"});
    // A title that itself holds a pair can't be told from a shorter title with a longer text, so
    // such a line doesn't read back as it was written.
    row("title holding a pair is read short", "A 1:2 B 3:4 x", {"A", 1, 2, "B 3:4 x"});
    row("letters of any script", "Éxodo 3:14 Σσς Жж", {"Éxodo", 3, 14, "Σσς Жж"});
    unread("empty", "");
    unread("no pair", "John the text");
    unread("no space after the verse", "John 3:16");
    unread("no space before the chapter", "John3:16 x");
    unread("chapter 32768", "Job 32768:1 x");
    unread("verse -32769", "Job 1:-32769 x");
    // Numbers are accepted only in the form append() writes them, so 03 and -0 are refused
    // although their values are in range.
    unread("leading zero", "Job 03:1 x");
    unread("minus zero", "Job -0:1 x");
    unread("no verse", "Job 3: x");
    unread("seven digits", "Job 1234567:1 x");
}

void TestResultLine::parse()
{
    QFETCH(QString, line);
    QFETCH(bool, read);
    QFETCH(Fields, expected);
    const std::optional<Fields> fields = ResultLine::parse(line);
    QCOMPARE(fields.has_value(), read);
    // The fields are compared only for a line that should be read; dereferencing an empty optional
    // is undefined.
    if (read)
        QVERIFY(*fields == expected);
}

void TestResultLine::parseAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("two lines") << "Ruth 1:1 a\r\nRuth 1:2 b\r\n" << QStringList{"Ruth", "Ruth"};
    // The last line counts even without its CR LF.
    QTest::newRow("last line without CR LF") << "Ruth 1:1 a\r\nJob 1:2 b" << QStringList{"Ruth", "Job"};
    // Only CR LF ends a line. The LF and the "Job 1:2 b" after it are part of the text of Ruth
    // 1:1, so one title is read.
    QTest::newRow("a bare LF stays in the text") << "Ruth 1:1 a\nJob 1:2 b\r\n" << QStringList{"Ruth"};
}

// Compares the titles alone, which is enough to show where the text was split; parse() checks the
// other fields.
void TestResultLine::parseAll()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QStringList read;
    for (const Fields& fields : ResultLine::parseAll(text))
        read << fields.title;
    QCOMPARE(read, titles);
}

void TestResultLine::parseAllNamesTheFirstBadLine()
{
    try {
        ResultLine::parseAll(u"Ruth 1:1 a\r\nDone.\r\nnot one either\r\n");
        QFAIL("no failure");
    } catch (const Failure& failure) {
        QCOMPARE(failure.description(), QStringLiteral("Line 2 of the results is not a result line"));
    }
}

// Every verse of the bible.mdb the build makes, written as a result line and read back, gives the
// values it was written from.
void TestResultLine::roundTripOnTheBuiltBible()
{
    const QString folder = QStringLiteral(LUMENQUILL_PROGRAM_DIR);
    // Not every build makes the database, so its absence skips the test rather than failing it.
    if (!QFile::exists(folder + QStringLiteral("/bible.mdb")))
        QSKIP("this build makes no bible.mdb");
    // Declared before the record set, so it is destroyed after it and the store outlives the
    // records read through it.
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(folder));
    RecordSet result;
    // % matches any text, which selects the verses without a search word.
    result.Open(Statement::versesMatching(QStringLiteral("%")), store, RecordSet::adOpenStatic,
                RecordSet::adLockReadOnly);
    int verses = 0;
    while (!result.Eof()) {
        const FieldValue title = result.Fields("BookTitle").Value();
        const FieldValue chapter = result.Fields("Chapter").Value();
        const FieldValue verse = result.Fields("Verse").Value();
        const FieldValue text = result.Fields("TextData").Value();
        QByteArray line;
        ResultLine::append(line, title, chapter, verse, text);
        QVERIFY(line.endsWith("\r\n"));
        // parse() takes a line without its end, so the CR LF just checked is cut off first.
        line.chop(2);
        const std::optional<Fields> fields = ResultLine::parse(QString::fromUtf8(line));
        QVERIFY2(fields, line.constData());
        // The expected values come straight from the columns, not from the written line, so an
        // error in either direction shows up.
        const Fields expected{title.toText(), chapter.toInt16(), verse.toInt16(), text.toText()};
        QVERIFY2(*fields == expected, line.constData());
        ++verses;
        // The field values are read from the current record, so the step to the next one comes
        // last; without it the loop would never reach the end.
        result.MoveNext();
    }
    // Keeps the test from passing on an empty or cut-off result, where the loop would have
    // compared little or nothing.
    QVERIFY(verses > 30000);
}

QTEST_GUILESS_MAIN(TestResultLine)
#include "tst_resultline.moc"
