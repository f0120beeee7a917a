// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/ScriptureStore.h"
#include "store/engines/JetDatabase.h"
#include "support/TestFiles.h"

#include <QtTest>

// The bounds the store keeps on the Jet reader's process: its time by what the file's size can need,
// and the parent's memory at about the answer's size.

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC shows its sanitizers through macros and Clang through __has_feature. The latter is called in
// an #if of its own because a preprocessor that lacks it cannot even parse the call.
constexpr bool underSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool underSanitizer = true;
#else
constexpr bool underSanitizer = false;
#endif
#else
constexpr bool underSanitizer = false;
#endif

// A fixture that cannot be opened ends the whole run, since the tests built on it would fail for
// misleading reasons.
QByteArray fixture(const QString& name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/jet/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The tests' reader host does what the variable says while this lives (support/ReaderHost.cpp).
struct ReaderDoes {
    // A child process inherits the environment as it is when it starts, so the object has to exist
    // before the store is opened. The destructor clears the variable again even when a check
    // returns early.
    explicit ReaderDoes(const QByteArray& what) { qputenv("LUMENQUILL_TEST_READER_DOES", what); }
    ~ReaderDoes() { qunsetenv("LUMENQUILL_TEST_READER_DOES"); }
    // A copy would clear the variable at its own end, while the first object still counts on it.
    ReaderDoes(const ReaderDoes&) = delete;
    ReaderDoes& operator=(const ReaderDoes&) = delete;
};

// From /proc/self/status, in bytes: the resident size now ("VmRSS") or at its highest ("VmHWM").
qint64 statusBytes(const QByteArray& field)
{
    // Gives -1 where the file or the field does not exist, which the memory test takes as a reason
    // to skip.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The value is padded and given in kB: "VmRSS:   2048 kB" is trimmed to "2048 kB", split to
    // 2048 and returned as 2097152. The colon in the comparison makes the whole field name match.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toLongLong() * 1024;
    }
    return -1;
}

} // namespace

// One test checks the time bound as plain arithmetic. The other two open a real fixture while
// ReaderDoes makes the reader misbehave, and look at the failure or at the memory this process
// used.
class TestJetReader : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readerTimeGrowsWithTheFile_data();
    void readerTimeGrowsWithTheFile();
    void readerThatNeverAnswersIsStoppedByTheFilesBound();
    void answerOfNullsIsHeldAtAboutItsSize();

private:
    QTemporaryDir m_dir;
    QString m_folder;
    // Gives the failure's description, or an empty text when the open succeeds.
    QString openFailure()
    {
        ScriptureStore store;
        try {
            store.Open(ConnectionText::forFolder(m_folder));
        } catch (const Failure& failure) {
            return failure.description();
        }
        return QString();
    }
};

void TestJetReader::init()
{
    // A folder for each test function keeps one test's bible.mdb out of another's.
    m_folder = QDir::toNativeSeparators(m_dir.path() + QLatin1Char('/') +
                                        QString::fromLatin1(QTest::currentTestFunction()));
    QDir().mkpath(m_folder);
}

// Three seconds, one more for each full 4 MB, and at most thirty. The 10551296 bytes hold two full
// steps, giving 5000 ms; a gigabyte holds 256 and would come to 259 seconds without the limit.
void TestJetReader::readerTimeGrowsWithTheFile_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("nothing") << qint64(0) << 3000;
    QTest::newRow("a small Bible") << qint64(147456) << 3000;
    QTest::newRow("just under 4 MB") << (qint64(4) << 20) - 1 << 3000;
    QTest::newRow("4 MB") << (qint64(4) << 20) << 4000;
    QTest::newRow("the whole KJV") << qint64(10551296) << 5000;
    QTest::newRow("a gigabyte") << (qint64(1) << 30) << 30000;
}

void TestJetReader::readerTimeGrowsWithTheFile()
{
#ifndef LUMENQUILL_HAVE_JET
    QSKIP("this build reads no Jet files");
#else
    QFETCH(qint64, bytes);
    QFETCH(int, milliseconds);
    QCOMPARE(JetDatabase::readerTimeoutMs(bytes), milliseconds);
#endif
}

void TestJetReader::readerThatNeverAnswersIsStoppedByTheFilesBound()
{
    if (!JetDatabase::available())
        QSKIP("this build reads no Jet files");
    // The fixture is smaller than 4 MB, so the shortest bound applies and the message must speak
    // of 3 seconds.
    writeFile(m_folder + QStringLiteral("/bible.mdb"), fixture(QStringLiteral("small-ordered.mdb")));
    const ReaderDoes hang("hang");
    const QString failure = openFailure();
    QVERIFY2(
        failure.contains(QStringLiteral("cannot be read as a Jet database: the reader took longer than 3 "
                                        "seconds and was stopped")),
        qPrintable(failure));
}

void TestJetReader::answerOfNullsIsHeldAtAboutItsSize()
{
    if (!JetDatabase::available())
        QSKIP("this build reads no Jet files");
    if (underSanitizer)
        QSKIP("the sanitizer's own memory hides the store's");
    // Writing 5 there makes the highest resident size the present one (Linux).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (statusBytes("VmHWM") < 0 || !clear.open(QIODevice::WriteOnly))
        QSKIP("no /proc/self/status and clear_refs to read the peak memory from");
    // The image is loaded before the measurement starts, so that reading the fixture does not
    // count as growth.
    const QByteArray image = fixture(QStringLiteral("small-ordered.mdb"));
    writeFile(m_folder + QStringLiteral("/bible.mdb"), image);
    constexpr qint64 answer = qint64(32) << 20;
    const ReaderDoes flood("nulls:" + QByteArray::number(answer));
    // The peak is reset first and the present size read after it; the other way round, an earlier
    // peak could be charged to the open.
    QVERIFY(clear.write("5") == 1);
    clear.close();
    const qint64 before = statusBytes("VmRSS");
    {
        ScriptureStore store;
        store.Open(ConnectionText::forFolder(m_folder));
    }
    // The peak stays recorded after the store is gone, so it can be read outside the store's
    // scope.
    const qint64 growth = statusBytes("VmHWM") - before;
    // The answer, the database made of it, and a little for SQLite's own pages.
    const qint64 bound = image.size() + 2 * answer + (qint64(32) << 20);
    // With an answer of 32 MB the bound is 96 MB and the image. Shifting by 20 turns bytes into
    // whole megabytes for the message.
    QVERIFY2(growth <= bound, qPrintable(QStringLiteral("the open took %1 MB for an answer of %2 MB")
                                             .arg(growth >> 20)
                                             .arg(answer >> 20)));
    qInfo("the open took %lld MB for an answer of %lld MB", growth >> 20, answer >> 20);
}

QTEST_GUILESS_MAIN(TestJetReader)
#include "tst_jetreader.moc"
