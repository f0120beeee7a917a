// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "ExitCode.h"

#include <filesystem>
#include <string>
#include <vector>

// One output file of an import, written under a temporary name in the target folder and put in
// place under its real name only by commit().
//
// prepare() checks the target and creates the temporary file `.NAME.lumenquill-import-XXXXXX` (six
// random characters; created new, never through a planted link; mode 0600 until commit), which
// holds the marker line `unfinishedMarker` until write() or copyFrom() gives it its content. The
// file is written only through the descriptor that created it, and held locked (flock) while the
// run lasts. Unless it is committed, the destructor (and discard()) removes it, so a failed run
// leaves nothing behind; its name is also registered with InterruptGuard, which removes it if the
// process has to end at once on a signal.
//
// Without overwrite, commit() refuses to replace a file that appeared at the target in the
// meantime; a target that is a folder is never replaced. commitAll() puts several files in place
// together: with overwrite, each old file is swapped out (not removed) until every new one is in
// place, so a failure part-way puts the old ones back and removes the new ones.
//
// prepare() removes the leftovers of the same target that killed runs left: files of that name
// pattern that this user owns, older than this run, locked by no running import, that hold the
// marker line or a database with the importer's application id (BibleDatabase::applicationId).
class AtomicOutputFile {
public:
    enum class Status { Ready, OutputExists, FolderNotWritable, Failed };

    static constexpr const char* defaultFileName = "bible.mdb";
    static constexpr const char* unfinishedMarker =
        "lumenquill-import: unfinished output, removed by the next run\n";

    AtomicOutputFile() = default;
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // target may name a folder (or a link to one), meaning <folder>/bible.mdb, unless exact; a
    // target that is a folder, or a link to one, is refused. mode: the file's mode once in place,
    // less the umask.
    Status prepare(const std::string& target, bool overwrite, unsigned mode = 0666, bool exact = false);
    bool write(const std::string& content);
    bool copyFrom(const std::string& source);
    bool commit();
    void discard();

    // Puts every file in place, or none (see above). On failure the message is in the first file's
    // error(); the files stay prepared (discard them, or let them go).
    static bool commitAll(const std::vector<AtomicOutputFile*>& files);

    const std::string& targetPath() const { return m_targetPath; }
    const std::string& error() const { return m_error; }

private:
    // The platform's halves of prepare(). The output file that `target` names; why `path` cannot be
    // the output (a folder, a link to one, a file there without `overwrite`), or nothing; and the
    // temporary file made in `folder` after the leftovers of `prefix` there are removed, held open and
    // locked: Ready, or the failure with m_error set.
    static std::filesystem::path outputFor(const std::string& target, bool exact);
    static std::string refusalOf(const std::filesystem::path& path, bool overwrite);
    Status createTemporary(const std::filesystem::path& folder, const std::string& prefix);

    bool readyToCommit();
    bool putInPlace();
    void takeBack();
    void settle();

    std::string m_targetPath;
    std::string m_temporaryPath;
    std::string m_error;
    bool m_overwrite = false;
    unsigned m_mode = 0666;
    int m_cleanupSlot = -1;
    enum class Placed { No, New, Swapped, Replaced } m_placed = Placed::No;
#ifdef _WIN32
    void* m_handle = nullptr; // the temporary file, held open while the run lasts
#else
    int m_fd = -1;
#endif
};

// The exit code an import ends with when prepare() gave `status`: Ok for Ready.
inline ExitCode exitCodeFor(AtomicOutputFile::Status status)
{
    switch (status) {
    case AtomicOutputFile::Status::Ready:
        return ExitCode::Ok;
    case AtomicOutputFile::Status::OutputExists:
        return ExitCode::OutputExists;
    case AtomicOutputFile::Status::FolderNotWritable:
        return ExitCode::FolderNotWritable;
    case AtomicOutputFile::Status::Failed:
        break;
    }
    return ExitCode::ImportFailed;
}
