// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "ModuleIndex.h"
#include "TextEncoding.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sword {
class SWBuf;
class SWModule;
class VerseKey;
class zVerse;
class zVerse4;
} // namespace sword

// The value of `key` in the module's conf, or empty.
std::string configEntry(const sword::SWModule& module, const char* key);

// One Bible module's verses as stored, read in the order of a walk over its versification. Each
// verse's index entry is checked against the module's files before libsword reads the verse, and
// what libsword read (and logged) against what the entry promised. A failing step gives false and
// says what is wrong in `problem` ("ot.bzz holds ..."). Takes the conversion of the text to UTF-8
// over from libsword's filters while it lives.
class StoredVerses {
public:
    explicit StoredVerses(sword::SWModule& module);
    ~StoredVerses();
    StoredVerses(const StoredVerses&) = delete;
    StoredVerses& operator=(const StoredVerses&) = delete;

    // The index entry of the verse at `key`. `linked`: the verse is linked to the one asked for
    // before it, whose entry and text it shares.
    bool entryOf(const sword::VerseKey& key, ModuleIndex::Entry& entry, bool& linked, std::string& problem);

    // The text of the verse at `key` (whose entry is `entry`), converted from the module's declared
    // encoding to UTF-8, before libsword's rendering.
    bool read(const sword::VerseKey& key, const ModuleIndex::Entry& entry, std::string& text,
              std::string& problem);

private:
    bool readRaw(const sword::VerseKey& key, const ModuleIndex::Entry& entry, sword::SWBuf& raw,
                 std::string& problem);
    bool blockIsWhole(const sword::VerseKey& key, const ModuleIndex::Entry& entry, std::string& problem);

    sword::SWModule& m_module;
    const TextEncoding::Source m_encoding;
    const ModuleIndex m_index;
    const bool m_rawLayout;
    const sword::zVerse* const m_blocks;
    const sword::zVerse4* const m_blocks4;
    std::unique_ptr<sword::VerseKey> m_previous;
    bool m_hasPrevious = false;
    ModuleIndex::Entry m_previousEntry;
    std::string m_stored;
    uint64_t m_checkedBlock = 0;
    int m_checkedTestament = 0;
};
