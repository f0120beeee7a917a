// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/engines/DatabaseFile.h"
#include "support/TestFiles.h"

#include <QtTest>

// Reading a database file whole: its bytes in one block of the file's size (the block becomes the
// database, so it is never grown and moved, which holds it twice for a moment), and the files it
// refuses.

class TestDatabaseFile : public QObject {
    Q_OBJECT
private slots:
    void bytesAreOneBlockOfTheFilesSize_data();
    void bytesAreOneBlockOfTheFilesSize();
    void refusedFilesNameThePath_data();
    void refusedFilesNameThePath();

private:
    QTemporaryDir m_dir;
};

void TestDatabaseFile::bytesAreOneBlockOfTheFilesSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("a page") << 4096;
    QTest::newRow("three chunks and a bit") << 3 * 65536 + 7;
}

void TestDatabaseFile::bytesAreOneBlockOfTheFilesSize()
{
    QFETCH(int, size);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    const QString path = m_dir.filePath(QStringLiteral("read-%1").arg(size));
    writeFile(path, bytes);
    const QByteArray read = DatabaseFile::read(path);
    QCOMPARE(read, bytes);
    if (size > 0)
        QCOMPARE(read.capacity(), read.size());
}

void TestDatabaseFile::refusedFilesNameThePath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing") << "missing"
                             << "Could not find file";
    QTest::newRow("a folder") << "folder"
                              << "is a folder, not a database file";
    QTest::newRow("one byte past 1 GB") << "large"
                                        << "is larger than a database this program reads (1 GB)";
}

void TestDatabaseFile::refusedFilesNameThePath()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    const QString path = m_dir.filePath(kind);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    if (kind == QLatin1String("large")) {
        // A sparse file: refused from its size, before a byte of it is read.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(DatabaseFile::maxBytes + 1));
    }
    try {
        const QByteArray bytes = DatabaseFile::read(path);
        QFAIL(qPrintable(QStringLiteral("read %1 bytes").arg(bytes.size())));
    } catch (const Failure& failure) {
        QVERIFY2(failure.description().contains(description), qPrintable(failure.description()));
        QVERIFY2(failure.description().contains(path), qPrintable(failure.description()));
    }
}

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
