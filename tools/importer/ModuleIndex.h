// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The verse index of a SWORD Bible module, read from its files and checked against them
// before libsword reads a verse, so that a damaged module is reported at its first
// damaged verse instead of yielding empty or shortened verses, or making libsword
// allocate what a damaged size field asks for.
//
// Known layouts (ModDrv in the module's conf), per testament (ot/nt):
//   RawText   ot.vss: (uint32 offset, uint16 size) per verse, text in ot
//   RawText4  ot.vss: (uint32 offset, uint32 size) per verse, text in ot
//   zText     ot.bzv: (uint32 block, uint32 offset, uint16 size) per verse,
//             ot.bzs: (uint32 offset, uint32 size, uint32 uncompressed size) per block,
//             compressed blocks in ot.bzz
//   zText4    as zText with a uint32 size in ot.bzv
// All numbers are little-endian. For other drivers nothing can be checked: entry() reports
// every verse as unchecked.
//
// A testament whose text file (ot, ot.bzz) is missing or empty is not in the module: that is
// how the writers leave the Old Testament of a New Testament. A testament whose text file holds
// bytes while its index is missing, empty or gives no verse any text is damaged, and so is every
// verse of it. Besides the bounds of each entry, the index of a testament is checked as a whole
// when it is first used (VerseSpans): verses whose text overlaps, and text that belongs to no
// verse (a verse cut short or moved), are reported at the verses concerned.
class ModuleIndex {
public:
    enum class Layout { Unknown, RawText, RawText4, ZText, ZText4 };

    // No verse of any Bible comes near this; a bigger entry is damage.
    static constexpr uint64_t maxVerseBytes = uint64_t{256} * 1024;
    // Nor does a compressed block (a whole book, markup included) come near this.
    static constexpr uint64_t maxBlockBytes = uint64_t{64} * 1024 * 1024;
    // Nor the verse index of a testament (ten or twelve bytes per verse).
    static constexpr uint64_t maxIndexBytes = uint64_t{16} * 1024 * 1024;

    struct Entry {
        bool checked = false;    // false: the layout is unknown
        uint64_t offset = 0;     // in the text file (RawText) or in the uncompressed block (zText)
        uint64_t size = 0;       // bytes of the verse as stored
        uint64_t block = 0;      // zText only
        uint64_t blockBytes = 0; // zText only: the uncompressed size ot.bzs gives the block
    };

    ModuleIndex(std::string dataPath, const std::string& driver);
    ~ModuleIndex();
    ModuleIndex(const ModuleIndex&) = delete;
    ModuleIndex& operator=(const ModuleIndex&) = delete;

    Layout layout() const { return m_layout; }

    // The entry of the verse at index within testament (1: Old, 2: New), as libsword's
    // VerseKey::getTestamentIndex() numbers them. Returns false, with what is wrong in
    // damage (naming the file), when the entry is missing or points outside the files.
    bool entry(int testament, long index, Entry& entry, std::string& damage) const;

    // RawText layouts only: the verse's bytes as stored. Returns false with damage when
    // they cannot be read in full or hold a NUL byte.
    bool readStored(int testament, const Entry& entry, std::string& bytes, std::string& damage) const;

private:
    struct File {
        int fd = -1;
        uint64_t size = 0;
        bool present = false;
        std::string name;
        std::string problem; // why it cannot be read, if present but unusable
    };
    struct Testament {
        bool opened = false;
        File index;                               // ot.vss / ot.bzv
        File blocks;                              // ot.bzs (zText)
        File text;                                // ot / ot.bzz
        std::vector<unsigned char> entries;       // the whole of index
        std::vector<uint64_t> blockSizes;         // zText: each block's uncompressed size
        std::map<long, std::string> damagedSpans; // verse index -> what is wrong with its span
        std::string damage;                       // what makes every verse of it damaged
        bool absent = false;                      // no such testament in this module
        long lastAsked = -1;                      // the entry entry() was last asked for
    };

    Testament& testament(int number) const;
    void openFile(File& file, const std::string& name) const;
    bool readAt(const File& file, uint64_t offset, unsigned char* buffer, size_t size) const;
    bool compressed() const { return m_layout == Layout::ZText || m_layout == Layout::ZText4; }
    size_t entryBytes() const;
    Entry decode(const Testament& testament, size_t index) const;
    void checkTestament(Testament& testament) const;
    bool withinFiles(const Testament& files, long index, Entry& entry, std::string& damage) const;

    std::string m_dataPath;
    Layout m_layout = Layout::Unknown;
    mutable Testament m_testaments[2];
};
