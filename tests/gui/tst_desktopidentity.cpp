// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/DesktopIdentity.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Which menu entry a copy of the program belongs to.
class TestDesktopIdentity : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with entryFor by the _data suffix and runs entryFor once for each row
    // added here.
    void entryFor_data();
    void entryFor();
    void apply();
};

namespace {

// Returns void because QVERIFY leaves the function with a bare return. The file is closed, and its
// bytes flushed, when the local QFile goes out of scope.
[[maybe_unused]] void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Puts tryExec in as given, so a caller must pass it already escaped. Another group replaces
// [Desktop Entry] altogether, leaving no such group in the file.
[[maybe_unused]] QByteArray entry(const QString& tryExec, const QByteArray& group = "[Desktop Entry]")
{
    return group + "\nType=Application\nName=Lumenquill Software\nTryExec=" + tryExec.toUtf8() +
           "\nExec=lumenquill\n";
}

} // namespace

void TestDesktopIdentity::entryFor_data()
{
    // Entries in the applications folder: file name, then what follows "TryExec=" ("%1" stands for the
    // temporary folder); the copy that runs, in that folder; the entry found.
    QTest::addColumn<QStringList>("entries");
    // An empty string here means that no entry may be found.
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("copy");
    // The "%1" stays in the text because the temporary folder exists only once entryFor runs,
    // which fills it in.
    const QString web = QStringLiteral("%1/Bibles/WEB/lumenquill");
    // The KJV entry comes first by name, so taking the first file without comparing TryExec would
    // fail.
    QTest::newRow("its own entry") << QStringList{"com.example.Lumenquill.KJV.desktop",
                                                  "%1/Bibles/KJV/lumenquill",
                                                  "com.example.Lumenquill.WEB.desktop", web}
                                   << "com.example.Lumenquill.WEB"
                                   << "Bibles/WEB/lumenquill";
    QTest::newRow("no entry names it")
        << QStringList{"com.example.Lumenquill.KJV.desktop", "%1/Bibles/KJV/lumenquill"} << ""
        << "Bibles/WEB/lumenquill";
    QTest::newRow("another name pattern") << QStringList{"lumenquill-web.desktop", web} << ""
                                          << "Bibles/WEB/lumenquill";
    QTest::newRow("the installed entry's name") << QStringList{"com.example.Lumenquill.desktop", web} << ""
                                                << "Bibles/WEB/lumenquill";
    // The link leads to Bibles/WEB, so TryExec and the running path differ as text yet reach the
    // same file.
    QTest::newRow("reached through a link")
        << QStringList{"com.example.Lumenquill.WEB.desktop", "%1/link/lumenquill"}
        << "com.example.Lumenquill.WEB"
        << "Bibles/WEB/lumenquill";
    // entryFor writes the running path itself as TryExec here, so only the group header can rule
    // the entry out.
    QTest::newRow("in another group only")
        << QStringList{"com.example.Lumenquill.WEB.desktop", "group:[Desktop Action x]"} << ""
        << "Bibles/WEB/lumenquill";
    // The b entry is written first, so creation order would give the wrong answer.
    QTest::newRow("first by name") << QStringList{"com.example.Lumenquill.b.desktop", web,
                                                  "com.example.Lumenquill.a.desktop", web}
                                   << "com.example.Lumenquill.a"
                                   << "Bibles/WEB/lumenquill";
    // The FIFO sorts ahead of the real entry. Opening it to read would block, since nothing ever
    // writes to it.
    QTest::newRow("a FIFO of that name is not read")
        << QStringList{"com.example.Lumenquill.A.desktop", "fifo", "com.example.Lumenquill.WEB.desktop", web}
        << "com.example.Lumenquill.WEB"
        << "Bibles/WEB/lumenquill";
    QTest::newRow("escaped spaces and backslashes")
        << QStringList{"com.example.Lumenquill.odd.desktop", "%1/B\\\\bles\\sx/lumenquill"}
        << "com.example.Lumenquill.odd"
        << "B\\bles x/lumenquill";
}

void TestDesktopIdentity::entryFor()
{
#ifndef Q_OS_UNIX
    QSKIP("Menu entries are a Unix desktop's");
#else
    QFETCH(QStringList, entries);
    QFETCH(QString, found);
    QFETCH(QString, copy);
    QTemporaryDir dir;
    const QString applications = dir.filePath(QStringLiteral("applications"));
    QVERIFY(QDir().mkpath(applications));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Bibles/WEB"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Bibles/KJV"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("B\\bles x"))));
    write(dir.filePath(QStringLiteral("Bibles/WEB/lumenquill")), "program");
    write(dir.filePath(QStringLiteral("Bibles/KJV/lumenquill")), "program");
    write(dir.filePath(QStringLiteral("B\\bles x/lumenquill")), "program");
    // Links the folder, not the program, so the path differs in a middle part.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("Bibles/WEB")), dir.filePath(QStringLiteral("link"))));
    const QString running = QStringLiteral("%1/%2").arg(
        dir.path(), found == "com.example.Lumenquill.odd" ? QStringLiteral("B\\bles x/lumenquill")
                                                          : QStringLiteral("Bibles/WEB/lumenquill"));
    // Names and values alternate, so each row's list needs an even length.
    for (qsizetype i = 0; i < entries.size(); i += 2) {
        const QString path = applications + u'/' + entries[i];
        QString value = entries[i + 1];
        // Three kinds of value: "fifo" makes a pipe, "group:" is cut off after its six characters
        // to leave the header, and anything else is a TryExec path.
        if (value == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (value.startsWith(u"group:"))
            write(path, entry(running, value.mid(6).toUtf8()));
        else
            write(path, entry(value.replace(QLatin1String("%1"), dir.path())));
    }

    QCOMPARE(DesktopIdentity::entryFor(running, applications), found);
#endif
}

void TestDesktopIdentity::apply()
{
    // With no entry found, the installed name is expected.
    DesktopIdentity::apply(QString());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.example.Lumenquill"));
    const QString ownName = QCoreApplication::applicationName();

    DesktopIdentity::apply(QStringLiteral("com.example.Lumenquill.WEB"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.example.Lumenquill.WEB"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("com.example.Lumenquill.WEB"));
    // Not left for the programs it starts.
    QVERIFY(!qEnvironmentVariableIsSet("RESOURCE_NAME"));
    // The application name is shared by the whole process, so the one saved above is put back.
    QCoreApplication::setApplicationName(ownName);
}

QTEST_MAIN(TestDesktopIdentity)
#include "tst_desktopidentity.moc"
