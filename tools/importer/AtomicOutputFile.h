#pragma once

#include "ExitCode.h"

#include <string>

// The output file of an import, written under a temporary name in the target folder
// and renamed to its real name only by commit().
//
// prepare() checks the target and creates the empty temporary file (mode 0600 until
// commit). Unless the file is committed, the destructor (and discard()) removes the
// temporary file, so a failed run leaves nothing behind. The temporary name is also
// registered with InterruptGuard, which removes it if the process has to end at once
// on a signal. Without overwrite, commit() refuses to replace a file that appeared
// at the target in the meantime; a target that is a folder is never replaced.
//
// The temporary file is held locked (flock) while the run lasts. prepare() removes the
// temporary files of the same target left by killed runs: older than this run, and not
// locked by a running one.
class AtomicOutputFile {
public:
    enum class Status { Ready, OutputExists, FolderNotWritable, Failed };

    AtomicOutputFile() = default;
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // target may name a folder, meaning <folder>/bible.mdb.
    Status prepare(const std::string& target, bool overwrite);
    bool commit();
    void discard();

    const std::string& targetPath() const { return m_targetPath; }
    const std::string& temporaryPath() const { return m_temporaryPath; }
    const std::string& error() const { return m_error; }

    static constexpr const char* defaultFileName = "bible.mdb";

private:
    bool moveIntoPlace() const;
    void releaseLock();

    std::string m_targetPath;
    std::string m_temporaryPath;
    std::string m_error;
    bool m_overwrite = false;
#ifdef _WIN32
    void* m_lock = nullptr; // the temporary file's handle
#else
    int m_lockFd = -1;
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
