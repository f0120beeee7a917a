// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "JetImport.h"

#include "BibleDatabase.h"
#include "VerseCleaner.h"

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"

#include <QDir>
#include <QFileInfo>

#include <set>

namespace {

// Copies the verses of a Jet database into the output database, book by book. checkSource() opens
// the file and keeps the open store and the listed titles in m_source; writeText() reads from
// both, so it needs a checkSource() that returned Ok. A Failure thrown while reading is caught in
// the method and becomes ImportFailed with its description. After the books, writeText() walks the
// whole table again and compares the number of rows with those it read, so that a verse outside
// the listed books is noticed.
std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// A null field becomes an empty string, which writeText() treats as a verse without text.
std::string textOf(const FieldValue& value)
{
    return value.isNull() ? std::string() : value.toText().toUtf8().toStdString();
}

} // namespace

// Defined here so that the header needs neither the store nor the Qt types.
struct JetImporter::Source {
    ScriptureStore store;
    QStringList titles;
};

JetImporter::JetImporter(ImportOptions options, std::ostream& messages)
    : BibleImport(std::move(options), messages)
{
}

// Defaulted here, where Source is complete: unique_ptr cannot delete an incomplete type.
JetImporter::~JetImporter() = default;

ExitCode JetImporter::checkSource()
{
    const QString input = QString::fromStdString(m_options.moduleName);
    // isFile() is false for a folder too, so that also gives UnknownModule.
    if (!QFileInfo(input).isFile())
        return fail(ExitCode::UnknownModule, "no file named '" + m_options.moduleName + "'");

    m_source = std::make_unique<Source>();
    try {
        // The path is made absolute, so a relative name counts from the current folder.
        m_source->store.Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                             QDir::toNativeSeparators(QFileInfo(input).absoluteFilePath()));
        RecordSet list;
        list.Open(Statement::bookTitleList(), m_source->store, RecordSet::adOpenStatic,
                  RecordSet::adLockReadOnly);
        // Titles are kept in the order of the list, repeated ones included; writeText() drops the
        // repeats.
        while (!list.Eof()) {
            m_source->titles << list.Fields(0).Value().toText();
            list.MoveNext();
        }
    } catch (const Failure& failure) {
        return fail(ExitCode::ImportFailed, "cannot read the book list of '" + m_options.moduleName +
                                                "': " + utf8(failure.description()));
    }
    if (m_source->titles.isEmpty())
        return fail(ExitCode::ImportFailed,
                    "'" + m_options.moduleName + "' lists no book (qryBooktitles is empty)");
    return ExitCode::Ok;
}

ExitCode JetImporter::writeText(BibleDatabase& database, bool& metadataWritten)
{
    const QString input = QString::fromStdString(m_options.moduleName);
    const QStringList& titles = m_source->titles;
    ScriptureStore& store = m_source->store;
    const VerseCleaner cleaner({m_options.keepQuotes, m_options.keepPilcrow});
    bool typographicQuotes = false;
    std::set<QString> seen;
    // Counts repeated titles too, for the progress only. With the titles A, a and B, B is reported
    // at 2/3 but becomes book number 2.
    int listed = 0;
    int read = 0; // the verses of the listed books, written or (empty) skipped
    for (const QString& title : titles) {
        ++listed;
        // Case folding makes titles that differ only in case the same book.
        if (!seen.insert(title.toCaseFolded()).second)
            continue; // a title listed twice: its verses are written once
        progress(double(listed - 1) / double(titles.size()), utf8(title));
        // The book is added before its verses are read, so a listed book without any verse text
        // still gets its row and number.
        if (!database.addBook(++m_report.books, utf8(title)))
            return fail(ExitCode::ImportFailed, "cannot write the database: " + database.error());
        try {
            RecordSet verses;
            // The title alone selects the verses; the pattern % matches any text.
            verses.Open(Statement::versesInBook(title, QStringLiteral("%")), store, RecordSet::adOpenStatic,
                        RecordSet::adLockReadOnly);
            while (!verses.Eof()) {
                if (cancelled())
                    return fail(ExitCode::Interrupted, "interrupted; no file written");
                // Counted before the test for empty text, because the count of the whole table
                // includes empty verses: of 10 rows with 2 empty ones, read grows by 10 and
                // m_report.verses by 8.
                ++read;
                const std::string stored = textOf(verses.Fields("TextData").Value());
                // Without clean the cleaner is not used, so keepQuotes and keepPilcrow do not
                // change the text.
                const std::string text = m_options.clean ? cleaner.clean(stored) : stored;
                if (!text.empty()) {
                    // Looks at the text as written, after any cleaning, since KeepQuotes describes
                    // the output. Once one is found, the searches are skipped.
                    typographicQuotes = typographicQuotes || text.find("\xE2\x80\x98") != std::string::npos ||
                                        text.find("\xE2\x80\x99") != std::string::npos ||
                                        text.find("\xE2\x80\x9C") != std::string::npos ||
                                        text.find("\xE2\x80\x9D") != std::string::npos;
                    // The title comes from the verse's own row, while the book number comes from
                    // the list.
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
    progress(1.0, std::string());

    // Every verse of the table must have been read through a listed book.
    int everyVerse = 0;
    try {
        RecordSet all;
        all.Open(Statement::versesMatching(QStringLiteral("%")), store, RecordSet::adOpenStatic,
                 RecordSet::adLockReadOnly);
        for (; !all.Eof(); all.MoveNext())
            ++everyVerse;
    } catch (const Failure& failure) {
        return fail(ExitCode::ImportFailed, "cannot count the verses of '" + m_options.moduleName +
                                                "': " + utf8(failure.description()));
    }
    // With 100 rows in the table and 97 read through the listed books, 3 are unlisted. They fail
    // the import unless skipUnlisted is set.
    if (everyVerse > read) {
        const std::string unlisted = std::to_string(everyVerse - read) +
                                     " verses of BibleTable belong to no book that qryBooktitles lists";
        if (!m_options.skipUnlisted)
            return fail(ExitCode::ImportFailed, "'" + m_options.moduleName + "': " + unlisted +
                                                    " (--skip-unlisted leaves them out); no file written");
        m_messages << "lumenquill-import: " << unlisted << "; left out\n";
    }
    if (m_report.verses == 0)
        return fail(ExitCode::ImportFailed, "'" + m_options.moduleName + "' has no verse text");

    // Text without a typographic quote has its quotes in ASCII, however it came to be so: the program
    // then makes a typed one ASCII too.
    const bool asciiQuotes = !typographicQuotes;
    // KeepQuotes follows from the text found, not from the option. KeepPilcrow is 0 only when the
    // text was cleaned without keepPilcrow; text taken as stored keeps what it had, hence 1.
    metadataWritten =
        database.setMetadata("Module", QFileInfo(input).fileName().toStdString()) &&
        database.setMetadata("Description", "Converted from the Jet database " +
                                                QFileInfo(input).fileName().toStdString()) &&
        database.setMetadata("Language", "") && database.setMetadata("BookTitleLocale", "") &&
        database.setMetadata("Source", "jet") &&
        database.setMetadata("KeepQuotes", asciiQuotes ? "0" : "1") &&
        database.setMetadata("KeepPilcrow", m_options.clean && !m_options.keepPilcrow ? "0" : "1");
    return ExitCode::Ok;
}
