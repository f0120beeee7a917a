// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ModuleIndex.h"

#include "VerseSpans.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Checks the index of a SWORD module against its text files, so that damage is reported for a
// verse instead of wrong text being read. entry() is asked for a verse; the first call for a
// testament makes testament() open its files, load the index and have checkTestament() judge it as
// a whole, and later calls use the kept result. withinFiles() then tests the bounds of the one
// entry. readStored() fetches the bytes of an entry that passed. Trouble with one file is kept in
// its problem, a contradiction between files in damage, and bad single entries in damagedSpans.
uint64_t littleEndian(const unsigned char* bytes, size_t size)
{
    uint64_t value = 0;
    for (size_t i = size; i > 0; --i)
        value = (value << 8) | bytes[i - 1];
    return value;
}

// The second number is the first byte after the range: offset 10 and size 5 give "bytes 10-15".
std::string range(uint64_t offset, uint64_t size)
{
    return "bytes " + std::to_string(offset) + "-" + std::to_string(offset + size);
}

} // namespace

ModuleIndex::ModuleIndex(std::string dataPath, const std::string& driver) : m_dataPath(std::move(dataPath))
{
    // File names are appended directly, so the path must end in a slash. An empty path stays
    // empty, since a lone slash would mean the root folder.
    if (!m_dataPath.empty() && !m_dataPath.ends_with('/'))
        m_dataPath += '/';
    if (driver == "RawText")
        m_layout = Layout::RawText;
    else if (driver == "RawText4")
        m_layout = Layout::RawText4;
    else if (driver == "zText")
        m_layout = Layout::ZText;
    else if (driver == "zText4")
        m_layout = Layout::ZText4;
}

ModuleIndex::~ModuleIndex()
{
    for (Testament& testament : m_testaments) {
        for (File* file : {&testament.index, &testament.blocks, &testament.text}) {
            if (file->fd >= 0)
                ::close(file->fd);
        }
    }
}

// Leaves one of three states: a missing file is not present and has no problem, a file that cannot
// be used is present with a problem, and a good one has a descriptor and a size.
void ModuleIndex::openFile(File& file, const std::string& name) const
{
    file.name = name;
    // Non-blocking, so that a FIFO in place of a file cannot hold the import.
    file.fd = ::open((m_dataPath + name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) {
        // A missing file is no error by itself, as a module may lack a testament. checkTestament()
        // decides what it means.
        file.present = errno != ENOENT;
        if (file.present)
            file.problem = name + " cannot be opened: " + std::strerror(errno);
        return;
    }
    file.present = true;
    struct stat status = {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        file.problem = name + " is not a regular file";
        ::close(file.fd);
        // Reset so that the destructor does not close it again and readAt() refuses the file.
        file.fd = -1;
        return;
    }
    // Later bounds are judged by this size, taken once.
    file.size = static_cast<uint64_t>(status.st_size);
}

ModuleIndex::Testament& ModuleIndex::testament(int number) const
{
    Testament& testament = m_testaments[number == 2 ? 1 : 0];
    if (testament.opened)
        return testament;
    // Set before the files are opened, so that a failure is remembered and not tried again for
    // each verse.
    testament.opened = true;
    const std::string prefix = number == 2 ? "nt" : "ot";
    // For testament 1 a compressed module has ot.bzv, ot.bzs and ot.bzz, an uncompressed one
    // ot.vss and ot.
    openFile(testament.index, prefix + (compressed() ? ".bzv" : ".vss"));
    if (compressed())
        openFile(testament.blocks, prefix + ".bzs");
    openFile(testament.text, prefix + (compressed() ? ".bzz" : ""));
    for (File* file : {&testament.index, &testament.blocks}) {
        if (file->fd < 0 || !file->problem.empty())
            continue;
        std::vector<unsigned char> bytes;
        // Tested before the buffer is made, so that an oversized file cannot claim the memory.
        if (file->size > maxIndexBytes) {
            file->problem = file->name + " holds " + std::to_string(file->size) +
                            " bytes, more than the index of any testament";
            continue;
        }
        // The index is kept whole. Of the block list only the last four bytes of each 12-byte
        // record are kept, the uncompressed size; an incomplete record at the end is ignored.
        bytes.resize(file->size);
        if (!readAt(*file, 0, bytes.data(), bytes.size()))
            file->problem = file->name + " cannot be read";
        else if (file == &testament.index)
            testament.entries = std::move(bytes);
        else
            for (size_t at = 0; at + 12 <= bytes.size(); at += 12)
                testament.blockSizes.push_back(littleEndian(bytes.data() + at + 8, 4));
    }
    checkTestament(testament);
    return testament;
}

// An entry takes 6 bytes in RawText, 8 in RawText4, 10 in zText and 12 in zText4: a four-byte
// offset, a four-byte block number if compressed, and a size of two or four bytes.
size_t ModuleIndex::entryBytes() const
{
    const size_t sizeBytes = m_layout == Layout::RawText || m_layout == Layout::ZText ? 2 : 4;
    return (compressed() ? 8 : 4) + sizeBytes;
}

// Does not test the bounds, so the caller must know that the entry lies within entries. In RawText
// entry 3 starts at byte 18, with its offset in bytes 18 to 21 and its size in 22 and 23.
ModuleIndex::Entry ModuleIndex::decode(const Testament& testament, size_t index) const
{
    const unsigned char* raw = testament.entries.data() + index * entryBytes();
    const size_t sizeBytes = m_layout == Layout::RawText || m_layout == Layout::ZText ? 2 : 4;
    Entry entry;
    entry.checked = true;
    if (compressed()) {
        entry.block = littleEndian(raw, 4);
        entry.offset = littleEndian(raw + 4, 4);
        entry.size = littleEndian(raw + 8, sizeBytes);
    } else {
        entry.offset = littleEndian(raw, 4);
        entry.size = littleEndian(raw + 4, sizeBytes);
    }
    return entry;
}

// Judges the testament once, as a whole: it is absent, damaged altogether, or has single damaged
// entries. It stops early when a file has a problem, because entry() reports that first.
void ModuleIndex::checkTestament(Testament& testament) const
{
    const File& text = testament.text;
    // What the writers leave of a testament the module does not have: an empty text file.
    testament.absent = !text.present || (text.fd >= 0 && text.size == 0 && text.problem.empty());
    if (testament.absent || !text.problem.empty() || !testament.index.problem.empty() ||
        !testament.blocks.problem.empty())
        return;
    const std::string holds = ", but " + text.name + " holds " + std::to_string(text.size) + " bytes of text";
    if (!testament.index.present) {
        testament.damage = testament.index.name + " is missing" + holds;
        return;
    }
    if (compressed() && (!testament.blocks.present || testament.blocks.size == 0)) {
        testament.damage =
            testament.blocks.name + (testament.blocks.present ? " is empty" : " is missing") + holds;
        return;
    }
    // Entries of size 0 claim no text and are left out. The entry number goes along, so that
    // damage can be found again by verse.
    std::vector<VerseSpans::Span> spans;
    const size_t count = testament.entries.size() / entryBytes();
    for (size_t i = 0; i < count; ++i) {
        const Entry entry = decode(testament, i);
        if (entry.size > 0)
            spans.push_back({entry.block, entry.offset, entry.size, static_cast<long>(i)});
    }
    if (spans.empty()) {
        testament.damage =
            testament.index.name + (count == 0 ? " is empty" : " gives no verse any text") + holds;
        return;
    }
    // A two-byte size cannot state 65536 or more: a length of 70000 would be stored as 4464.
    // Four-byte sizes pass 0.
    const uint64_t sizeWrap = m_layout == Layout::RawText || m_layout == Layout::ZText ? 65536 : 0;
    VerseSpans check(testament.index.name, compressed() ? " of its block" : " of " + text.name, sizeWrap);
    // In a compressed module offsets count within the uncompressed block, so they are held against
    // the block sizes; otherwise they are positions in the text file.
    if (compressed()) {
        check.checkBlocks(std::move(spans), testament.blockSizes);
    } else {
        check.checkText(std::move(spans), text.size, [&](uint64_t offset, size_t size, std::string& bytes) {
            bytes.resize(size);
            return readAt(text, offset, reinterpret_cast<unsigned char*>(bytes.data()), size);
        });
    }
    testament.damagedSpans = check.damaged();
}

bool ModuleIndex::readAt(const File& file, uint64_t offset, unsigned char* buffer, size_t size) const
{
    // Written as a subtraction after the offset test, so that a huge size cannot overflow a sum.
    if (file.fd < 0 || offset > file.size || size > file.size - offset)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(file.fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means that the file ended early, shorter than when it was opened. A partial read
        // counts as a failure.
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// True with a size of 0 means a verse without text; false means damage, with the reason in damage.
bool ModuleIndex::entry(int testamentNumber, long index, Entry& entry, std::string& damage) const
{
    entry = {};
    // The layout of an unknown driver cannot be tested, so the entry passes without being marked
    // as checked.
    if (m_layout == Layout::Unknown)
        return true;
    entry.checked = true;
    Testament& files = testament(testamentNumber);
    for (const File* file : {&files.index, &files.blocks, &files.text}) {
        if (!file->problem.empty()) {
            damage = file->problem;
            return false;
        }
    }
    if (!files.damage.empty()) {
        damage = files.damage;
        return false;
    }
    if (files.absent) {
        // No such testament in this module; an entry that gives a verse text is still damage.
        if (files.index.present &&
            static_cast<uint64_t>(index) * entryBytes() + entryBytes() <= files.entries.size()) {
            const Entry stated = decode(files, static_cast<size_t>(index));
            if (stated.size > 0) {
                damage = files.text.name + (files.text.present ? " holds 0 bytes" : " is missing") +
                         ", but " + files.index.name + " places this verse at " +
                         range(stated.offset, stated.size);
                return false;
            }
        }
        return true;
    }
    if (!withinFiles(files, index, entry, damage))
        return false;
    // Entries the walk does not ask for (the headings before a book or a chapter) are reported at
    // the verse after them.
    const long askedBefore = files.lastAsked;
    // Moved on before the tests below, so that damage in this entry is not reported again at the
    // next verse.
    files.lastAsked = index;
    if (const auto span = files.damagedSpans.find(index); span != files.damagedSpans.end()) {
        damage = span->second;
        return false;
    }
    // Looks strictly between the two verses: after entry 4, a request for 7 finds damage in 5 or
    // 6. A request that goes backwards finds none.
    if (const auto skipped = files.damagedSpans.upper_bound(askedBefore);
        skipped != files.damagedSpans.end() && skipped->first < index) {
        std::string what = skipped->second;
        // Needs the words "this verse" in the message from VerseSpans, because replace() throws
        // when find() returns npos.
        what.replace(what.find("this verse"), 10, "that entry");
        damage =
            files.index.name + " entry " + std::to_string(skipped->first) + ", before this verse: " + what;
        return false;
    }
    return true;
}

bool ModuleIndex::withinFiles(const Testament& files, long index, Entry& entry, std::string& damage) const
{
    const uint64_t at = static_cast<uint64_t>(index) * entryBytes();
    if (index < 0 || at + entryBytes() > files.entries.size()) {
        damage = files.index.name + " ends at byte " + std::to_string(files.index.size) +
                 ", before the entry of this verse (" + range(at, entryBytes()) + ")";
        return false;
    }
    entry = decode(files, static_cast<size_t>(index));
    if (entry.size == 0)
        return true;
    // Keeps readStored() from making a buffer of whatever size a broken index states.
    if (entry.size > maxVerseBytes) {
        damage = files.index.name + " gives this verse " + std::to_string(entry.size) +
                 " bytes, more than any verse holds";
        return false;
    }
    if (!files.text.present) {
        damage = files.text.name + " is missing";
        return false;
    }

    if (!compressed()) {
        // The sum of two values of at most four bytes cannot overflow 64 bits. With 100 bytes of
        // text, offset 90 allows a size of 10 but not 11.
        if (entry.offset + entry.size > files.text.size) {
            damage = files.text.name + " holds " + std::to_string(files.text.size) +
                     " bytes, but its index places this verse at " + range(entry.offset, entry.size);
            return false;
        }
        return true;
    }

    if (!files.blocks.present) {
        damage = files.blocks.name + " is missing";
        return false;
    }
    // The division drops an incomplete record at the end, as the loading of the block sizes does.
    const uint64_t blockCount = files.blocks.size / 12;
    if (entry.block >= blockCount) {
        damage = files.index.name + " places this verse in block " + std::to_string(entry.block) + ", but " +
                 files.blocks.name + " lists " + std::to_string(blockCount) + " blocks";
        return false;
    }
    unsigned char raw[12];
    // Read from the file again, because blockSizes holds neither the offset nor the compressed
    // size.
    if (!readAt(files.blocks, entry.block * 12, raw, 12)) {
        damage = files.blocks.name + " cannot be read";
        return false;
    }
    const uint64_t blockOffset = littleEndian(raw, 4);
    const uint64_t blockSize = littleEndian(raw + 4, 4);
    const uint64_t uncompressedSize = littleEndian(raw + 8, 4);
    entry.blockBytes = uncompressedSize;
    // First the compressed block must lie within the text file; further down the verse must lie
    // within the uncompressed block.
    if (blockOffset + blockSize > files.text.size) {
        damage = files.text.name + " holds " + std::to_string(files.text.size) + " bytes, but " +
                 files.blocks.name + " places block " + std::to_string(entry.block) + " at " +
                 range(blockOffset, blockSize);
        return false;
    }
    if (uncompressedSize > maxBlockBytes) {
        damage = files.blocks.name + " gives block " + std::to_string(entry.block) + " " +
                 std::to_string(uncompressedSize) + " bytes uncompressed, more than any book holds";
        return false;
    }
    if (entry.offset + entry.size > uncompressedSize) {
        damage = files.index.name + " places this verse at " + range(entry.offset, entry.size) +
                 " of block " + std::to_string(entry.block) + ", which holds " +
                 std::to_string(uncompressedSize) + " bytes";
        return false;
    }
    return true;
}

// Takes entry.offset as a position in the text file, so it fits only the uncompressed layouts, and
// expects an entry that entry() has passed.
bool ModuleIndex::readStored(int testamentNumber, const Entry& entry, std::string& bytes,
                             std::string& damage) const
{
    bytes.clear();
    if (entry.size == 0)
        return true;
    const Testament& files = testament(testamentNumber);
    bytes.resize(entry.size);
    if (!readAt(files.text, entry.offset, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size())) {
        damage = files.text.name + " cannot be read at " + range(entry.offset, entry.size);
        return false;
    }
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        // Given as a position in the file: offset 100 with the NUL at index 4 is reported as byte
        // 104.
        damage = files.text.name + " holds a NUL byte in this verse, at byte " +
                 std::to_string(entry.offset + nul);
        return false;
    }
    return true;
}
