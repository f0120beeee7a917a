// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "SwordFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Builds small SWORD modules from verses given in code. addModule() has osisDocument() turn the
// verses into XML, writes that beside the library, runs osis2mod on it to fill the data folder and
// ends with the conf that registers the module. The constructor has to have made mods.d by then,
// as the conf is written straight into it. A failure is kept in m_error and not cleared by a later
// success, so isValid() stays false from the first one on. The static functions work on whatever
// library path they are given.
QString osisDocument(const QString& name, const QVector<SwordFixture::Verse>& verses, const QString& language)
{
    QString body;
    QString book;
    QString chapter;
    for (const SwordFixture::Verse& verse : verses) {
        // The first reference alone places the verse: "Gen.1.2 Gen.1.3" gives the book "Gen" and
        // the chapter "Gen.1", while the verse element keeps both references.
        const QStringList parts = verse.osisIds.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('.'));
        const QString verseBook = parts.value(0);
        const QString verseChapter = verseBook + QLatin1Char('.') + parts.value(1);
        // The old chapter is closed before the book around it, and the new book opened before its
        // chapter, to keep the XML nested. The chapter key includes the book, so going from Gen.1
        // to Exod.1 counts as a change.
        if (verseChapter != chapter && !chapter.isEmpty())
            body += QStringLiteral("</chapter>\n");
        if (verseBook != book) {
            if (!book.isEmpty())
                body += QStringLiteral("</div>\n");
            body += QStringLiteral("<div type=\"book\" osisID=\"%1\">\n").arg(verseBook);
            book = verseBook;
        }
        if (verseChapter != chapter) {
            body += QStringLiteral("<chapter osisID=\"%1\">\n").arg(verseChapter);
            chapter = verseChapter;
        }
        // Neither text is escaped, so a literal ampersand has to come in as an entity. Passing
        // both values to one arg() call keeps a "%1" inside the content from being replaced.
        body += verse.before +
                QStringLiteral("<verse osisID=\"%1\">%2</verse>\n").arg(verse.osisIds, verse.content);
    }
    // Without verses nothing was opened, so there is nothing to close.
    if (!book.isEmpty())
        body += QStringLiteral("</chapter>\n</div>\n");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\">\n"
                          "<osisText osisIDWork=\"%1\" osisRefWork=\"Bible\" xml:lang=\"%2\">\n"
                          "<header><work osisWork=\"%1\"/></header>\n%3</osisText>\n</osis>\n")
        .arg(name, language, body);
}

bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

SwordFixture::SwordFixture()
{
    if (!QDir().mkpath(path() + QStringLiteral("/mods.d")))
        m_error = QStringLiteral("cannot create the fixture library");
}

QString SwordFixture::osis2modPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("osis2mod"));
}

QString SwordFixture::dataPath(const QString& library, const QString& name)
{
    for (const char* folder :
         {"/modules/texts/rawtext/", "/modules/texts/ztext/", "/modules/comments/rawcom/"}) {
        // The name is lowercased as addModule() does it; a name found in none of the folders gives
        // an empty path.
        QString path = library + QLatin1String(folder) + name.toLower();
        if (QFileInfo(path).isDir())
            return path;
    }
    return {};
}

QString SwordFixture::confPath(const QString& library, const QString& name)
{
    return library + QStringLiteral("/mods.d/") + name.toLower() + QStringLiteral(".conf");
}

bool SwordFixture::copyLibrary(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The rest of the path keeps its leading slash: with from "/a/lib",
        // "/a/lib/mods.d/kjv.conf" becomes to + "/mods.d/kjv.conf". For this, from must not end in
        // a slash itself.
        const QString target = to + source.mid(from.size());
        // QFile::copy() does not overwrite, so the target should be a fresh folder.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    // A source that does not exist yields no files and no copy error; this check is what reports
    // it.
    return QFileInfo(to + QStringLiteral("/mods.d")).isDir();
}

bool SwordFixture::addModule(const QString& name, const QVector<Verse>& verses, Kind kind,
                             const QString& language, Storage storage)
{
    const bool compressed = storage == Storage::Compressed;
    // The path is relative to the library, since it serves both the osis2mod call and the DataPath
    // of the conf.
    const QString dataPath = (compressed            ? QStringLiteral("modules/texts/ztext/")
                              : kind == Kind::Bible ? QStringLiteral("modules/texts/rawtext/")
                                                    : QStringLiteral("modules/comments/rawcom/")) +
                             name.toLower() + QLatin1Char('/');
    const QString osisPath = workPath() + QLatin1Char('/') + name + QStringLiteral(".osis.xml");
    if (!QDir().mkpath(path() + QLatin1Char('/') + dataPath) ||
        !writeFile(osisPath, osisDocument(name, verses, language))) {
        m_error = QStringLiteral("cannot write the OSIS file of ") + name;
        return false;
    }

    QProcess osis2mod;
    osis2mod.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{path() + QLatin1Char('/') + dataPath, osisPath};
    if (compressed)
        arguments << QStringLiteral("-z") << QStringLiteral("z");
    if (storage == Storage::RawWide)
        arguments << QStringLiteral("-s") << QStringLiteral("4");
    osis2mod.start(osis2modPath(), arguments);
    // waitForFinished() is also false when the program could not be started. Its two output
    // channels are merged, so the message below includes what it wrote to stderr.
    if (!osis2mod.waitForFinished(120000) || osis2mod.exitStatus() != QProcess::NormalExit ||
        osis2mod.exitCode() != 0) {
        m_error = QStringLiteral("osis2mod failed for %1: %2")
                      .arg(name, QString::fromLocal8Bit(osis2mod.readAll()));
        return false;
    }

    // The driver has to match the layout osis2mod was told to write: a Bible made with "-z z"
    // needs zText, one made with "-s 4" RawText4.
    const QString driver = QLatin1String(kind == Kind::Commentary      ? (compressed ? "zCom" : "RawCom")
                                         : compressed                  ? "zText"
                                         : storage == Storage::RawWide ? "RawText4"
                                                                       : "RawText");
    const QString compression = compressed ? QStringLiteral("CompressType=ZIP\nBlockType=BOOK\n") : QString();
    const QString conf =
        QStringLiteral("[%1]\nDataPath=./%2\nModDrv=%3\n%5SourceType=OSIS\nEncoding=UTF-8\n"
                       "Lang=%4\nDescription=Fixture module %1\nVersification=KJV\n"
                       "GlobalOptionFilter=OSISStrongs\nGlobalOptionFilter=OSISFootnotes\n"
                       "GlobalOptionFilter=OSISHeadings\nGlobalOptionFilter=OSISRedLetterWords\n")
            .arg(name, dataPath, driver, language, compression);
    // Written last, so a failed conversion leaves no module registered.
    if (!writeFile(path() + QStringLiteral("/mods.d/") + name.toLower() + QStringLiteral(".conf"), conf)) {
        m_error = QStringLiteral("cannot write the conf of ") + name;
        return false;
    }
    return true;
}
