// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "FileOps.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileOps {

int createUnique(const std::string& folder, const std::string& prefix, std::string& path)
{
    const std::string pattern = folder + "/" + prefix + "XXXXXX";
    // mkostemp overwrites the six X's in place, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkostemp creates with O_CREAT | O_EXCL: an existing name, a link included, is never used.
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0)
        path = buffer.data();
    return fd;
}

int openForReading(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer if the name turns out to be a FIFO.
    // O_NOFOLLOW makes it fail on a link.
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

void close(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

bool tryLock(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool replaceContent(int fd, const void* data, size_t size)
{
    // Emptied first, so that shorter new content leaves no tail of the old.
    if (::ftruncate(fd, 0) != 0)
        return false;
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        // May write less than asked: after 4096 of 10000 bytes, the next turn writes 5904 from
        // offset 4096. The explicit offset makes the descriptor's own position irrelevant.
        const ssize_t wrote = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A count of zero ends the loop too, which could otherwise repeat without progress.
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

long readStart(int fd, void* buffer, size_t size)
{
    ssize_t got;
    do
        got = ::pread(fd, buffer, size, 0);
    while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

bool setMode(int fd, unsigned mode)
{
    // The umask can only be read by setting it, so the next call puts it straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // fchmod doesn't apply the umask itself. Mode 0666 under umask 022 becomes 0644.
    return ::fchmod(fd, static_cast<mode_t>(mode) & ~mask) == 0;
}

bool sync(int fd)
{
    return ::fsync(fd) == 0;
}

// A new or renamed entry lives in the folder, so syncing the file alone doesn't make its name
// durable.
bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool isSameFile(int fd, const std::string& path)
{
    // Device and inode number together identify a file; an inode number alone can recur on another
    // file system.
    struct stat open = {};
    struct stat named = {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

bool isOwnOlderFile(const std::string& path, int64_t before)
{
    struct stat status = {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
           static_cast<int64_t>(status.st_mtime) < before;
}

bool isFolder(const std::string& path)
{
    struct stat status = {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool exists(const std::string& path)
{
    // With lstat a link whose target is gone still counts as existing, so its name is seen as
    // taken.
    struct stat status = {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors mean that the flag or call isn't supported. Any other, EEXIST among
    // them, is the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: a hard link fails just as well on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

bool exchange(const std::string& a, const std::string& b)
{
    // Both names must exist already, as neither is created by the swap.
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool renameReplace(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool remove(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

int64_t now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace FileOps
