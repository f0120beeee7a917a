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

    static bool hasLocale(const std::string& locale);

    // Reads the Bible module name verse by verse in canonical order; verses linked to
    // the one before them are skipped. Book titles come from locale (empty: libsword's
    // default). Returns false if onVerse stopped the reading.
    bool readVerses(const std::string& name, const std::string& locale, const VerseHandler& onVerse) const;

private:
    std::unique_ptr<sword::SWMgr> m_manager;
    bool m_valid = true;
};
