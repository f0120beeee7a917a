// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// The output files of an import: what a killed run left is removed only when it is provably the
// importer's own, nothing is written through a name another user planted, a file that appeared
// meanwhile is kept, and files put in place together are all put in place or none.
#include "AtomicOutputFile.h"
#include "BibleDatabase.h"
#include "ExitCode.h"
#include "Importer.h"
#include "SwordFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Hidden files are listed because the leftover names tested here start with a dot. The result is
// sorted by name, so comparing it with an exact list also shows that no temporary file stayed
// behind. Folders are not in it.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A file that cannot be opened gives the same empty array as an empty file, so it takes a
// comparison with non-empty bytes to prove that the file is there.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held and returns true only if the whole of bytes was accepted. Opening
// follows a link, so a test that plants a link makes it after the file it points to.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The bytes of a small database as the importer writes it.
QByteArray importerDatabase()
{
    // The image exists only once finish has run, so the steps must keep this order. If one fails,
    // the result is empty and the row that expects an importer's database to be removed fails,
    // since an empty file is kept.
    BibleDatabase database;
    std::string image;
    if (!database.open() || !database.addBook(1, "Genesis") || !database.addVerse(1, "Genesis", 1, 1, "x") ||
        !database.setMetadata("Module", "m") || !database.finish(image))
        return {};
    return QByteArray::fromStdString(image);
}

} // namespace

// The class has no fields and each test makes its own temporary folder, so the tests do not depend
// on their order. The rows of leftovers_data are run one by one through leftovers.
class TestOutputFiles : public QObject {
    Q_OBJECT

private slots:
    void leftovers_data();
    void leftovers();
    void linkAtTheTargetIsReplacedNotFollowed();
    void linkToAFolderIsNeverFollowed();
    void fileThatAppearedIsKept();
    void runSaysTheAppearedFileIsKept();
    void failedCommitPutsTheOldFilesBack();
};

void TestOutputFiles::leftovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds"); // negative: changed after this run began
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("otherUser"); // owned by another user (only a test run by root can make one)

    const QByteArray marker(AtomicOutputFile::unfinishedMarker);
    const QByteArray database = importerDatabase();
    QByteArray otherDatabase = database;
    // Four bytes are exchanged for four at offset 68, so the length and the rest of the image stay
    // as the importer wrote them. The row that uses it shows that being a database is not enough
    // to be removed.
    otherDatabase.replace(68, 4, QByteArray(4, '\0')); // no application id
    // A dot, the target's file name, a fixed middle part and six characters at the end. The rows
    // further down change one part of this name and expect the file to be kept.
    const QString ours = QStringLiteral(".bible.mdb.lumenquill-import-KILLED");
    QTest::newRow("killed while importing") << ours << marker << 3600 << false << true << false;
    QTest::newRow("killed while writing the database") << ours << database << 3600 << false << true << false;
    QTest::newRow("a running import's") << ours << marker << 3600 << true << false << false;
    // A negative age puts the change time ahead: -3600 becomes one hour after now.
    QTest::newRow("made after this run began") << ours << marker << -3600 << false << false << false;
    QTest::newRow("another program's database") << ours << otherDatabase << 3600 << false << false << false;
    QTest::newRow("a user's file of that name")
        << ours << QByteArray("my notes") << 3600 << false << false << false;
    QTest::newRow("empty") << ours << QByteArray() << 3600 << false << false << false;
    QTest::newRow("another target's")
        << QStringLiteral(".other.mdb.lumenquill-import-KILLED") << marker << 3600 << false << false << false;
    QTest::newRow("name one longer") << QStringLiteral(".bible.mdb.lumenquill-import-KILLED1") << marker
                                     << 3600 << false << false << false;
    // Differs from the first row in the owner alone, so a file kept here is kept because of its
    // owner.
    QTest::newRow("another user's") << ours << marker << 3600 << false << false << true;
    QTest::newRow("older name pattern")
        << QStringLiteral(".bible.mdb.tmp-KILLED") << marker << 3600 << false << false << false;
}

void TestOutputFiles::leftovers()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    QFETCH(bool, locked);
    QFETCH(bool, removed);
    QFETCH(bool, otherUser);
    QTemporaryDir out;
    const QString path = out.filePath(name);
    QVERIFY(writeFile(path, content));
    // The row's flag is tested first, so ordinary rows never call chown and need no special
    // rights. The skip ends this row and not the others.
    if (otherUser && ::chown(path.toLocal8Bit().constData(), 65534, 65534) != 0)
        QSKIP("only root can give a file to another user");
    // ReadWrite does not truncate, so the content written above stays. The time is set after the
    // last write because a later write would move it to now again.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The sign is turned round: an age of 3600 gives a time one hour ago.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                             QFileDevice::FileModificationTime));
    file.close();
    // An flock lock belongs to this opening of the file, so it conflicts with a lock tried through
    // another opening even in the same process. The descriptor has to stay open until the output
    // has been prepared, since closing it drops the lock.
    const int held = locked ? ::open(path.toLocal8Bit().constData(), O_RDONLY) : -1;
    if (locked)
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);

    AtomicOutputFile output;
    // The target is given as a folder, and the leftovers of bible.mdb in it are the ones that
    // count. Discarding the output afterwards leaves the list below to show the fate of the
    // leftover alone.
    QCOMPARE(output.prepare(out.path().toStdString(), false), AtomicOutputFile::Status::Ready);
    output.discard();
    if (held >= 0)
        ::close(held);
    QCOMPARE(filesIn(out.path()), removed ? QStringList() : QStringList{name});
}

void TestOutputFiles::linkAtTheTargetIsReplacedNotFollowed()
{
    QTemporaryDir out;
    const QString victim = out.filePath(QStringLiteral("victim"));
    QVERIFY(writeFile(victim, "precious"));
    const QString target = out.filePath(QStringLiteral("bible.mdb"));
    // The first argument is the existing file, the second the name of the new link, so bible.mdb
    // now points to victim.
    QVERIFY(QFile::link(victim, target));
    AtomicOutputFile output;
    // Overwriting is allowed here because the name is already taken by the link.
    QCOMPARE(output.prepare(target.toStdString(), true), AtomicOutputFile::Status::Ready);
    QVERIFY(output.write("new"));
    QVERIFY2(output.commit(), output.error().c_str());
    // Writing through the name would have changed victim and left the link in place. The new bytes
    // must instead stand in a file of their own that took over the name.
    QCOMPARE(contents(victim), QByteArray("precious"));
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(contents(target), QByteArray("new"));
    QCOMPARE(filesIn(out.path()), (QStringList{"bible.mdb", "victim"}));
}

void TestOutputFiles::linkToAFolderIsNeverFollowed()
{
    // bible.mdb planted as a link to another folder: refused, nothing written there. Written as
    // "NAME/", a link to a folder is the user's own way to name that folder.
    QTemporaryDir out;
    QTemporaryDir elsewhere;
    const QString target = out.filePath(QStringLiteral("bible.mdb"));
    QVERIFY(QFile::link(elsewhere.path(), target));
    // Permission to overwrite must make no difference: a link to a folder is refused either way.
    for (const bool overwrite : {false, true}) {
        AtomicOutputFile output;
        QCOMPARE(output.prepare(target.toStdString(), overwrite), AtomicOutputFile::Status::OutputExists);
        // The status alone would also fit an ordinary file at that name, so the message is checked
        // for the actual reason.
        QVERIFY2(QString::fromStdString(output.error()).contains(QStringLiteral("link to a folder")),
                 output.error().c_str());
    }
    QCOMPARE(filesIn(elsewhere.path()), QStringList());
    QVERIFY(QFileInfo(target).isSymLink());

    AtomicOutputFile output;
    // With the slash added, the same link names the folder to write in. The output then gets the
    // name bible.mdb there, which is still free, so overwriting need not be allowed.
    QCOMPARE(output.prepare((target + QLatin1Char('/')).toStdString(), false),
             AtomicOutputFile::Status::Ready);
    QVERIFY(output.write("new") && output.commit());
    QCOMPARE(contents(elsewhere.filePath(QStringLiteral("bible.mdb"))), QByteArray("new"));
}

void TestOutputFiles::fileThatAppearedIsKept()
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("bible.mdb"));
    AtomicOutputFile output;
    QCOMPARE(output.prepare(target.toStdString(), false), AtomicOutputFile::Status::Ready);
    QVERIFY(output.write("new"));
    // The order matters: prepare found the name free, so it is commit that has to notice the file
    // that came in between.
    QVERIFY(writeFile(target, "appeared"));
    QVERIFY(!output.commit());
    QVERIFY2(QString::fromStdString(output.error())
                 .contains(QStringLiteral("appeared while importing; not replaced")),
             output.error().c_str());
    // The new bytes were never put in place. After discard the folder may hold the other file and
    // no temporary one.
    output.discard();
    QCOMPARE(contents(target), QByteArray("appeared"));
    QCOMPARE(filesIn(out.path()), QStringList{"bible.mdb"});
}

void TestOutputFiles::runSaysTheAppearedFileIsKept()
{
    SwordFixture library;
    QVERIFY2(library.addModule(QStringLiteral("Small"),
                               {{QStringLiteral("Gen.1.1"), QStringLiteral("In the beginning.")}}),
             qPrintable(library.error()));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("bible.mdb"));
    ImportOptions options;
    options.swordPath = library.path().toStdString();
    options.moduleName = "Small";
    options.outputPath = target.toStdString();
    std::ostringstream messages;
    Importer importer(options, messages);
    bool written = false;
    // The folder is empty until the importer has made a file of its own, so the first poll that
    // finds one comes after the target was seen to be free. Returning false lets the import go on
    // to its commit.
    importer.setCancelCheck([&] { // polled while the verses are read: the moment another file appears
        if (!written && !filesIn(out.path()).isEmpty())
            written = writeFile(target, "appeared");
        return false;
    });
    QCOMPARE(importer.run(), ExitCode::ImportFailed);
    // Guards the test itself: without a file planted in time, the failure above would have had
    // another cause.
    QVERIFY(written);
    QVERIFY2(QString::fromStdString(messages.str())
                 .contains(QStringLiteral("appeared while importing; not replaced")),
             messages.str().c_str());
    QCOMPARE(contents(target), QByteArray("appeared"));
    QCOMPARE(filesIn(out.path()), QStringList{"bible.mdb"});
}

void TestOutputFiles::failedCommitPutsTheOldFilesBack()
{
    QTemporaryDir out;
    const QString first = out.filePath(QStringLiteral("first"));
    const QString second = out.filePath(QStringLiteral("second"));
    QVERIFY(writeFile(first, "old first"));
    AtomicOutputFile a;
    AtomicOutputFile b;
    // The two outputs differ on purpose: a may replace the old first, while b needs second to be
    // free at the time of the commit.
    QCOMPARE(a.prepare(first.toStdString(), true), AtomicOutputFile::Status::Ready);
    QCOMPARE(b.prepare(second.toStdString(), false), AtomicOutputFile::Status::Ready);
    QVERIFY(a.write("new first") && b.write("new second"));
    QVERIFY(writeFile(second, "appeared")); // the second cannot be put in place
    QVERIFY(!AtomicOutputFile::commitAll({&a, &b}));
    // The reason is read from a, although it is the target of b that was taken.
    QVERIFY2(QString::fromStdString(a.error()).contains(QStringLiteral("appeared while importing")),
             a.error().c_str());
    a.discard();
    b.discard();
    // What counts is the state at the end: first has its old bytes, second keeps the other
    // program's, and the list shows neither temporary files nor saved copies.
    QCOMPARE(contents(first), QByteArray("old first"));
    QCOMPARE(contents(second), QByteArray("appeared"));
    QCOMPARE(filesIn(out.path()), (QStringList{"first", "second"}));

    // And when both can be, both are.
    AtomicOutputFile c;
    AtomicOutputFile d;
    // Both names are taken by now, second by the file that appeared, so both outputs have to be
    // allowed to overwrite.
    QCOMPARE(c.prepare(first.toStdString(), true), AtomicOutputFile::Status::Ready);
    QCOMPARE(d.prepare(second.toStdString(), true), AtomicOutputFile::Status::Ready);
    QVERIFY(c.write("new first") && d.write("new second"));
    QVERIFY(AtomicOutputFile::commitAll({&c, &d}));
    QCOMPARE(contents(first), QByteArray("new first"));
    QCOMPARE(contents(second), QByteArray("new second"));
    QCOMPARE(filesIn(out.path()), (QStringList{"first", "second"}));
}

// Runs the tests with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestOutputFiles)
#include "tst_outputfiles.moc"
