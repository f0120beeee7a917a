// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "SwordLibrary.h"

#include "StoredVerses.h"
#include "VerseCleaner.h"

#include <localemgr.h>
#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 0x7F.
std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Edits (insert, delete, substitute, swap of neighbours) between a and b, or limit + 1
// when there are more than limit.
size_t editDistance(const std::string& a, const std::string& b, size_t limit)
{
    // Each insert or delete changes the length by one, so a length gap above limit settles the
    // answer without the table. The larger size comes first because size_t would wrap below zero.
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit)
        return limit + 1;
    // d[i][j] holds the edits between the first i characters of a and the first j of b; row and
    // column 0 stand for the empty prefix.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // In order: delete from a, insert from b, then substitute, or keep the character at no
            // cost when both are equal.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of neighbours counts once: for "jkv" and "kjv", d[2][2] becomes d[0][0] + 1 =
            // 1, where two substitutions would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return std::min(d[a.size()][b.size()], limit + 1);
}

// The key test is needed as well as the type: readVerses() and StoredVerses dereference the module
// key's cast to VerseKey without checking it for null.
bool isBible(const sword::SWModule& module)
{
    return std::string(module.getType()) == sword::SWMgr::MODTYPE_BIBLES &&
           dynamic_cast<const sword::VerseKey*>(module.getKey()) != nullptr;
}

// getBook() counts within its testament, so New Testament books are moved up by the number of Old
// Testament books: with 39 of those, book 1 of testament 2 becomes 40.
int canonicalBookOrdinal(const sword::VerseKey& key)
{
    if (key.getTestament() <= 1)
        return key.getBook();
    // getBookMax() answers for the testament the key stands in, so a copy is moved there and the
    // caller's key keeps its position.
    sword::VerseKey oldTestament(key);
    oldTestament.setTestament(1);
    return oldTestament.getBookMax() + key.getBook();
}

} // namespace

SwordLibrary::SwordLibrary(const std::string& swordPath)
{
    // The manager that receives this filter manager owns it and deletes it, so it is passed to
    // exactly one of the two constructors below.
    auto* filters = new sword::MarkupFilterMgr(sword::FMT_PLAIN);
    if (swordPath.empty()) {
        m_manager = std::make_unique<sword::SWMgr>(filters);
    } else {
        // With an error_code, a path that can't be examined gives false instead of throwing. The
        // manager is created even then, so the other methods have one to ask; isValid() carries
        // the result.
        std::error_code error;
        m_valid = std::filesystem::is_directory(std::filesystem::path(swordPath) / "mods.d", error);
        std::string path = swordPath;
        if (!path.ends_with('/'))
            path += '/';
        // The last argument turns off libsword's habit of adding the modules in the user's home
        // folder to those of the given path.
        m_manager = std::make_unique<sword::SWMgr>(path.c_str(), true, filters, false, false);
    }
    // These options would leave numbers, notes or headings in the rendered verse text. Footnotes
    // can be off because readVerses() marks their places itself before rendering.
    for (const char* option :
         {"Strong's Numbers", "Footnotes", "Cross-references", "Headings", "Morphological Tags", "Lemmas",
          "Morpheme Segmentation", "Word Javascript", "Glosses", "Transliterated Forms", "Red letter words"})
        m_manager->setGlobalOption(option, "Off");
    m_manager->setGlobalOption("Textual Variants", "Primary Reading");
}

SwordLibrary::~SwordLibrary() = default;

std::vector<SwordLibrary::ModuleSummary> SwordLibrary::bibles() const
{
    std::vector<ModuleSummary> result;
    for (const auto& [name, module] : m_manager->getModules()) {
        if (isBible(*module))
            result.push_back(summary(name.c_str()));
    }
    // Names compare by byte value, so uppercase letters sort before lowercase ones.
    std::sort(result.begin(), result.end(),
              [](const ModuleSummary& a, const ModuleSummary& b) { return a.name < b.name; });
    return result;
}

SwordLibrary::Lookup SwordLibrary::lookup(const std::string& name) const
{
    const sword::SWModule* module = m_manager->getModule(name.c_str());
    if (module == nullptr)
        return Lookup::Unknown;
    return isBible(*module) ? Lookup::Bible : Lookup::NotABible;
}

// Works for modules of any type. An unknown name gives a summary with empty fields, and a null
// description or language becomes empty, since a std::string can't be built from null.
SwordLibrary::ModuleSummary SwordLibrary::summary(const std::string& name) const
{
    const sword::SWModule* module = m_manager->getModule(name.c_str());
    if (module == nullptr)
        return {};
    return {module->getName(), module->getDescription() ? module->getDescription() : "",
            module->getLanguage() ? module->getLanguage() : ""};
}

// The comparison is exact, so the locale must be spelled as libsword spells it, with '_' and not
// '-'; localeForLanguage() converts it first.
bool SwordLibrary::hasLocale(const std::string& locale)
{
    const auto available = sword::LocaleMgr::getSystemLocaleMgr()->getAvailableLocales();
    return std::any_of(available.begin(), available.end(),
                       [&](const sword::SWBuf& name) { return locale == name.c_str(); });
}

std::vector<std::string> SwordLibrary::similarNames(const std::string& name,
                                                    const std::vector<std::string>& names)
{
    std::vector<Candidate> candidates;
    candidates.reserve(names.size());
    for (const std::string& candidate : names)
        candidates.push_back({candidate, candidate});
    return similarNames(name, candidates);
}

// Keeps only the candidates that tie for the smallest distance seen so far. Distances from
// editDistance() are raised by one, which leaves 0 for names that differ in letter case alone: for
// "kjv", "KJV" scores 0 and "KJVA" 2.
std::vector<std::string> SwordLibrary::similarNames(const std::string& name,
                                                    const std::vector<Candidate>& candidates)
{
    // A short name is two edits away from too many others to be a useful guess.
    const size_t limit = name.size() <= 4 ? 1 : 2;
    const std::string typed = lowered(name);
    size_t best = limit + 1;
    std::vector<std::string> result;
    for (const Candidate& candidate : candidates) {
        // Only the module's own exact name is skipped; an abbreviation spelled like name still
        // counts when it belongs to another module.
        if (candidate.text == name && candidate.module == name)
            continue;
        // The same name in other letter case (or a module's own abbreviation) comes first.
        const std::string folded = lowered(candidate.text);
        const size_t distance = folded == typed ? 0 : editDistance(typed, folded, limit) + 1;
        // editDistance() returns limit + 1 for names too far apart, which the added one turns into
        // limit + 2, so the first test drops them.
        if (distance > limit + 1 || distance > best)
            continue;
        if (distance < best)
            result.clear();
        best = distance;
        result.push_back(candidate.module);
    }
    // A module can match by both its name and its abbreviation. Sorting comes first because
    // std::unique removes only neighbouring duplicates.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

std::vector<std::string> SwordLibrary::similarNames(const std::string& name) const
{
    std::vector<Candidate> candidates;
    for (const ModuleSummary& bible : bibles()) {
        // Both candidates carry the module's name, so a match on the abbreviation still suggests a
        // name that lookup() finds.
        candidates.push_back({bible.name, bible.name});
        const sword::SWModule* module = m_manager->getModule(bible.name.c_str());
        if (const std::string abbreviation = module ? configEntry(*module, "Abbreviation") : "";
            !abbreviation.empty())
            candidates.push_back({abbreviation, bible.name});
    }
    return similarNames(name, candidates);
}

std::string SwordLibrary::localeForLanguage(const std::string& name) const
{
    const sword::SWModule* module = m_manager->getModule(name.c_str());
    if (module == nullptr || module->getLanguage() == nullptr)
        return {};
    std::string language = module->getLanguage();
    std::replace(language.begin(), language.end(), '-', '_');
    const std::string defaultLocale = sword::LocaleMgr::getSystemLocaleMgr()->getDefaultLocaleName();
    // "pt_BR" has its own locale; "de_CH" falls back to "de".
    for (std::string candidate = language; !candidate.empty();) {
        // Empty means that no locale needs setting: readVerses() then leaves the book titles in
        // libsword's default.
        if (candidate == defaultLocale || candidate == "en")
            return {};
        if (hasLocale(candidate))
            return candidate;
        // Drops the last part and tries again: "zh_Hant_TW", "zh_Hant", "zh", then empty, which
        // ends the loop.
        const size_t cut = candidate.rfind('_');
        candidate = cut == std::string::npos ? std::string() : candidate.substr(0, cut);
    }
    return {};
}

// An unknown name or a module that isn't a Bible gives Complete without a call to onVerse, so
// callers that must tell these apart ask lookup() first.
SwordLibrary::ReadResult SwordLibrary::readVerses(const std::string& name, const ReadOptions& options,
                                                  const VerseHandler& onVerse, std::string& damage) const
{
    damage.clear();
    sword::SWModule* module = m_manager->getModule(name.c_str());
    if (module == nullptr || !isBible(*module))
        return ReadResult::Complete;
    // Must exist before the first verse is rendered, as its constructor removes libsword's
    // encoding filters; the text given to renderText() below is already UTF-8. A new one for each
    // call also starts with no previous verse to link to.
    StoredVerses stored(*module);

    // Book titles get a key of their own, so the chosen locale doesn't reach walk, which names the
    // verse in damage.
    sword::VerseKey titles(*dynamic_cast<const sword::VerseKey*>(module->getKey()));
    if (!options.locale.empty())
        titles.setLocale(options.locale.c_str());
    titles.setPosition(sword::BOTTOM);
    // At least 1, so the progress division can't be by zero, and a double, so it isn't integer
    // division.
    const double lastIndex = std::max<long>(1, titles.getIndex());

    SourceVerse verse;
    int titledBook = 0;
    std::string text;
    std::string problem;
    // The walk goes over every verse of the versification, not over what libsword's
    // module walk reaches: that ends early, and silently, on a damaged index.
    sword::VerseKey walk(*dynamic_cast<const sword::VerseKey*>(module->getKey()));
    walk.setIntros(false);
    // Stepping past the last verse sets the key's error, which ends the loop.
    for (walk.setPosition(sword::TOP); !walk.popError(); walk.increment()) {
        if (walk.getChapter() < 1 || walk.getVerse() < 1)
            continue;
        ModuleIndex::Entry entry;
        bool linked = false;
        // entryOf() must see every verse in walk order, linked ones too, because it compares each
        // with the one before. A linked verse isn't read, as its text was already delivered.
        if (!stored.entryOf(walk, entry, linked, problem) ||
            (!linked && !stored.read(walk, entry, text, problem))) {
            damage = std::string(walk.getText()) + ": " + problem;
            return ReadResult::Damaged;
        }
        if (linked)
            continue;

        verse.bookOrdinal = canonicalBookOrdinal(walk);
        // titledBook starts at 0, below any ordinal, so the first verse sets a title. The
        // testament is set before the book, whose number counts within it.
        if (verse.bookOrdinal != titledBook) {
            titles.setTestament(walk.getTestament());
            titles.setBook(walk.getBook());
            verse.bookTitle = titles.getBookName();
            titledBook = verse.bookOrdinal;
        }
        verse.chapter = walk.getChapter();
        verse.verse = walk.getVerse();
        // Both steps work on the stored markup, so they must come before renderText() reduces it
        // to plain text.
        const std::string marked =
            VerseCleaner::markNotes(VerseCleaner::removeTitles(text, options.keepTitles));
        const sword::SWBuf rendered = module->renderText(marked.c_str(), static_cast<int>(marked.size()));
        verse.text.assign(rendered.c_str(), rendered.size());
        // The same verse object is refilled for each call, so a handler must copy what it wants to
        // keep.
        if (!onVerse(verse, walk.getIndex() / lastIndex))
            return ReadResult::Stopped;
    }
    return ReadResult::Complete;
}
