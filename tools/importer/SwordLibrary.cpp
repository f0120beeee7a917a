#include "SwordLibrary.h"

#include "VerseCleaner.h"

#include <localemgr.h>
#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <algorithm>
#include <filesystem>

namespace {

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

bool SwordLibrary::readVerses(const std::string& name, const std::string& locale,
                              const VerseHandler& onVerse) const
{
    sword::SWModule* module = m_manager->getModule(name.c_str());
    if (module == nullptr || !isBible(*module))
        return true;
    module->setSkipConsecutiveLinks(true);

    sword::VerseKey titles(*dynamic_cast<const sword::VerseKey*>(module->getKey()));
    if (!locale.empty())
        titles.setLocale(locale.c_str());
    titles.setPosition(sword::BOTTOM);
    const double lastIndex = std::max<long>(1, titles.getIndex());

    SourceVerse verse;
    int titledBook = 0;
    for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
        const auto* key = dynamic_cast<const sword::VerseKey*>(module->getKey());
        if (key->getChapter() < 1 || key->getVerse() < 1)
            continue;
        verse.bookOrdinal = canonicalBookOrdinal(*key);
        if (verse.bookOrdinal != titledBook) {
            titles.setTestament(key->getTestament());
            titles.setBook(key->getBook());
            verse.bookTitle = titles.getBookName();
            titledBook = verse.bookOrdinal;
        }
        verse.chapter = key->getChapter();
        verse.verse = key->getVerse();
        const std::string marked = VerseCleaner::markNotes(module->getRawEntry());
        const sword::SWBuf rendered = module->renderText(marked.c_str());
        verse.text.assign(rendered.c_str(), rendered.size());
        if (!onVerse(verse, key->getIndex() / lastIndex))
            return false;
    }
    return true;
}
