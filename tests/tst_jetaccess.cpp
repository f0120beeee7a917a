// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/JetReaderHost.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/engines/JetDatabase.h"
#include "store/engines/JetStream.h"
#include "support/TestFiles.h"

#ifdef LUMENQUILL_HAVE_JET
#include "store/engines/ChildProcess.h"
#endif

#include <QtTest>

#include <map>

// The Jet reader on files that Access itself wrote: every table reads as mdb-export reads it, and the
// store's reader reads only what its statements need.

namespace {

// Compares what the Jet reader, run as a child process, makes of Access files with the CSV that
// mdb-export wrote for them. A file's bytes go to the child, with "all:" in front to ask for every
// table or bare to ask for what the store needs; parseStream turns the answer into tables and
// parseCsv does the same for the export. Other tests open the files through ScriptureStore, or
// damage a table to see which of the two requests still succeeds. In a build without Jet support
// the tests skip.
const QString accessFolder = hostPath(QStringLiteral(LUMENQUILL_ACCESS_FILES));
// Stays empty when the build gave no export folder; the comparison test takes that as mdb-export
// not found and skips.
const QString exportFolder = QStringLiteral(LUMENQUILL_ACCESS_EXPORT).isEmpty()
                                 ? QString()
                                 : hostPath(QStringLiteral(LUMENQUILL_ACCESS_EXPORT));

// One value as mdb-export prints it: empty for a null (and for an empty text, which it prints alike).
struct Cell {
    QByteArray text;
    bool quoted = false;
};
using Table = std::vector<std::vector<Cell>>; // the header row first

// mdb-export's CSV: fields separated by commas, rows by LF; a quoted field doubles its quotes and may
// hold line ends.
Table parseCsv(const QByteArray& csv)
{
    Table rows;
    std::vector<Cell> row;
    Cell cell;
    bool inQuotes = false;
    // A small state machine: inside quotes, commas and line ends are plain text, outside they end
    // a field or a row. The line "a,b",2 gives the two cells a,b and 2.
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (inQuotes) {
            // A doubled quote stands for one quote, so both characters are consumed: "x""y" reads
            // as x"y. This has to be tested before the closing quote, or the first of the pair
            // would end the field.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
                cell.text.append('"'), ++i;
            else if (c == '"')
                inQuotes = false;
            else
                cell.text.append(c);
        } else if (c == '"') {
            inQuotes = cell.quoted = true;
        } else if (c == ',') {
            row.push_back(std::exchange(cell, Cell()));
        } else if (c == '\n') {
            // LF ends the last field as well as the row. A row is stored only here, so the CSV
            // must end its last row with LF too.
            row.push_back(std::exchange(cell, Cell()));
            rows.push_back(std::exchange(row, {}));
        } else {
            cell.text.append(c);
        }
    }
    return rows;
}

// The columns and kinds run in parallel, and each row holds one pair per column in the same order,
// so one index serves all three.
struct ReadTable {
    std::vector<QByteArray> columns;
    std::vector<JetStream::Kind> kinds;
    std::vector<std::vector<std::pair<std::uint8_t, QByteArray>>> rows; // tag, value as text
};

// The reader's answer, every value as text: integers in decimal, reals in the shortest form that
// reads back the same.
std::map<QByteArray, ReadTable> parseStream(const QByteArray& stream)
{
    using namespace JetStream;
    // Keyed by table name, so walking the map gives the tables in byte order of their names,
    // whatever their order in the stream.
    std::map<QByteArray, ReadTable> tables;
    Reader in(stream);
    // Passes over the stream's first four bytes without checking them.
    for (int i = 0; i < 4; ++i)
        in.u8();
    // Each table is a 'T', its name, a column count, a name and kind for each column, then its
    // rows. Any other mark in place of 'T' ends the stream.
    for (std::uint8_t mark = in.u8(); mark == 'T'; mark = in.u8()) {
        ReadTable& table = tables[in.text()];
        const std::uint32_t columns = in.u32();
        for (std::uint32_t c = 0; c < columns; ++c) {
            table.columns.push_back(in.text());
            table.kinds.push_back(Kind(in.u8()));
        }
        // Each row starts with 'R'. The byte that ends the rows is consumed here, so the outer
        // loop reads the next table's mark.
        while (in.u8() == 'R') {
            table.rows.emplace_back();
            for (std::uint32_t c = 0; c < columns; ++c) {
                const std::uint8_t tag = in.u8();
                QByteArray text;
                // Integers, reals and texts are followed by a value; for other tags nothing more
                // is read and the text stays empty. Reading a value that is not there would shift
                // everything after it.
                if (tag == IntegerValue)
                    text = QByteArray::number(in.i64());
                else if (tag == RealValue)
                    text = QByteArray::number(in.real(), 'g', QLocale::FloatingPointShortest);
                else if (tag == TextValue)
                    text = in.text();
                table.rows.back().emplace_back(tag, text);
            }
        }
    }
    return tables;
}

// An unreadable file ends the whole test program, so callers never go on with an empty image.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

} // namespace

class TestJetAccess : public QObject {
    Q_OBJECT
private slots:
    void everyTableReadsAsMdbExportReadsIt_data();
    void everyTableReadsAsMdbExportReadsIt();
    void everyFileOpensWithoutABookList_data();
    void everyFileOpensWithoutABookList();
    void readerReadsWhatTheStatementsNeed_data();
    void readerReadsWhatTheStatementsNeed();
    void tableNobodyReadsCannotRefuseTheFile();
};

void TestJetAccess::everyTableReadsAsMdbExportReadsIt_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files =
        QDir(accessFolder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    // With no files to list, one row with an empty name keeps the test running, so that it fails
    // with a message naming the folder.
    if (files.isEmpty())
        QTest::newRow("no files") << QString();
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestJetAccess::everyTableReadsAsMdbExportReadsIt()
{
#ifndef LUMENQUILL_HAVE_JET
    QSKIP("this build reads no Jet files");
#else
    QFETCH(QString, file);
    QVERIFY2(!file.isEmpty(), qPrintable(QStringLiteral("no Jet files in %1").arg(accessFolder)));
    if (exportFolder.isEmpty())
        QSKIP("mdb-export (Debian package mdbtools) was not found when the tests were built");
    QFile jet(accessFolder + QLatin1Char('/') + file);
    QVERIFY(jet.open(QIODevice::ReadOnly));
    ChildProcess::Answer answer;
    try {
        // The prefix asks for every table; without it the reader picks only those the store's
        // statements need.
        answer = ChildProcess::run(JetReaderHost::executable(), "all:" + jet.readAll());
    } catch (const Failure& failure) {
        QFAIL(qPrintable(failure.description()));
    }
    // Not a word from libmdb or the reader: any would make the store call the file damaged.
    QCOMPARE(answer.errors, QByteArray());
    const std::map<QByteArray, ReadTable> tables = parseStream(answer.output);

    // The exports of one file sit in a folder named after it without its last suffix, one CSV for
    // each table.
    const QDir expected(exportFolder + QLatin1Char('/') + QFileInfo(file).completeBaseName());
    const QStringList exports = expected.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    QStringList read;
    for (const auto& [name, table] : tables)
        read << QString::fromUtf8(name) + QStringLiteral(".csv");
    // The map's order is not enough once the suffix is added: T comes before T-1, but T-1.csv
    // comes before T.csv, as '-' sorts below '.'.
    read.sort();
    QCOMPARE(read, exports);

    for (const auto& [name, table] : tables) {
        QFile csv(expected.filePath(QString::fromUtf8(name) + QStringLiteral(".csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const Table rows = parseCsv(csv.readAll());
        QVERIFY(!rows.empty());
        std::vector<QByteArray> header;
        for (const Cell& cell : rows.front())
            header.push_back(cell.text);
        QCOMPARE(table.columns, header);
        // The export's first row is the header, so row r of the reader is compared with row r + 1
        // of the CSV.
        QCOMPARE(table.rows.size(), rows.size() - 1);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            for (std::size_t c = 0; c < header.size(); ++c) {
                if (table.kinds[c] == JetStream::Skipped)
                    continue; // pictures and other binary values are not read
                const Cell& want = rows[r + 1][c];
                const auto& [tag, got] = table.rows[r][c];
                const QString where = QStringLiteral("%1, row %2, %3")
                                          .arg(QString::fromUtf8(name))
                                          .arg(r + 1)
                                          .arg(QString::fromUtf8(header[c]));
                if (want.text == "TRUE" || want.text == "FALSE") {
                    // A Yes/No value is -1 or 0, as Jet computes with it.
                    QVERIFY2(tag == JetStream::IntegerValue && got == (want.text == "TRUE" ? "-1" : "0"),
                             qPrintable(where + QStringLiteral(": ") + QString::fromUtf8(got)));
                } else if (want.text.isEmpty()) {
                    // A null or an empty text: mdb-export prints both as nothing.
                    QVERIFY2(tag == JetStream::NullValue || (tag == JetStream::TextValue && got.isEmpty()),
                             qPrintable(where + QStringLiteral(": ") + QString::fromUtf8(got)));
                } else if (tag == JetStream::RealValue) {
                    // Compared as numbers, because the two programs may write the same real
                    // differently, such as 0.5 and 5e-1.
                    QVERIFY2(want.text.toDouble() == got.toDouble(),
                             qPrintable(where + QStringLiteral(": ") + QString::fromUtf8(got)));
                } else {
                    QVERIFY2(
                        tag != JetStream::NullValue && got == want.text,
                        qPrintable(where + QStringLiteral(": \"%1\" where mdb-export reads \"%2\"")
                                               .arg(QString::fromUtf8(got), QString::fromUtf8(want.text))));
                }
            }
        }
    }
#endif
}

void TestJetAccess::everyFileOpensWithoutABookList_data()
{
    // Uses the same rows, one for each Access file, so both tests cover the same set.
    everyTableReadsAsMdbExportReadsIt_data();
}

void TestJetAccess::everyFileOpensWithoutABookList()
{
    // None of them is a Bible: each opens, and the book list fails where it runs, for want of
    // qryBooktitles.
    QFETCH(QString, file);
    QVERIFY2(!file.isEmpty(), qPrintable(QStringLiteral("no Jet files in %1").arg(accessFolder)));
    if (!JetDatabase::available())
        QSKIP("this build reads no Jet files");
    QTemporaryDir dir;
    // The connection names only a folder, so the file is copied into a fresh one as bible.mdb for
    // the store to find.
    writeFile(dir.filePath(QStringLiteral("bible.mdb")), readFile(accessFolder + QLatin1Char('/') + file));
    ScriptureStore store;
    try {
        store.Open(ConnectionText::forFolder(QDir::toNativeSeparators(dir.path())));
    } catch (const Failure& failure) {
        QFAIL(qPrintable(failure.description()));
    }
    RecordSet titles;
    try {
        // Opening the store has to succeed; the missing query may come to light only when the
        // statement runs.
        titles.Open(Statement::bookTitleList(), store, 3, 1);
        QFAIL("a book list from a file without qryBooktitles");
    } catch (const Failure& failure) {
        QVERIFY2(failure.description().contains(QStringLiteral("no such table: qryBooktitles")),
                 qPrintable(failure.description()));
    }
}

void TestJetAccess::readerReadsWhatTheStatementsNeed_data()
{
    QTest::addColumn<QString>("path");
    // Written as Name(column column), tables in byte order of their names and columns sorted, to
    // match the strings the test builds.
    QTest::addColumn<QStringList>("tables"); // each with its columns
    const QString objects = QStringLiteral("MSysObjects(Flags Id Name Type)");
    const QString queries = QStringLiteral("MSysQueries(Attribute Expression Flag Name1 Name2 ObjectId)");
    QTest::newRow("no BibleTable, no qryBooktitles")
        << accessFolder + QStringLiteral("/queryTestV2000.mdb") << QStringList{objects, queries};
    QTest::newRow("Jet 3, no BibleTable, no qryBooktitles")
        << accessFolder + QStringLiteral("/testIndexCodesV1997.mdb") << QStringList{objects, queries};
    // Books is expected although no statement names it directly: qryBooktitles reads it, so the
    // reader has to follow the query to its table.
    QTest::newRow("BibleTable and the table qryBooktitles reads")
        << QFINDTESTDATA("fixtures/jet/small-ordered.mdb")
        << QStringList{QStringLiteral("BibleTable(BookTitle Chapter ID TextData Verse)"),
                       QStringLiteral("Books(BookTitle Ordinal)"), objects, queries};
}

void TestJetAccess::readerReadsWhatTheStatementsNeed()
{
#ifndef LUMENQUILL_HAVE_JET
    QSKIP("this build reads no Jet files");
#else
    QFETCH(QString, path);
    QFETCH(QStringList, tables);
    // No "all:" in front, so the answer holds only the tables and columns the reader chose itself.
    const ChildProcess::Answer answer = ChildProcess::run(JetReaderHost::executable(), readFile(path));
    QCOMPARE(answer.errors, QByteArray());
    QStringList read;
    for (const auto& [name, table] : parseStream(answer.output)) {
        QStringList columns; // sorted, as their order is the file's
        for (const QByteArray& column : table.columns)
            columns << QString::fromUtf8(column);
        columns.sort();
        read << QStringLiteral("%1(%2)").arg(QString::fromUtf8(name), columns.join(QLatin1Char(' ')));
    }
    QCOMPARE(read, tables);
#endif
}

void TestJetAccess::tableNobodyReadsCannotRefuseTheFile()
{
#ifndef LUMENQUILL_HAVE_JET
    QSKIP("this build reads no Jet files");
#else
    // Table1's definition page zeroed: every table cannot be read any more, what the store reads can.
    QByteArray image = readFile(accessFolder + QStringLiteral("/queryTestV1997.mdb"));
    const ChildProcess::Answer all = ChildProcess::run(JetReaderHost::executable(), "all:" + image);
    const std::map<QByteArray, ReadTable> tables = parseStream(all.output);
    const ReadTable& objects = tables.at("MSysObjects");
    // Finds a column's position by name. The name must exist, as a failed search gives the column
    // count, an index past the end of each row.
    const auto column = [&](const char* name) {
        return std::find(objects.columns.begin(), objects.columns.end(), QByteArray(name)) -
               objects.columns.begin();
    };
    qint64 page = -1;
    for (const auto& row : objects.rows) {
        // The low 24 bits of a table's Id are the page of its definition. An Id of 0x0200002A,
        // say, gives page 42, which starts at byte 42 * 2048 = 86016.
        if (row[std::size_t(column("Name"))].second == "Table1")
            page = row[std::size_t(column("Id"))].second.toLongLong() & 0x00FFFFFF;
    }
    // Fails when Table1 was not found, which leaves -1, and keeps the zeroing below away from the
    // file's first three pages.
    QVERIFY(page > 2);
    // A Jet 3 page is 2048 bytes. As many bytes go in as come out, so the other pages keep their
    // offsets.
    image.replace(page * 2048, 2048, QByteArray(2048, '\0'));
    try {
        // Reading everything has to fail and name the table; getting past this call is the error.
        ChildProcess::run(JetReaderHost::executable(), "all:" + image);
        QFAIL("every table read from a file whose Table1 is damaged");
    } catch (const Failure& failure) {
        QVERIFY2(failure.description().contains(QStringLiteral("Table1")), qPrintable(failure.description()));
    }
    // The same damaged image, asked only for what the store needs, has to read without a word on
    // the error output.
    const ChildProcess::Answer needed = ChildProcess::run(JetReaderHost::executable(), image);
    QCOMPARE(needed.errors, QByteArray());
    QCOMPARE(parseStream(needed.output).size(), std::size_t(2));
#endif
}

QTEST_GUILESS_MAIN(TestJetAccess)
#include "tst_jetaccess.moc"
