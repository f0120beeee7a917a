// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "StoredVerses.h"

#include <latin1utf8.h>
#include <swlog.h>
#include <swmodule.h>
#include <utf16utf8.h>
#include <versekey.h>
#include <zverse.h>
#include <zverse4.h>

#include <cctype>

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

// Ends the capture of libsword's log; false, with what libsword reported first, when it reported
// an error.
bool loggedNothing(CapturingLog& log, std::string& problem)
{
    const std::string logged = log.stop();
    if (logged.empty())
        return true;
    problem = "libsword reports \"" + logged + "\"";
    return false;
}

} // namespace

std::string configEntry(const sword::SWModule& module, const char* key)
{
    const char* value = module.getConfigEntry(key);
    return value != nullptr ? value : "";
}

StoredVerses::StoredVerses(sword::SWModule& module)
    : m_module(module), m_encoding(takeOverEncoding(module)),
      m_index(configEntry(module, "AbsoluteDataPath"), configEntry(module, "ModDrv")),
      m_rawLayout(m_index.layout() == ModuleIndex::Layout::RawText ||
                  m_index.layout() == ModuleIndex::Layout::RawText4),
      m_blocks(dynamic_cast<const sword::zVerse*>(&module)),
      m_blocks4(dynamic_cast<const sword::zVerse4*>(&module)),
      m_previous(std::make_unique<sword::VerseKey>(*dynamic_cast<const sword::VerseKey*>(module.getKey())))
{
    m_previous->setIntros(false);
}

StoredVerses::~StoredVerses() = default;

bool StoredVerses::entryOf(const sword::VerseKey& key, ModuleIndex::Entry& entry, bool& linked,
                           std::string& problem)
{
    if (!m_index.entry(key.getTestament(), key.getTestamentIndex(), entry, problem))
        return false;
    linked = m_hasPrevious &&
             (entry.checked ? entry.size > 0 && entry.block == m_previousEntry.block &&
                                  entry.offset == m_previousEntry.offset && entry.size == m_previousEntry.size
                            : m_module.isLinked(m_previous.get(), &key));
    m_previous->positionFrom(key);
    m_previousEntry = entry;
    m_hasPrevious = true;
    return true;
}

bool StoredVerses::read(const sword::VerseKey& key, const ModuleIndex::Entry& entry, std::string& text,
                        std::string& problem)
{
    m_module.setKey(key);
    sword::SWBuf raw;
    if (!readRaw(key, entry, raw, problem))
        return false;
    if (raw.size() > ModuleIndex::maxVerseBytes) {
        problem = std::to_string(raw.size()) + " bytes of text, more than any verse holds";
        return false;
    }
    if (!TextEncoding::toUtf8(std::string_view(raw.c_str(), raw.size()), m_encoding, text, problem)) {
        const std::string declared = configEntry(m_module, "Encoding");
        problem = "the text is " + problem + "; the module's conf declares " +
                  (declared.empty() ? std::string("no Encoding (Latin-1)") : "Encoding=" + declared);
        return false;
    }
    return true;
}

// The verse exactly as stored, then libsword's raw filters (deciphering) over it, as libsword
// itself reads it but without its clean-up of line ends, which would damage UTF-16 before it is
// converted.
bool StoredVerses::readRaw(const sword::VerseKey& key, const ModuleIndex::Entry& entry, sword::SWBuf& raw,
                           std::string& problem)
{
    if (m_rawLayout && !m_index.readStored(key.getTestament(), entry, m_stored, problem))
        return false;
    CapturingLog& log = CapturingLog::instance();
    log.start();
    if (!entry.checked) {
        raw = m_module.getRawEntryBuf();
        return loggedNothing(log, problem);
    }
    if (entry.size == 0) {
        log.stop();
        return true;
    }
    if (m_blocks != nullptr)
        m_blocks->zReadText(key.getTestament(), static_cast<long>(entry.offset),
                            static_cast<unsigned short>(entry.size), entry.block, raw);
    else if (m_blocks4 != nullptr)
        m_blocks4->zReadText(key.getTestament(), static_cast<long>(entry.offset), entry.size, entry.block,
                             raw);
    else if (m_rawLayout)
        raw.append(m_stored.data(), m_stored.size());
    const size_t readSize = raw.size();
    m_module.rawFilter(raw, &key);
    if (!loggedNothing(log, problem) || !blockIsWhole(key, entry, problem))
        return false;
    if (readSize != entry.size) {
        problem = "read " + std::to_string(readSize) + " of the " + std::to_string(entry.size) +
                  " bytes its index promises";
        return false;
    }
    return true;
}

// A block is checked once, when its first verse is read: it must decompress to the size its
// entry in the block list gives.
bool StoredVerses::blockIsWhole(const sword::VerseKey& key, const ModuleIndex::Entry& entry,
                                std::string& problem)
{
    const int testament = static_cast<unsigned char>(key.getTestament());
    if ((m_blocks == nullptr && m_blocks4 == nullptr) ||
        (entry.block == m_checkedBlock && testament == m_checkedTestament))
        return true;
    m_checkedBlock = entry.block;
    m_checkedTestament = testament;
    const uint64_t decompressed =
        m_blocks != nullptr ? BlockCache::size(*m_blocks) : BlockCache4::size(*m_blocks4);
    if (decompressed == entry.blockBytes)
        return true;
    problem = "block " + std::to_string(entry.block) + " decompresses to " + std::to_string(decompressed) +
              " bytes of text, but " + (testament == 2 ? "nt.bzs" : "ot.bzs") + " gives it " +
              std::to_string(entry.blockBytes);
    return false;
}
