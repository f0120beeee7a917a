#include "SwordLibrary.h"

#include "ModuleIndex.h"
#include "TextEncoding.h"
#include "VerseCleaner.h"

#include <latin1utf8.h>
#include <localemgr.h>
#include <markupfiltmgr.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <utf16utf8.h>
#include <versekey.h>
#include <zverse.h>
#include <zverse4.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// libsword's log, kept while a verse is read so that what libsword reports there
// ("corrupt data during decompression") fails the import at that verse. Outside a
// capture, messages go where libsword's own log sends them.
class CapturingLog final : public sword::SWLog {
public:
    static CapturingLog& instance()
    {
        // libsword owns its system log and deletes it at exit.
        static CapturingLog* log = [] {
            auto* created = new CapturingLog;
            sword::SWLog::setSystemLog(created);
            return created;
        }();
        return *log;
    }

    void logMessage(const char* message, int level) const override
    {
        if (!m_capturing) {
            sword::SWLog::logMessage(message, level);
        } else if (m_first.empty() && level <= LOG_ERROR) {
            m_first = message != nullptr ? message : "an error";
            while (!m_first.empty() && std::isspace(static_cast<unsigned char>(m_first.back())))
                m_first.pop_back();
        }
    }

    void start()
    {
        m_first.clear();
        m_capturing = true;
    }
    // The first error logged since start(), or empty.
    std::string stop()
    {
        m_capturing = false;
        return m_first;
    }

private:
    bool m_capturing = false;
    mutable std::string m_first;
};

// Reaches the module's raw filter list, which libsword keeps protected.
struct RawFilterAccess : sword::SWModule {
    static sword::FilterList& of(sword::SWModule& module)
    {
        return *(module.*(&RawFilterAccess::rawFilters));
    }
};

// The size of the block libsword decompressed last (its text up to the first NUL), which
// libsword keeps protected.
struct BlockCache : sword::zVerse {
    static uint64_t size(const sword::zVerse& blocks) { return blocks.*(&BlockCache::cacheBufSize); }
};
struct BlockCache4 : sword::zVerse4 {
    static uint64_t size(const sword::zVerse4& blocks) { return blocks.*(&BlockCache4::cacheBufSize); }
};

// Takes the conversion of the module's text to UTF-8 away from libsword and says what it
// must be converted from. libsword's UTF-16 filter reads until it meets two zero bytes,
// past the end of a verse that is not UTF-16, and its filters also run over compressed
// blocks; the importer converts each verse itself, bounded by the verse's size.
// SCSU, which no module in use has, is still converted by libsword.
TextEncoding::Source takeOverEncoding(sword::SWModule& module)
{
    RawFilterAccess::of(module).remove_if([](sword::SWFilter* filter) {
        return dynamic_cast<sword::UTF16UTF8*>(filter) != nullptr ||
               dynamic_cast<sword::Latin1UTF8*>(filter) != nullptr;
    });
    switch (module.getEncoding()) {
    case sword::ENC_LATIN1:
        return TextEncoding::Source::Latin1;
    case sword::ENC_UTF16:
        return TextEncoding::Source::Utf16;
    default:
        return TextEncoding::Source::Utf8;
    }
}

std::string configEntry(const sword::SWModule& module, const char* key)
{
    const char* value = module.getConfigEntry(key);
    return value != nullptr ? value : "";
}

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
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit)
        return limit + 1;
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return std::min(d[a.size()][b.size()], limit + 1);
}

bool isBible(const sword::SWModule& module)
{
    return std::string(module.getType()) == sword::SWMgr::MODTYPE_BIBLES &&
           dynamic_cast<const sword::VerseKey*>(module.getKey()) != nullptr;
}

int canonicalBookOrdinal(const sword::VerseKey& key)
{
    if (key.getTestament() <= 1)
        return key.getBook();
    sword::VerseKey oldTestament(key);
    oldTestament.setTestament(1);
    return oldTestament.getBookMax() + key.getBook();
}

} // namespace

SwordLibrary::SwordLibrary(const std::string& swordPath)
{
    auto* filters = new sword::MarkupFilterMgr(sword::FMT_PLAIN);
    if (swordPath.empty()) {
        m_manager = std::make_unique<sword::SWMgr>(filters);
    } else {
        std::error_code error;
        m_valid = std::filesystem::is_directory(std::filesystem::path(swordPath) / "mods.d", error);
        std::string path = swordPath;
        if (!path.ends_with('/'))
            path += '/';
        m_manager = std::make_unique<sword::SWMgr>(path.c_str(), true, filters, false, false);
    }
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

SwordLibrary::ModuleSummary SwordLibrary::summary(const std::string& name) const
{
    const sword::SWModule* module = m_manager->getModule(name.c_str());
    if (module == nullptr)
        return {};
    return {module->getName(), module->getDescription() ? module->getDescription() : "",
            module->getLanguage() ? module->getLanguage() : ""};
}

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

std::vector<std::string> SwordLibrary::similarNames(const std::string& name,
                                                    const std::vector<Candidate>& candidates)
{
    // A short name is two edits away from too many others to be a useful guess.
    const size_t limit = name.size() <= 4 ? 1 : 2;
    const std::string typed = lowered(name);
    size_t best = limit + 1;
    std::vector<std::string> result;
    for (const Candidate& candidate : candidates) {
        if (candidate.text == name && candidate.module == name)
            continue;
        // The same name in other letter case (or a module's own abbreviation) comes first.
        const std::string folded = lowered(candidate.text);
        const size_t distance = folded == typed ? 0 : editDistance(typed, folded, limit) + 1;
        if (distance > limit + 1 || distance > best)
            continue;
        if (distance < best)
            result.clear();
        best = distance;
        result.push_back(candidate.module);
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

std::vector<std::string> SwordLibrary::similarNames(const std::string& name) const
{
    std::vector<Candidate> candidates;
    for (const ModuleSummary& bible : bibles()) {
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
        if (candidate == defaultLocale || candidate == "en")
            return {};
        if (hasLocale(candidate))
            return candidate;
        const size_t cut = candidate.rfind('_');
        candidate = cut == std::string::npos ? std::string() : candidate.substr(0, cut);
    }
    return {};
}

SwordLibrary::ReadResult SwordLibrary::readVerses(const std::string& name, const ReadOptions& options,
                                                  const VerseHandler& onVerse, std::string& damage) const
{
    damage.clear();
    sword::SWModule* module = m_manager->getModule(name.c_str());
    if (module == nullptr || !isBible(*module))
        return ReadResult::Complete;
    const TextEncoding::Source encoding = takeOverEncoding(*module);
    const ModuleIndex index(configEntry(*module, "AbsoluteDataPath"), configEntry(*module, "ModDrv"));
    const bool rawLayout =
        index.layout() == ModuleIndex::Layout::RawText || index.layout() == ModuleIndex::Layout::RawText4;
    const auto* blocks = dynamic_cast<const sword::zVerse*>(module);
    const auto* blocks4 = dynamic_cast<const sword::zVerse4*>(module);
    CapturingLog& log = CapturingLog::instance();

    sword::VerseKey titles(*dynamic_cast<const sword::VerseKey*>(module->getKey()));
    if (!options.locale.empty())
        titles.setLocale(options.locale.c_str());
    titles.setPosition(sword::BOTTOM);
    const double lastIndex = std::max<long>(1, titles.getIndex());

    SourceVerse verse;
    int titledBook = 0;
    std::string stored;
    std::string text;
    std::string problem;
    // The walk goes over every verse of the versification, not over what libsword's
    // module walk reaches: that ends early, and silently, on a damaged index.
    sword::VerseKey walk(*dynamic_cast<const sword::VerseKey*>(module->getKey()));
    walk.setIntros(false);
    sword::VerseKey previous(walk);
    bool hasPrevious = false;
    ModuleIndex::Entry previousEntry;
    uint64_t checkedBlock = 0;
    int checkedTestament = 0;
    for (walk.setPosition(sword::TOP); !walk.popError(); walk.increment()) {
        const sword::VerseKey* key = &walk;
        if (key->getChapter() < 1 || key->getVerse() < 1)
            continue;
        auto damaged = [&](const std::string& what) {
            damage = std::string(key->getText()) + ": " + what;
            return ReadResult::Damaged;
        };

        ModuleIndex::Entry entry;
        if (!index.entry(key->getTestament(), key->getTestamentIndex(), entry, problem))
            return damaged(problem);
        // A verse linked to the one before it shares its entry and its text.
        const bool linked =
            hasPrevious &&
            (entry.checked ? entry.size > 0 && entry.block == previousEntry.block &&
                                 entry.offset == previousEntry.offset && entry.size == previousEntry.size
                           : module->isLinked(&previous, key));
        previous.positionFrom(walk);
        previousEntry = entry;
        hasPrevious = true;
        if (linked)
            continue;
        module->setKey(walk);
        if (rawLayout && !index.readStored(key->getTestament(), entry, stored, problem))
            return damaged(problem);

        // The verse exactly as stored, then libsword's raw filters (deciphering) over it,
        // as libsword itself reads it but without its clean-up of line ends, which would
        // damage UTF-16 before it is converted.
        log.start();
        sword::SWBuf raw;
        if (entry.checked && entry.size > 0) {
            if (blocks != nullptr)
                blocks->zReadText(key->getTestament(), static_cast<long>(entry.offset),
                                  static_cast<unsigned short>(entry.size), entry.block, raw);
            else if (blocks4 != nullptr)
                blocks4->zReadText(key->getTestament(), static_cast<long>(entry.offset), entry.size,
                                   entry.block, raw);
            else if (rawLayout)
                raw.append(stored.data(), stored.size());
            const size_t readSize = raw.size();
            module->rawFilter(raw, key);
            const std::string logged = log.stop();
            if (!logged.empty())
                return damaged("libsword reports \"" + logged + "\"");
            // A block is checked once, when its first verse is read: it must decompress to the size
            // its entry in the block list gives.
            if ((blocks != nullptr || blocks4 != nullptr) &&
                (entry.block != checkedBlock ||
                 static_cast<unsigned char>(key->getTestament()) != checkedTestament)) {
                checkedBlock = entry.block;
                checkedTestament = static_cast<unsigned char>(key->getTestament());
                const uint64_t decompressed =
                    blocks != nullptr ? BlockCache::size(*blocks) : BlockCache4::size(*blocks4);
                if (decompressed != entry.blockBytes) {
                    return damaged("block " + std::to_string(entry.block) + " decompresses to " +
                                   std::to_string(decompressed) + " bytes of text, but " +
                                   (key->getTestament() == 2 ? "nt.bzs" : "ot.bzs") + " gives it " +
                                   std::to_string(entry.blockBytes));
                }
            }
            if (readSize != entry.size)
                return damaged("read " + std::to_string(readSize) + " of the " + std::to_string(entry.size) +
                               " bytes its index promises");
        } else if (!entry.checked) {
            raw = module->getRawEntryBuf();
            const std::string logged = log.stop();
            if (!logged.empty())
                return damaged("libsword reports \"" + logged + "\"");
        } else {
            log.stop();
        }
        if (raw.size() > ModuleIndex::maxVerseBytes)
            return damaged(std::to_string(raw.size()) + " bytes of text, more than any verse holds");
        if (!TextEncoding::toUtf8(std::string_view(raw.c_str(), raw.size()), encoding, text, problem)) {
            const std::string declared = configEntry(*module, "Encoding");
            return damaged(
                "the text is " + problem + "; the module's conf declares " +
                (declared.empty() ? std::string("no Encoding (Latin-1)") : "Encoding=" + declared));
        }

        verse.bookOrdinal = canonicalBookOrdinal(*key);
        if (verse.bookOrdinal != titledBook) {
            titles.setTestament(key->getTestament());
            titles.setBook(key->getBook());
            verse.bookTitle = titles.getBookName();
            titledBook = verse.bookOrdinal;
        }
        verse.chapter = key->getChapter();
        verse.verse = key->getVerse();
        const std::string marked =
            VerseCleaner::markNotes(VerseCleaner::removeTitles(text, options.keepTitles));
        const sword::SWBuf rendered = module->renderText(marked.c_str(), static_cast<int>(marked.size()));
        verse.text.assign(rendered.c_str(), rendered.size());
        if (!onVerse(verse, key->getIndex() / lastIndex))
            return ReadResult::Stopped;
    }
    return ReadResult::Complete;
}
