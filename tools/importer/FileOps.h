// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The few file operations the importer needs beyond std::filesystem, each safe against a name that
// another user planted in a shared folder: nothing here follows a link to create or write a file,
// and a file is written only through the descriptor that created it. This is the POSIX form;
// another platform gives its own FileOps.cpp. Every function returns false (or -1) on failure with
// errno set.
namespace FileOps {

// Creates a new file `folder/prefix` + six random characters (never an existing name, never through
// a link), open for reading and writing, mode 0600. Its name goes to `path`; -1 on failure.
int createUnique(const std::string& folder, const std::string& prefix, std::string& path);
// Opens an existing regular file for reading without following a link; -1 on failure.
int openForReading(const std::string& path);
void close(int fd);

// An exclusive lock on the open file, held until it is closed; false when another holds it.
bool tryLock(int fd);
// Replaces the whole content of the open file with `size` bytes.
bool replaceContent(int fd, const void* data, size_t size);
// Reads up to `size` bytes from the start of the open file; the count read, or -1.
long readStart(int fd, void* buffer, size_t size);
bool setMode(int fd, unsigned mode); // mode as given, less the process's umask
bool sync(int fd);
bool syncFolder(const std::string& folder);

// True when the name `path` (not followed if a link) is the very file open as fd.
bool isSameFile(int fd, const std::string& path);
// True when path names a regular file (not a link) that this user owns and that was last changed
// before `before` (seconds since the epoch).
bool isOwnOlderFile(const std::string& path, int64_t before);
bool isFolder(const std::string& path); // not following a link
bool exists(const std::string& path);   // not following a link

// Renames from to `to`, failing with EEXIST when `to` exists.
bool renameNoReplace(const std::string& from, const std::string& to);
// Swaps the two names atomically; false with EINVAL or ENOSYS where the file system cannot.
bool exchange(const std::string& a, const std::string& b);
bool renameReplace(const std::string& from, const std::string& to);
bool remove(const std::string& path);

int64_t now(); // seconds since the epoch

} // namespace FileOps
