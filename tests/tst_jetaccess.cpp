#include "common/Failure.h"
#include "store/JetReaderHost.h"
#include "store/engines/JetStream.h"

#ifdef LUMENQUILL_HAVE_JET
#include "store/engines/ChildProcess.h"
#endif

#include <QtTest>

#include <map>

// The Jet reader on files that Access itself wrote: every table reads as mdb-export reads it.

namespace {

QString hostPath(QString path)
{
#ifdef _WIN32
    if (path.startsWith(QLatin1Char('/')))
        path.prepend(QStringLiteral("Z:")); // a cross-build run under Wine: Z: is the Unix root
#endif
    return path;
}

const QString accessFolder = hostPath(QStringLiteral(LUMENQUILL_ACCESS_FILES));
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
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (inQuotes) {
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
            row.push_back(std::exchange(cell, Cell()));
            rows.push_back(std::exchange(row, {}));
        } else {
            cell.text.append(c);
        }
    }
    return rows;
}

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
    std::map<QByteArray, ReadTable> tables;
    Reader in(stream);
    for (int i = 0; i < 4; ++i)
        in.u8();
    for (std::uint8_t mark = in.u8(); mark == 'T'; mark = in.u8()) {
        ReadTable& table = tables[in.text()];
        const std::uint32_t columns = in.u32();
        for (std::uint32_t c = 0; c < columns; ++c) {
            table.columns.push_back(in.text());
            table.kinds.push_back(Kind(in.u8()));
        }
        while (in.u8() == 'R') {
            table.rows.emplace_back();
            for (std::uint32_t c = 0; c < columns; ++c) {
                const std::uint8_t tag = in.u8();
                QByteArray text;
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

} // namespace

class TestJetAccess : public QObject {
    Q_OBJECT
private slots:
    void everyTableReadsAsMdbExportReadsIt_data();
    void everyTableReadsAsMdbExportReadsIt();
};

void TestJetAccess::everyTableReadsAsMdbExportReadsIt_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files =
        QDir(accessFolder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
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
        answer = ChildProcess::run(JetReaderHost::executable(), "all:" + jet.readAll());
    } catch (const Failure& failure) {
        QFAIL(qPrintable(failure.description()));
    }
    // Not a word from libmdb or the reader: any would make the store call the file damaged.
    QCOMPARE(answer.errors, QByteArray());
    const std::map<QByteArray, ReadTable> tables = parseStream(answer.output);

    const QDir expected(exportFolder + QLatin1Char('/') + QFileInfo(file).completeBaseName());
    const QStringList exports = expected.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    QStringList read;
    for (const auto& [name, table] : tables)
        read << QString::fromUtf8(name) + QStringLiteral(".csv");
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
                if (want.text.isEmpty()) {
                    // A null or an empty text: mdb-export prints both as nothing.
                    QVERIFY2(tag == JetStream::NullValue || (tag == JetStream::TextValue && got.isEmpty()),
                             qPrintable(where + QStringLiteral(": ") + QString::fromUtf8(got)));
                } else if (tag == JetStream::RealValue) {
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

QTEST_GUILESS_MAIN(TestJetAccess)
#include "tst_jetaccess.moc"
