#include "JetImport.h"

#include "AtomicOutputFile.h"
#include "BibleDatabase.h"
#include "VerseCleaner.h"

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"

#include <QFileInfo>

#include <set>

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::string textOf(const FieldValue& value)
{
    return value.isNull() ? std::string() : value.toText().toUtf8().toStdString();
}

} // namespace

JetImporter::JetImporter(ImportOptions options, std::ostream& messages)
    : m_options(std::move(options)), m_messages(messages)
{
}

ExitCode JetImporter::fail(ExitCode code, const std::string& message)
{
    m_messages << "lumenquill-import: " << message << '\n';
    return code;
}

ExitCode JetImporter::run()
{
    m_report = {};
    const QString input = QString::fromStdString(m_options.moduleName);
    if (!QFileInfo(input).isFile())
        return fail(ExitCode::UnknownModule, "no file named '" + m_options.moduleName + "'");

    ScriptureStore store;
    QStringList titles;
    try {
        store.Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                   QFileInfo(input).absoluteFilePath());
        RecordSet list;
        list.Open(Statement::bookTitleList(), store, RecordSet::adOpenStatic, RecordSet::adLockReadOnly);
        while (!list.Eof()) {
            titles << list.Fields(0).Value().toText();
            list.MoveNext();
        }
    } catch (const Failure& failure) {
        return fail(ExitCode::ImportFailed, "cannot read the book list of '" + m_options.moduleName +
                                                "': " + utf8(failure.description()));
    }
    if (titles.isEmpty())
        return fail(ExitCode::ImportFailed,
                    "'" + m_options.moduleName + "' lists no book (qryBooktitles is empty)");

    AtomicOutputFile output;
    if (const ExitCode code = exitCodeFor(output.prepare(m_options.outputPath, m_options.force));
        code != ExitCode::Ok)
        return fail(code, output.error());
    BibleDatabase database;
    if (!database.open(output.temporaryPath()))
        return fail(ExitCode::ImportFailed, "cannot write the database: " + database.error());

    const VerseCleaner cleaner({m_options.keepQuotes, m_options.keepPilcrow});
    bool typographicQuotes = false;
    std::set<QString> seen;
    int listed = 0;
    for (const QString& title : titles) {
        ++listed;
        if (!seen.insert(title.toCaseFolded()).second)
            continue; // a title listed twice: its verses are written once
        if (m_progress)
            m_progress(double(listed - 1) / double(titles.size()), utf8(title));
        if (!database.addBook(++m_report.books, utf8(title)))
            return fail(ExitCode::ImportFailed, "cannot write the database: " + database.error());
        try {
            RecordSet verses;
            verses.Open(Statement::versesInBook(title, QStringLiteral("%")), store, RecordSet::adOpenStatic,
                        RecordSet::adLockReadOnly);
            while (!verses.Eof()) {
                if (m_cancelCheck && m_cancelCheck())
                    return fail(ExitCode::Interrupted, "interrupted; no file written");
                const std::string stored = textOf(verses.Fields("TextData").Value());
                const std::string text = m_options.clean ? cleaner.clean(stored) : stored;
                if (!text.empty()) {
                    typographicQuotes = typographicQuotes || text.find("\xE2\x80\x98") != std::string::npos ||
                                        text.find("\xE2\x80\x99") != std::string::npos ||
                                        text.find("\xE2\x80\x9C") != std::string::npos ||
                                        text.find("\xE2\x80\x9D") != std::string::npos;
                    if (!database.addVerse(m_report.books, textOf(verses.Fields("BookTitle").Value()),
                                           verses.Fields("Chapter").Value().toInt16(),
                                           verses.Fields("Verse").Value().toInt16(), text))
                        return fail(ExitCode::ImportFailed, "cannot write the database: " + database.error());
                    ++m_report.verses;
                }
                verses.MoveNext();
            }
        } catch (const Failure& failure) {
            return fail(ExitCode::ImportFailed,
                        "cannot read the verses of " + utf8(title) + ": " + utf8(failure.description()));
        }
    }
    if (m_progress)
        m_progress(1.0, std::string());

    int everyVerse = 0;
    try {
        RecordSet all;
        all.Open(Statement::versesMatching(QStringLiteral("%")), store, RecordSet::adOpenStatic,
                 RecordSet::adLockReadOnly);
        for (; !all.Eof(); all.MoveNext())
            ++everyVerse;
    } catch (const Failure&) {
    }
    if (m_report.verses == 0)
        return fail(ExitCode::ImportFailed, "'" + m_options.moduleName + "' has no verse text");
    if (everyVerse > m_report.verses && !m_options.clean)
        m_messages << "lumenquill-import: " << everyVerse - m_report.verses
                   << " verses of BibleTable belong to no listed book and were left out\n";

    // Text without a typographic quote has its quotes in ASCII, however it came to be so: the program
    // then makes a typed one ASCII too.
    const bool asciiQuotes = !typographicQuotes;
    const bool metadataWritten =
        database.setMetadata("Module", QFileInfo(input).fileName().toStdString()) &&
        database.setMetadata("Description", "Converted from the Jet database " +
                                                QFileInfo(input).fileName().toStdString()) &&
        database.setMetadata("Language", "") && database.setMetadata("BookTitleLocale", "") &&
        database.setMetadata("Source", "jet") &&
        database.setMetadata("KeepQuotes", asciiQuotes ? "0" : "1") &&
        database.setMetadata("KeepPilcrow", m_options.clean && !m_options.keepPilcrow ? "0" : "1");
    std::string message;
    if (const ExitCode code = Importer::complete(database, metadataWritten, output, m_cancelCheck, message);
        code != ExitCode::Ok)
        return fail(code, message);
    m_report.outputPath = output.targetPath();
    return ExitCode::Ok;
}
