#include "SwordFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString osisDocument(const QString& name, const QVector<SwordFixture::Verse>& verses, const QString& language)
{
    QString body;
    QString book;
    QString chapter;
    for (const SwordFixture::Verse& verse : verses) {
        const QStringList parts = verse.osisIds.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('.'));
        const QString verseBook = parts.value(0);
        const QString verseChapter = verseBook + QLatin1Char('.') + parts.value(1);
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
        body += QStringLiteral("<verse osisID=\"%1\">%2</verse>\n").arg(verse.osisIds, verse.content);
    }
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

bool SwordFixture::addModule(const QString& name, const QVector<Verse>& verses, Kind kind,
                             const QString& language)
{
    const QString dataPath = QStringLiteral("modules/texts/rawtext/") + name.toLower() + QLatin1Char('/');
    const QString osisPath = workPath() + QLatin1Char('/') + name + QStringLiteral(".osis.xml");
    if (!QDir().mkpath(path() + QLatin1Char('/') + dataPath) ||
        !writeFile(osisPath, osisDocument(name, verses, language))) {
        m_error = QStringLiteral("cannot write the OSIS file of ") + name;
        return false;
    }

    QProcess osis2mod;
    osis2mod.setProcessChannelMode(QProcess::MergedChannels);
    osis2mod.start(osis2modPath(), {path() + QLatin1Char('/') + dataPath, osisPath});
    if (!osis2mod.waitForFinished(120000) || osis2mod.exitStatus() != QProcess::NormalExit ||
        osis2mod.exitCode() != 0) {
        m_error = QStringLiteral("osis2mod failed for %1: %2")
                      .arg(name, QString::fromLocal8Bit(osis2mod.readAll()));
        return false;
    }

    const QString driver = kind == Kind::Bible ? QStringLiteral("RawText") : QStringLiteral("RawCom");
    const QString conf =
        QStringLiteral("[%1]\nDataPath=./%2\nModDrv=%3\nSourceType=OSIS\nEncoding=UTF-8\n"
                       "Lang=%4\nDescription=Fixture module %1\nVersification=KJV\n"
                       "GlobalOptionFilter=OSISStrongs\nGlobalOptionFilter=OSISFootnotes\n"
                       "GlobalOptionFilter=OSISHeadings\nGlobalOptionFilter=OSISRedLetterWords\n")
            .arg(name, dataPath, driver, language);
    if (!writeFile(path() + QStringLiteral("/mods.d/") + name.toLower() + QStringLiteral(".conf"), conf)) {
        m_error = QStringLiteral("cannot write the conf of ") + name;
        return false;
    }
    return true;
}
