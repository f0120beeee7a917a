// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// The platform-neutral half of AtomicOutputFile; AtomicOutputFilePosix.cpp and
// AtomicOutputFileWindows.cpp hold the rest.
#include "AtomicOutputFile.h"

#include "InterruptGuard.h"

namespace fs = std::filesystem;

namespace {

// A path as UTF-8, the encoding of every path the importer is given and names.
std::string utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

AtomicOutputFile::Status AtomicOutputFile::prepare(const std::string& target, bool overwrite, unsigned mode,
                                                   bool exact)
{
    discard();
    m_overwrite = overwrite;
    m_mode = mode;
    m_placed = Placed::No;
    const fs::path path = outputFor(target, exact);
    m_targetPath = utf8(path);

    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        m_error = "output folder " + utf8(folder) + " does not exist";
        return Status::FolderNotWritable;
    }
    if (std::string refusal = refusalOf(path, overwrite); !refusal.empty()) {
        m_error = std::move(refusal);
        return Status::OutputExists;
    }
    // Built piece by piece: GCC 12 takes "." + a temporary string for an overlapping copy (-Wrestrict).
    std::string prefix = ".";
    prefix += utf8(path.filename());
    prefix += ".lumenquill-import-";
    if (const Status created = createTemporary(folder, prefix); created != Status::Ready)
        return created;
    m_cleanupSlot = InterruptGuard::addCleanupPath(m_temporaryPath);
    if (!write(unfinishedMarker)) {
        discard();
        return Status::Failed;
    }
    return Status::Ready;
}
