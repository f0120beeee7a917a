// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sword {
class SWMgr;
}

// A SWORD module library read through libsword: the installed one, or the folder given
// with --sword-path (holding mods.d/ and modules/; the user's ~/.sword is then ignored).
class SwordLibrary {
public:
    struct ModuleSummary {
        std::string name;
        std::string description;
        std::string language;
    };

    // One verse as libsword renders it to plain text, with footnotes replaced by
    // VerseCleaner::noteMark. bookOrdinal counts the books of the module's versification
    // from 1 (Genesis) in canonical order across both testaments.
    struct SourceVerse {
        int bookOrdinal = 0;
        std::string bookTitle;
        int chapter = 0;
        int verse = 0;
        std::string text;
    };

    enum class Lookup { Bible, Unknown, NotABible };

    struct ReadOptions {
        std::string locale;      // book titles; empty: libsword's default (English)
        bool keepTitles = false; // keep the words of canonical titles (a psalm's title)
    };

    enum class ReadResult { Complete, Stopped, Damaged };

    // Called for each verse with the share of the module read so far (0..1);
    // returning false stops the reading.
    using VerseHandler = std::function<bool(const SourceVerse&, double fraction)>;

    explicit SwordLibrary(const std::string& swordPath = {});
    ~SwordLibrary();
    SwordLibrary(const SwordLibrary&) = delete;
    SwordLibrary& operator=(const SwordLibrary&) = delete;

    // True when swordPath was empty or holds a mods.d folder.
    bool isValid() const { return m_valid; }

    // The Bible text modules, sorted by name; commentaries, dictionaries and books are left out.
    std::vector<ModuleSummary> bibles() const;
    Lookup lookup(const std::string& name) const;
    ModuleSummary summary(const std::string& name) const;

    // The installed modules whose names come closest to name, a mistyped module name:
    // the same name in other letter case, or names at most two edits (a letter added,
    // removed, changed, or two neighbours swapped) away; a module's own abbreviation
    // (Abbreviation= in its conf: "KJV") counts as a name of it. Best matches first; empty if none.
    std::vector<std::string> similarNames(const std::string& name) const;
    struct Candidate {
        std::string text;   // a name or an abbreviation
        std::string module; // the module it names
    };
    static std::vector<std::string> similarNames(const std::string& name,
                                                 const std::vector<Candidate>& candidates);
    static std::vector<std::string> similarNames(const std::string& name,
                                                 const std::vector<std::string>& names);

    static bool hasLocale(const std::string& locale);
    // The SWORD locale for the module's language (Lang= in its conf) when libsword has
    // one and it is not the default (English) locale; otherwise empty.
    std::string localeForLanguage(const std::string& name) const;

    // Reads the Bible module name verse by verse in canonical order; verses linked to
    // the one before them and entries before verse 1 are skipped. Titles are left out
    // unless options.keepTitles. Each verse's index entry is checked against the module's
    // files before libsword reads it, and what libsword read (and logged) against what
    // the index promised; the text is then converted from the module's declared encoding
    // to UTF-8. On the first damaged or invalid verse the reading stops with Damaged and
    // damage says where and what ("Malachi 1:1: ot.bzz holds ..."). Stopped: onVerse
    // returned false.
    ReadResult readVerses(const std::string& name, const ReadOptions& options, const VerseHandler& onVerse,
                          std::string& damage) const;

private:
    std::unique_ptr<sword::SWMgr> m_manager;
    bool m_valid = true;
};
