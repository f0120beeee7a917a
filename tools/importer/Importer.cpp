// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "Importer.h"

#include "AtomicOutputFile.h"
#include "BibleDatabase.h"
#include "SwordLibrary.h"
#include "TextEncoding.h"
#include "VerseCleaner.h"

// Copies the verses of one SWORD module into the output database. checkSource() opens the library
// and settles the read options, and writeText() uses both without testing them, so it may run only
// after checkSource() returned Ok. The library drives the reading: readVerses() calls a lambda for
// a verse, which cleans, checks and stores the text and returns false to stop. The lambda cannot
// return an exit code, so it leaves its reason in local variables that are turned into one after
// the reading ends.
Importer::Importer(ImportOptions options, std::ostream& messages) : BibleImport(std::move(options), messages)
{
}

Importer::~Importer() = default;

namespace {

// 'a', 'a' or 'b', 'a', 'b' or 'c'
std::string alternatives(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "'" : i + 1 < names.size() ? ", '" : " or '") + names[i] + "'";
    return text;
}

} // namespace

ExitCode Importer::checkSource()
{
    const std::string& name = m_options.moduleName;
    // hasLocale() is static, so a mistyped locale is reported before a library is opened. An empty
    // locale passes here and is filled in below.
    if (!m_options.locale.empty() && !SwordLibrary::hasLocale(m_options.locale))
        return fail(ExitCode::Usage, "unknown locale '" + m_options.locale + "'");

    m_library = std::make_unique<SwordLibrary>(m_options.swordPath);
    const SwordLibrary& library = *m_library;
    if (!library.isValid())
        return fail(ExitCode::Usage,
                    "no SWORD module library at " + m_options.swordPath + " (no mods.d folder)");
    switch (library.lookup(name)) {
    case SwordLibrary::Lookup::Unknown: {
        std::string message = "no module named '" + name + "' is installed (--list shows the Bible modules)";
        // Without a similar name the message stays one line. The hint is a second line and so
        // carries the program name itself.
        const std::vector<std::string> similar = library.similarNames(name);
        if (!similar.empty())
            message += "\nlumenquill-import: did you mean " + alternatives(similar) + "?";
        return fail(ExitCode::UnknownModule, message);
    }
    case SwordLibrary::Lookup::NotABible:
        return fail(ExitCode::NotABible, "module '" + name + "' is not a Bible text");
    case SwordLibrary::Lookup::Bible:
        break;
    }

    // The locale chosen here also ends up in the metadata as BookTitleLocale.
    m_readOptions.locale = m_options.locale.empty() ? library.localeForLanguage(name) : m_options.locale;
    m_readOptions.keepTitles = m_options.keepTitles;
    return ExitCode::Ok;
}

// Ok does not mean that the metadata was stored: metadataWritten says so, and complete() turns
// false into ImportFailed.
ExitCode Importer::writeText(BibleDatabase& database, bool& metadataWritten)
{
    const std::string& name = m_options.moduleName;
    const SwordLibrary& library = *m_library;
    const SwordLibrary::ReadOptions& readOptions = m_readOptions;
    const VerseCleaner cleaner({m_options.keepQuotes, m_options.keepPilcrow});
    // 0 stands for no book yet, so the first verse with text adds its book as long as ordinals
    // start above 0.
    int lastSourceBook = 0;
    bool cancelled = false;
    bool writeFailed = false;
    std::string invalid;
    std::string damage;
    const SwordLibrary::ReadResult result = library.readVerses(
        name, readOptions,
        [&](const SwordLibrary::SourceVerse& verse, double fraction) {
            // The qualified name is needed because the local flag hides the inherited method.
            if (BibleImport::cancelled()) {
                cancelled = true;
                return false;
            }
            progress(fraction, verse.bookTitle);
            const std::string text = cleaner.clean(verse.text);
            // Skipped before the book is added, so a book without any text gets neither a row nor
            // a number: with source books 1, 2 and 3 and nothing in 2, book 3 is written as number
            // 2.
            if (text.empty())
                return true;
            if (const size_t bad = TextEncoding::invalidUtf8Offset(text); bad != std::string::npos) {
                invalid = verse.bookTitle + " " + std::to_string(verse.chapter) + ":" +
                          std::to_string(verse.verse) + ": the cleaned text is not valid UTF-8 at byte " +
                          std::to_string(bad);
                return false;
            }
            if (verse.bookOrdinal != lastSourceBook) {
                lastSourceBook = verse.bookOrdinal;
                // m_report.books is both the count for the report and the number of the current
                // book, which addVerse() below relies on.
                if (!database.addBook(++m_report.books, verse.bookTitle)) {
                    writeFailed = true;
                    return false;
                }
            }
            if (!database.addVerse(m_report.books, verse.bookTitle, verse.chapter, verse.verse, text)) {
                writeFailed = true;
                return false;
            }
            ++m_report.verses;
            return true;
        },
        damage);

    // Polled once more for a signal that came after the last callback. Interruption is tested
    // first, so it wins over the other reasons.
    if (cancelled || BibleImport::cancelled())
        return fail(ExitCode::Interrupted, "interrupted; no file written");
    if (result == SwordLibrary::ReadResult::Damaged)
        return fail(ExitCode::ImportFailed,
                    "module '" + name + "' is damaged at " + damage + "; no file written");
    if (!invalid.empty())
        return fail(ExitCode::ImportFailed, "module '" + name + "': " + invalid + "; no file written");
    if (writeFailed)
        return fail(ExitCode::ImportFailed, "cannot write the database: " + database.error());
    if (m_report.verses == 0)
        return fail(ExitCode::ImportFailed, "module '" + name + "' has no verse text");

    const SwordLibrary::ModuleSummary summary = library.summary(name);
    // The chain stops at the first value that cannot be stored.
    metadataWritten = database.setMetadata("Module", summary.name) &&
                      database.setMetadata("Description", summary.description) &&
                      database.setMetadata("Language", summary.language) &&
                      database.setMetadata("BookTitleLocale", readOptions.locale) &&
                      database.setMetadata("KeepQuotes", m_options.keepQuotes ? "1" : "0") &&
                      database.setMetadata("KeepPilcrow", m_options.keepPilcrow ? "1" : "0") &&
                      database.setMetadata("KeepTitles", m_options.keepTitles ? "1" : "0");
    return ExitCode::Ok;
}
