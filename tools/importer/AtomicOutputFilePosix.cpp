// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// AtomicOutputFile on POSIX systems; the platform-neutral half is AtomicOutputFile.cpp.
#include "AtomicOutputFile.h"

#include "BibleDatabase.h"
#include "FileOps.h"
#include "InterruptGuard.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// When this run started: a leftover is older than that.
const int64_t runStart = FileOps::now();

// The casts come before the shifts because a plain unsigned char would be promoted to signed int,
// which a first byte of 0x80 or more overflows when shifted by 24. Bytes 0, 0, 1, 2 give 258.
uint32_t bigEndian(const unsigned char* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// Removes path if it is provably what a killed import left (see the header).
void removeIfLeftover(const std::string& path)
{
    if (!FileOps::isOwnOlderFile(path, runStart))
        return;
    // The file is judged through one descriptor: it must still be the file at this path and its
    // lock must be free, which shows that no running import holds it. If either check fails, got
    // is -1 and neither test below can match.
    const int fd = FileOps::openForReading(path);
    if (fd < 0)
        return;
    unsigned char start[100] = {};
    const long got = FileOps::isSameFile(fd, path) && FileOps::tryLock(fd)
                         ? FileOps::readStart(fd, start, sizeof start)
                         : -1;
    const size_t markerSize = std::strlen(AtomicOutputFile::unfinishedMarker);
    const bool marked = got >= static_cast<long>(markerSize) &&
                        std::memcmp(start, AtomicOutputFile::unfinishedMarker, markerSize) == 0;
    // The 16 bytes compared include the string's closing zero. The application id is the
    // big-endian number at offset 68 of a SQLite header, hence at least 72 bytes (68 + 4) must
    // have been read.
    const bool database = got >= 72 && std::memcmp(start, "SQLite format 3", 16) == 0 &&
                          bigEndian(start + 68) == BibleDatabase::applicationId;
    // Removal goes by name, so the name is checked again after the read: another file may have
    // been moved there meanwhile.
    if ((marked || database) && FileOps::isSameFile(fd, path))
        FileOps::remove(path);
    FileOps::close(fd);
}

void removeLeftovers(const fs::path& folder, const std::string& prefix)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Six characters must follow the prefix. For bible.mdb the prefix is 29 characters long,
        // so only names of 35 qualify. An unreadable folder yields no entries, and nothing is
        // removed.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            removeIfLeftover(entry.path().string());
    }
}

} // namespace

AtomicOutputFile::~AtomicOutputFile()
{
    discard();
}

fs::path AtomicOutputFile::outputFor(const std::string& target, bool exact)
{
    fs::path path(target);
    // A folder, or a link to one written as "NAME/": the output is bible.mdb in it. A link to a folder
    // without the slash may be one another user planted, and is never followed.
    std::error_code ec;
    if (!exact && (FileOps::isFolder(target) || (target.ends_with('/') && fs::is_directory(path, ec))))
        path /= defaultFileName;
    return path;
}

// An empty result means that the target is accepted. Both folder refusals apply even with
// overwrite, which only lifts the last one.
std::string AtomicOutputFile::refusalOf(const fs::path& path, bool overwrite)
{
    const std::string name = path.string();
    std::error_code ec;
    if (FileOps::isFolder(name))
        return name + " is a folder; it is never replaced";
    // A real folder has already returned above, so a directory found here was reached through a
    // link.
    if (fs::is_directory(path, ec))
        return name + " is a link to a folder; it is never followed (write NAME/ to write into it)";
    if (FileOps::exists(name) && !overwrite)
        return name + " already exists (use --force to replace it)";
    return {};
}

AtomicOutputFile::Status AtomicOutputFile::createTemporary(const fs::path& folder, const std::string& prefix)
{
    removeLeftovers(folder, prefix);
    m_fd = FileOps::createUnique(folder.string(), prefix, m_temporaryPath);
    if (m_fd < 0) {
        // Saved at once, since building the message may change errno. Permission errors and a
        // read-only file system blame the folder; others, such as a full disk, give Failed.
        const int code = errno;
        m_error = "cannot write to output folder " + folder.string() + ": " + std::strerror(code);
        return code == EACCES || code == EPERM || code == EROFS ? Status::FolderNotWritable : Status::Failed;
    }
    FileOps::tryLock(m_fd);
    return Status::Ready;
}

bool AtomicOutputFile::write(const std::string& content)
{
    if (m_fd < 0 || !FileOps::replaceContent(m_fd, content.data(), content.size())) {
        m_error = "cannot write " + m_temporaryPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The whole source is read into memory before write() touches the temporary file, so a source that
// cannot be opened leaves the earlier content in place.
bool AtomicOutputFile::copyFrom(const std::string& source)
{
    std::ifstream file(source, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) {
        m_error = "cannot read " + source;
        return false;
    }
    return write(content.str());
}

// Changes no names, so commitAll() can run it on every file first and stop with nothing to undo.
bool AtomicOutputFile::readyToCommit()
{
    if (m_fd < 0) {
        m_error = "nothing to commit";
        return false;
    }
    // The later renames go by name, not by descriptor. Without this check, a file put at the
    // temporary name by someone else would become the output.
    if (!FileOps::isSameFile(m_fd, m_temporaryPath)) {
        m_error = m_temporaryPath + " was replaced by another file; it is not used";
        return false;
    }
    // Mode and content are settled before the rename, so the real name never shows a file that is
    // still private or not yet synced.
    if (!FileOps::setMode(m_fd, m_mode) || !FileOps::sync(m_fd)) {
        m_error = "cannot finish " + m_temporaryPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// On failure the new content is still at its temporary name, so the caller has nothing to take
// back for this file. On success m_placed records how it got there, which takeBack() and settle()
// depend on.
bool AtomicOutputFile::putInPlace()
{
    const std::string folderError = m_targetPath + " is a folder; it is never replaced";
    if (FileOps::isFolder(m_targetPath)) {
        m_error = folderError;
        return false;
    }
    if (m_overwrite && FileOps::exists(m_targetPath)) {
        // After a successful swap the temporary name holds the user's old file, until settle()
        // removes it or takeBack() returns it.
        if (FileOps::exchange(m_temporaryPath, m_targetPath)) {
            m_placed = Placed::Swapped;
            if (FileOps::isFolder(m_temporaryPath)) { // a folder appeared at the target meanwhile
                takeBack();
                m_error = folderError;
                return false;
            }
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            m_error = "cannot rename to " + m_targetPath + ": " + std::strerror(errno);
            return false;
        }
        // A file system that cannot swap two names: the old file is replaced for good.
        if (!FileOps::renameReplace(m_temporaryPath, m_targetPath)) {
            m_error = "cannot rename to " + m_targetPath + ": " + std::strerror(errno);
            return false;
        }
        m_placed = Placed::Replaced;
        return true;
    }
    // Reached without overwrite, or with it when no target existed. The rename refuses an existing
    // name, so a file created since the check in prepare() survives.
    if (!FileOps::renameNoReplace(m_temporaryPath, m_targetPath)) {
        m_error = errno == EEXIST ? m_targetPath + " appeared while importing; not replaced"
                                  : "cannot rename to " + m_targetPath + ": " + std::strerror(errno);
        return false;
    }
    m_placed = Placed::New;
    return true;
}

// Moves the new file back to its temporary name, where discard() can find it. A newly placed file
// is moved only if the target is still that file, so one that somebody else has put there since is
// left alone.
void AtomicOutputFile::takeBack()
{
    if (m_placed == Placed::Swapped)
        FileOps::exchange(m_temporaryPath,
                          m_targetPath); // the old file back, the new one at its temporary name
    else if (m_placed == Placed::New && FileOps::isSameFile(m_fd, m_targetPath))
        FileOps::renameNoReplace(m_targetPath, m_temporaryPath);
    m_placed = Placed::No;
}

void AtomicOutputFile::settle()
{
    // Must run before the path and m_placed are cleared below, as both decide what is removed.
    if (m_placed == Placed::Swapped)
        FileOps::remove(m_temporaryPath); // the old file, swapped out
    InterruptGuard::removeCleanupPath(m_cleanupSlot);
    m_cleanupSlot = -1;
    m_temporaryPath.clear();
    FileOps::close(m_fd);
    m_fd = -1;
    m_placed = Placed::No;
    // Syncing the folder makes the rename itself durable, not just the content. A bare name such
    // as out.mdb has no parent path, so the current folder is synced.
    const fs::path target(m_targetPath);
    FileOps::syncFolder(target.has_parent_path() ? target.parent_path().string() : ".");
}

bool AtomicOutputFile::commitAll(const std::vector<AtomicOutputFile*>& files)
{
    if (files.empty())
        return true;
    const InterruptGuard::Hold hold; // no signal ends the process half-way through
    for (AtomicOutputFile* file : files) {
        if (!file->readyToCommit()) {
            files.front()->m_error = file->m_error;
            return false;
        }
    }
    // Suppose the third of three files fails (i = 2): files[1] and then files[0] are taken back,
    // while the failed one needs nothing. Counting j down to 1 and using j - 1 keeps the unsigned
    // index from wrapping below zero.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->putInPlace()) {
            const std::string error = files[i]->m_error;
            for (size_t j = i; j > 0; --j)
                files[j - 1]->takeBack();
            files.front()->m_error = error;
            return false;
        }
    }
    // Old files are deleted only here, once every new one is in place; settling a file earlier
    // would make its swap impossible to undo.
    for (AtomicOutputFile* file : files)
        file->settle();
    return true;
}

bool AtomicOutputFile::commit()
{
    return commitAll({this});
}

// Deletes the temporary file only if that name still leads to the file held open. After settle()
// the descriptor is -1 and the path empty, so a committed output is not touched.
void AtomicOutputFile::discard()
{
    if (m_fd >= 0 && !m_temporaryPath.empty() && FileOps::isSameFile(m_fd, m_temporaryPath))
        FileOps::remove(m_temporaryPath);
    InterruptGuard::removeCleanupPath(m_cleanupSlot);
    m_cleanupSlot = -1;
    m_temporaryPath.clear();
    FileOps::close(m_fd);
    m_fd = -1;
}
