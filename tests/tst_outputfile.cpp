// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "platform/core/AnsiText.h"
#include "platform/core/OutputFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks how lines of text reach a file on disk: OutputFile opens, prints and closes, and AnsiText
// chooses the character set and turns text into bytes. The file tests write into a temporary
// folder and read the raw bytes back through this helper, which returns a marker text for a file
// it can't open, so that this isn't mistaken for an empty file. Failures are expected as a thrown
// Failure, and printing needs an open that succeeded. The encoding tests call AnsiText directly
// with named sets and are skipped on Windows.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

} // namespace

class TestOutputFile : public QObject {
    Q_OBJECT
private slots:
    void printWritesTheTextAndCrLf();
    void printWithoutAnOpenFileFails();
    void closeWithoutAnOpenFileDoesNothing();
    void openFailsWithTheFileSystemsWords();
    void fullDiskFailsAtPrint();
    void encodesInTheNamedSet_data();
    void encodesInTheNamedSet();
    void fileSetFollowsTheLocale_data();
    void fileSetFollowsTheLocale();
    void encodeUsesTheFileSet();
};

// The line end inside the text passes unchanged and one CR LF is added after it, so "a\r\nb"
// becomes six bytes on disk.
void TestOutputFile::printWritesTheTextAndCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    {
        // The inner scope destroys the object before the last read, which shows that neither
        // close() nor the destructor adds or removes bytes.
        OutputFile file;
        file.open(path);
        QVERIFY(file.isOpen());
        file.print(QStringLiteral("a\r\nb"));
        // Already on disk before the close.
        QCOMPARE(readAll(path), QByteArray("a\r\nb\r\n"));
        file.close();
        QVERIFY(!file.isOpen());
    }
    QCOMPARE(readAll(path), QByteArray("a\r\nb\r\n"));
}

void TestOutputFile::printWithoutAnOpenFileFails()
{
    OutputFile file;
    QVERIFY_THROWS_EXCEPTION(Failure, file.print(QStringLiteral("x")));
}

// Closing is allowed at any time, even twice; an exception from either call would fail the test.
void TestOutputFile::closeWithoutAnOpenFileDoesNothing()
{
    OutputFile file;
    file.close();
    file.close();
    QVERIFY(!file.isOpen());
}

void TestOutputFile::openFailsWithTheFileSystemsWords()
{
    QTemporaryDir dir;
    OutputFile file;
    // The folder "missing" is never made, so the open has to fail, and open() must not create it.
    const QString path = dir.filePath(QStringLiteral("missing/out.txt"));
    try {
        file.open(path);
        // Reached only if open() didn't throw; QFAIL then records the failure and leaves the test.
        QFAIL("opened a file in a folder that does not exist");
    } catch (const Failure& failure) {
#ifdef Q_OS_WIN
        // The system's own words, in the system's language.
        QFile same(path);
        // Opening the same path again with a plain QFile fails for the same reason and so provides
        // the expected words, whatever the system's language.
        QVERIFY(!same.open(QIODevice::WriteOnly));
        QCOMPARE(failure.description(), same.errorString());
        QVERIFY(!failure.description().isEmpty());
#else
        // Elsewhere the description has to be exactly these English words.
        QCOMPARE(failure.description(), QStringLiteral("No such file or directory"));
#endif
    }
    // After a failed open the object behaves as one that was never opened: not open, and print()
    // throws.
    QVERIFY(!file.isOpen());
    QVERIFY_THROWS_EXCEPTION(Failure, file.print(QStringLiteral("x")));
}

// /dev/full can be opened but refuses each write for lack of space. The failure has to come out of
// print() itself, so the bytes can't wait in a buffer until close(), and the close() that follows
// must not throw.
void TestOutputFile::fullDiskFailsAtPrint()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("No /dev/full on this system");
    OutputFile file;
    file.open(QStringLiteral("/dev/full"));
    QVERIFY_THROWS_EXCEPTION(Failure, file.print(QStringLiteral("x")));
    file.close();
}

void TestOutputFile::encodesInTheNamedSet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QByteArray>("expected");
    // Mixes Latin letters with accents, Greek, Cyrillic and ASCII, so that each set keeps a
    // different part of it.
    const QString mixed = QStringLiteral("Été Σῶμα Ж!");
    QTest::newRow("UTF-8") << mixed << QByteArray("UTF-8") << mixed.toUtf8();
    // Each character the set lacks becomes one ?, so the four Greek letters give four, whatever
    // their length in UTF-8.
    QTest::newRow("Latin-1 keeps its letters")
        << mixed << QByteArray("ISO-8859-1") << QByteArray("\xC9t\xE9 ???? ?!");
    QTest::newRow("Windows Cyrillic")
        << QStringLiteral("Ж é") << QByteArray("CP1251") << QByteArray("\xC6 ?");
    QTest::newRow("ASCII") << mixed << QByteArray("ANSI_X3.4-1968") << QByteArray("?t? ???? ?!");
    // An unknown name gives the same bytes as ASCII rather than a failure.
    QTest::newRow("a set the system does not know")
        << mixed << QByteArray("NO-SUCH-SET") << QByteArray("?t? ???? ?!");
    // The character is a surrogate pair in the QString but has to give one ?, not two.
    QTest::newRow("character beyond the BMP")
        << QStringLiteral("a\U0001D11Eb") << QByteArray("ISO-8859-1") << QByteArray("a?b");
    // Half a surrogate pair is no character, so even UTF-8 has no bytes for it and ? takes its
    // place.
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))
                                    << QByteArray("UTF-8") << QByteArray("a?b");
    QTest::newRow("line ends kept") << QStringLiteral("x\r\ny\r\n") << QByteArray("ISO-8859-1")
                                    << QByteArray("x\r\ny\r\n");
}

void TestOutputFile::encodesInTheNamedSet()
{
#ifdef Q_OS_WIN
    QSKIP("Windows writes in its ANSI code page: tst_windows covers it");
#else
    QFETCH(QString, text);
    QFETCH(QByteArray, codeset);
    QFETCH(QByteArray, expected);
    QCOMPARE(AnsiText::encodeAs(text, codeset), expected);
#endif
}

void TestOutputFile::fileSetFollowsTheLocale_data()
{
    // This column holds the name of the locale's character set, not the name of a locale.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("UTF-8 locale") << QByteArray("UTF-8") << QByteArray("UTF-8");
    // ANSI_X3.4-1968 is the name of plain ASCII. It is answered with UTF-8, as ASCII would turn
    // each letter beyond it into ?.
    QTest::newRow("C locale") << QByteArray("ANSI_X3.4-1968") << QByteArray("UTF-8");
    QTest::newRow("Latin-1 locale") << QByteArray("ISO-8859-1") << QByteArray("ISO-8859-1");
    QTest::newRow("Greek locale") << QByteArray("ISO-8859-7") << QByteArray("ISO-8859-7");
}

void TestOutputFile::fileSetFollowsTheLocale()
{
#ifdef Q_OS_WIN
    QSKIP("Windows writes in its ANSI code page: tst_windows covers it");
#else
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, expected);
    QCOMPARE(AnsiText::fileCodeset(locale), expected);
#endif
}

// The set depends on the machine the test runs on, so no fixed bytes are expected: encode() only
// has to agree with encodeAs() given the set that fileCodeset() picks by itself.
void TestOutputFile::encodeUsesTheFileSet()
{
#ifdef Q_OS_WIN
    QSKIP("Windows writes in its ANSI code page: tst_windows covers it");
#else
    const QString text = QStringLiteral("Σῶμα é");
    QCOMPARE(AnsiText::encode(text), AnsiText::encodeAs(text, AnsiText::fileCodeset()));
#endif
}

// The tests need no window, so a QCoreApplication is enough and no display has to be present.
QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
