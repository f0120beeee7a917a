#include "search/ResultLine.h"
#include "search/SearchProcedures.h"
#include "store/FieldValue.h"
#include "support/FixtureDatabase.h"
#include "support/ReportLines.h"
#include "support/SearchFormDouble.h"

#include <QTemporaryDir>
#include <QtTest>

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
};

void TestResultLine::resultLine_data()
{
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<QVariant>("chapter");
    QTest::addColumn<QVariant>("verse");
    QTest::addColumn<QString>("expected"); // Text1 after the search
    QTest::addColumn<QList<int>>("reports");
    const QList<int> none;
    const QList<int> at120{120};
    QTest::newRow("whole numbers") << QVariant("John") << QVariant(3) << QVariant(16)
                                   << "John 3:16 marked verse\r\n"
                                   << none;
    QTest::newRow("null title") << QVariant() << QVariant(1) << QVariant(2) << " 1:2 marked verse\r\n"
                                << none;
    QTest::newRow("negative chapter")
        << QVariant("Job") << QVariant(-4) << QVariant(0) << "Job -4:0 marked verse\r\n"
        << none;
    QTest::newRow("smallest chapter")
        << QVariant("Job") << QVariant(-32768) << QVariant(32767) << "Job -32768:32767 marked verse\r\n"
        << none;
    QTest::newRow("chapter stored as text")
        << QVariant("Job") << QVariant(" 7 ") << QVariant("8") << "Job 7:8 marked verse\r\n"
        << none;
    QTest::newRow("chapter a real") << QVariant("Job") << QVariant(2.5) << QVariant(3.5)
                                    << "Job 2:4 marked verse\r\n"
                                    << none;
    QTest::newRow("title with apostrophe")
        << QVariant("Paul's Letter") << QVariant(1) << QVariant(1) << "Paul's Letter 1:1 marked verse\r\n"
        << none;
    QTest::newRow("chapter 32768") << QVariant("Job") << QVariant(32768) << QVariant(1) << QString() << at120;
    QTest::newRow("chapter 40000") << QVariant("Job") << QVariant(40000) << QVariant(1) << QString() << at120;
    QTest::newRow("verse -32769") << QVariant("Job") << QVariant(1) << QVariant(-32769) << QString() << at120;
    QTest::newRow("chapter null") << QVariant("Job") << QVariant() << QVariant(1) << QString() << at120;
    QTest::newRow("chapter empty text")
        << QVariant("Job") << QVariant("") << QVariant(1) << QString() << at120;
    QTest::newRow("chapter not a number")
        << QVariant("Job") << QVariant("seven") << QVariant(1) << QString() << at120;
    QTest::newRow("verse text 40000")
        << QVariant("Job") << QVariant(1) << QVariant("40000") << QString() << at120;
}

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
    form.text1 = QStringLiteral("earlier\r\n");
    form.text2 = QStringLiteral("marked");
    SearchProcedures::startSearching(form);
    QCOMPARE(form.text1, expected);
    QCOMPARE(ReportLines::all(form.fake.messages, "PushButton1_Click"), reports);
    QCOMPARE(ReportLines::plainPrompts(form.fake.messages), QStringList{QStringLiteral("Done.")});
    QCOMPARE(form.pointer, 0);
}

void TestResultLine::resultLineOfNullText()
{
    // A null text never matches a pattern, so only the line itself can show it.
    QByteArray buffer("kept");
    ResultLine::append(buffer, FieldValue::text("Ruth"), FieldValue::integer(1), FieldValue::integer(2),
                       FieldValue::null());
    QCOMPARE(buffer, QByteArray("keptRuth 1:2 \r\n"));
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             ResultLine::append(buffer, FieldValue::null(), FieldValue::integer(1),
                                                FieldValue::integer(40000), FieldValue::null()));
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
    QTest::newRow("exactly fits") << qsizetype(66) << all << QList<int>{};
    QTest::newRow("the last line is one byte over") << qsizetype(65) << "earlier\r\n" << QList<int>{120};
    QTest::newRow("not even the first line") << qsizetype(1) << "earlier\r\n" << QList<int>{120};
}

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
    if (!reports.isEmpty())
        QVERIFY(form.fake.messages.shown.front().prompt.contains(QLatin1String("Out of memory")));
    QCOMPARE(ReportLines::plainPrompts(form.fake.messages), QStringList{QStringLiteral("Done.")});
    QCOMPARE(form.pointer, 0);
}

QTEST_GUILESS_MAIN(TestResultLine)
#include "tst_resultline.moc"
