// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// AtomicOutputFile on Windows. Paths are UTF-8. The temporary file is created new (CREATE_NEW, so never
// through anything planted at its name) and held open without FILE_SHARE_DELETE while the run lasts:
// that is its lock, since a running import's temporary file cannot be deleted. A leftover is removed
// only when it can be deleted and holds the marker line or a database with the importer's
// application id. Windows has no atomic exchange of two names: commitAll() puts the files in place
// one after another, and the importer of a Windows build writes one file only.
#include "AtomicOutputFile.h"

#include "BibleDatabase.h"
#include "InterruptGuard.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

// The first call only measures, the second converts. The length is passed explicitly, so no
// closing zero is counted: the two UTF-8 bytes of "é" become one wide character, and an empty
// string stays empty.
std::wstring wide(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), n);
    return text;
}

std::string narrow(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Call it straight after the failure, before another system call changes the last error. The
// buffer is allocated by FormatMessageW and freed with LocalFree. Trailing dots and line ends are
// trimmed so that the text fits inside a longer message: "Access is denied.\r\n" becomes "Access
// is denied".
std::string systemError()
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = text ? narrow(fs::path(std::wstring(text))) : std::string("unknown error");
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::uint32_t bigEndian(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// Removes `path` if it is provably what a killed import left: it opens for deletion (no running import
// holds it) and starts with the marker line or is a database of the importer's.
void removeIfLeftover(const fs::path& path)
{
    // Sharing mode 0 makes the open fail while anyone else has the file open. The reparse point
    // flag opens a link itself instead of following it to a file elsewhere.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    unsigned char start[100] = {};
    DWORD got = 0;
    const bool read = ReadFile(file, start, sizeof start, &got, nullptr) != 0;
    const std::size_t markerSize = std::strlen(AtomicOutputFile::unfinishedMarker);
    const bool marked =
        read && got >= markerSize && std::memcmp(start, AtomicOutputFile::unfinishedMarker, markerSize) == 0;
    // The comparison covers the string's closing zero too. The application id fills bytes 68 to 71
    // of a SQLite header, so a file shorter than 72 bytes cannot match.
    const bool database = read && got >= 72 && std::memcmp(start, "SQLite format 3", 16) == 0 &&
                          bigEndian(start + 68) == BibleDatabase::applicationId;
    // Deletion is requested through the handle that was read, so no second look-up by name can hit
    // a different file. The file goes when the handle is closed.
    if (marked || database) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    }
    CloseHandle(file);
}

void removeLeftovers(const fs::path& folder, const std::wstring& prefix)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::wstring name = entry.path().filename().wstring();
        // The length test demands exactly the six characters that createTemporary() appends, so
        // longer names that merely share the prefix are passed over.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && entry.is_regular_file(ec))
            removeIfLeftover(entry.path());
    }
}

} // namespace

AtomicOutputFile::~AtomicOutputFile()
{
    discard();
}

// Links are followed here, so a link to a folder also gets bible.mdb appended. With exact the
// target stays as given, and refusalOf() then turns a folder down.
fs::path AtomicOutputFile::outputFor(const std::string& target, bool exact)
{
    fs::path path(wide(target));
    std::error_code ec;
    if (!exact && fs::is_directory(path, ec))
        path /= defaultFileName;
    return path;
}

// Returns an empty string when the target is acceptable. The folder test comes first and ignores
// overwrite, which only permits replacing a file.
std::string AtomicOutputFile::refusalOf(const fs::path& path, bool overwrite)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return narrow(path) + " is a folder; it is never replaced";
    if (fs::exists(path, ec) && !overwrite)
        return narrow(path) + " already exists (use --force to replace it)";
    return {};
}

AtomicOutputFile::Status AtomicOutputFile::createTemporary(const fs::path& folder, const std::string& prefix)
{
    const std::wstring name = wide(prefix);
    removeLeftovers(folder, name);
    std::random_device seed;
    std::mt19937 random(seed());
    // CREATE_NEW fails if the name is taken, and only that failure draws another name; any other
    // error ends the search at once. With 36 characters in six places there are 2,176,782,336
    // names, so 100 attempts are ample.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring unique = name;
        for (int i = 0; i < 6; ++i)
            unique += L"abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        const fs::path temporary = folder / unique;
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            // Worked out before the message is built, because the calls that build it can change
            // the last error.
            const bool denied =
                GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT;
            m_error = "cannot write to output folder " + narrow(folder) + ": " + systemError();
            return denied ? Status::FolderNotWritable : Status::Failed;
        }
        m_handle = file;
        m_temporaryPath = narrow(temporary);
        return Status::Ready;
    }
    m_error = "cannot write to output folder " + narrow(folder);
    return Status::Failed;
}

bool AtomicOutputFile::write(const std::string& content)
{
    const HANDLE file = m_handle;
    // Starts at the beginning each time, so new content overwrites the marker line or whatever an
    // earlier write() left.
    bool written =
        file != nullptr && SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
    for (std::size_t at = 0; written && at < content.size();) {
        DWORD count = 0;
        // WriteFile takes a 32-bit count, so content goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls. Advancing by the count actually written copes with short
        // writes, and a count of zero ends the loop as a failure.
        const DWORD piece = DWORD(std::min<std::size_t>(content.size() - at, std::size_t(1) << 30));
        written = WriteFile(file, content.data() + at, piece, &count, nullptr) != 0 && count > 0;
        at += count;
    }
    // Cuts the file at the last byte written. Without it, content of 10 bytes would be followed by
    // the remaining 52 of the 62-byte marker.
    if (!written || !SetEndOfFile(file)) {
        m_error = "cannot write " + m_temporaryPath + ": " + systemError();
        return false;
    }
    return true;
}

bool AtomicOutputFile::copyFrom(const std::string& source)
{
    std::ifstream file(fs::path(wide(source)), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) {
        m_error = "cannot read " + source;
        return false;
    }
    return write(content.str());
}

// Puts the file under its real name in a single move. Afterwards the handle is null and the
// temporary path empty, so a second call reports that there is nothing to commit and the
// destructor leaves the output alone.
bool AtomicOutputFile::commit()
{
    if (m_temporaryPath.empty() || m_handle == nullptr) {
        m_error = "nothing to commit";
        return false;
    }
    // The handle was opened without FILE_SHARE_DELETE, which blocks renaming as well as deleting,
    // so it must be closed before the move. Flushing needs the handle and therefore comes first.
    FlushFileBuffers(m_handle);
    CloseHandle(m_handle);
    m_handle = nullptr;
    // Without the replace flag the move fails if the target exists, which catches a file created
    // since prepare() looked. Even with the flag, a folder at the target is not replaced.
    if (MoveFileExW(wide(m_temporaryPath).c_str(), wide(m_targetPath).c_str(),
                    MOVEFILE_WRITE_THROUGH | (m_overwrite ? MOVEFILE_REPLACE_EXISTING : 0)) == 0) {
        m_error = GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS
                      ? m_targetPath + " appeared while importing; not replaced"
                      : "cannot rename to " + m_targetPath + ": " + systemError();
        DeleteFileW(wide(m_temporaryPath).c_str());
        InterruptGuard::removeCleanupPath(m_cleanupSlot);
        m_cleanupSlot = -1;
        m_temporaryPath.clear();
        return false;
    }
    InterruptGuard::removeCleanupPath(m_cleanupSlot);
    m_cleanupSlot = -1;
    m_temporaryPath.clear();
    m_placed = Placed::New;
    return true;
}

// Stops at the first file that fails and copies its message to the first file, where callers look
// for it. An empty list skips the loop and succeeds, so front() is never called on it.
bool AtomicOutputFile::commitAll(const std::vector<AtomicOutputFile*>& files)
{
    const InterruptGuard::Hold hold;
    for (AtomicOutputFile* file : files) {
        if (!file->commit()) {
            if (file != files.front())
                files.front()->m_error = file->m_error;
            return false;
        }
    }
    return true;
}

// The handle has to be closed first, since the file cannot be deleted while it is held without
// FILE_SHARE_DELETE. Clearing both members makes a repeated call harmless, as when prepare()
// discards before starting anew.
void AtomicOutputFile::discard()
{
    if (m_handle != nullptr)
        CloseHandle(m_handle);
    m_handle = nullptr;
    if (!m_temporaryPath.empty()) {
        DeleteFileW(wide(m_temporaryPath).c_str());
        m_temporaryPath.clear();
    }
    InterruptGuard::removeCleanupPath(m_cleanupSlot);
    m_cleanupSlot = -1;
}
