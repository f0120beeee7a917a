#include "AtomicOutputFile.h"

#include "InterruptGuard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// When this run started: a temporary file older than that, which no running import
// holds locked, was left by a run that was killed.
const fs::file_time_type runStart = fs::file_time_type::clock::now();

bool isTemporaryName(const std::string& name, const std::string& prefix)
{
    return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

void removeLeftovers(const fs::path& folder, const std::string& prefix)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!isTemporaryName(name, prefix) || !entry.is_regular_file(ec) || entry.is_symlink(ec))
            continue;
        const auto modified = fs::last_write_time(entry.path(), ec);
        if (ec || modified >= runStart)
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A running import holds its temporary file locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

bool syncPath(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

AtomicOutputFile::~AtomicOutputFile()
{
    discard();
}

AtomicOutputFile::Status AtomicOutputFile::prepare(const std::string& target, bool overwrite)
{
    discard();
    m_overwrite = overwrite;
    std::error_code ec;
    fs::path path(target);
    if (fs::is_directory(path, ec))
        path /= defaultFileName;
    m_targetPath = path.string();

    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        m_error = "output folder " + folder.string() + " does not exist";
        return Status::FolderNotWritable;
    }
    if (fs::is_directory(path, ec)) {
        m_error = m_targetPath + " is a folder; it is never replaced";
        return Status::OutputExists;
    }
    if (fs::exists(fs::symlink_status(path, ec)) && !overwrite) {
        m_error = m_targetPath + " already exists (use --force to replace it)";
        return Status::OutputExists;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        m_error = "cannot write to output folder " + folder.string() + ": " + std::strerror(errno);
        return Status::FolderNotWritable;
    }

    const std::string prefix = "." + path.filename().string() + ".tmp-";
    removeLeftovers(folder, prefix);
    std::string pattern = (folder / (prefix + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        const int code = errno;
        m_error = "cannot create a file in " + folder.string() + ": " + std::strerror(code);
        return code == EACCES || code == EPERM || code == EROFS ? Status::FolderNotWritable : Status::Failed;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_lockFd = fd;
    m_temporaryPath = buffer.data();
    InterruptGuard::setCleanupPath(m_temporaryPath);
    return Status::Ready;
}

bool AtomicOutputFile::moveIntoPlace() const
{
    const char* from = m_temporaryPath.c_str();
    const char* to = m_targetPath.c_str();
    if (m_overwrite)
        return ::rename(from, to) == 0;
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from, to) != 0)
        return false;
    ::unlink(from);
    return true;
}

bool AtomicOutputFile::commit()
{
    if (m_temporaryPath.empty()) {
        m_error = "nothing to commit";
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(m_temporaryPath.c_str(), 0666 & ~mask) != 0 || !syncPath(m_temporaryPath, O_RDONLY)) {
        m_error = "cannot finish " + m_temporaryPath + ": " + std::strerror(errno);
        return false;
    }
    if (!moveIntoPlace()) {
        m_error = errno == EEXIST ? m_targetPath + " appeared while importing; not replaced"
                                  : "cannot rename to " + m_targetPath + ": " + std::strerror(errno);
        return false;
    }
    InterruptGuard::setCleanupPath({});
    m_temporaryPath.clear();
    releaseLock();
    const fs::path folder =
        fs::path(m_targetPath).has_parent_path() ? fs::path(m_targetPath).parent_path() : ".";
    syncPath(folder.string(), O_RDONLY | O_DIRECTORY);
    return true;
}

void AtomicOutputFile::discard()
{
    if (!m_temporaryPath.empty()) {
        InterruptGuard::setCleanupPath({});
        ::unlink(m_temporaryPath.c_str());
        m_temporaryPath.clear();
    }
    releaseLock();
}

void AtomicOutputFile::releaseLock()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}
