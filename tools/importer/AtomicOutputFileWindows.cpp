// AtomicOutputFile on Windows. Paths are UTF-8. The temporary file is held open without FILE_SHARE_DELETE
// while the run lasts: that is its lock (a running import's temporary file cannot be deleted), and the
// leftovers of killed runs are the ones that can.
#include "AtomicOutputFile.h"

#include "InterruptGuard.h"

#include <filesystem>
#include <random>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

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

fs::path pathOf(const std::string& utf8)
{
    return fs::path(wide(utf8));
}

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

void removeLeftovers(const fs::path& folder, const std::wstring& prefix)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::wstring name = entry.path().filename().wstring();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && entry.is_regular_file(ec))
            DeleteFileW(entry.path().c_str()); // fails for the file of a running import
    }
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
    fs::path path = pathOf(target);
    if (fs::is_directory(path, ec))
        path /= defaultFileName;
    m_targetPath = narrow(path);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(L".");
    if (!fs::is_directory(folder, ec)) {
        m_error = "output folder " + narrow(folder) + " does not exist";
        return Status::FolderNotWritable;
    }
    if (fs::is_directory(path, ec)) {
        m_error = m_targetPath + " is a folder; it is never replaced";
        return Status::OutputExists;
    }
    if (fs::exists(path, ec) && !overwrite) {
        m_error = m_targetPath + " already exists (use --force to replace it)";
        return Status::OutputExists;
    }
    const std::wstring prefix = L"." + path.filename().wstring() + L".tmp-";
    removeLeftovers(folder, prefix);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = prefix;
        for (int i = 0; i < 6; ++i)
            name += L"abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        const fs::path temporary = folder / name;
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            const bool denied =
                GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT;
            m_error = "cannot create a file in " + narrow(folder) + ": " + systemError();
            return denied ? Status::FolderNotWritable : Status::Failed;
        }
        m_lock = file;
        m_temporaryPath = narrow(temporary);
        InterruptGuard::setCleanupPath(m_temporaryPath);
        return Status::Ready;
    }
    m_error = "cannot create a file in " + narrow(folder);
    return Status::Failed;
}

bool AtomicOutputFile::moveIntoPlace() const
{
    return MoveFileExW(wide(m_temporaryPath).c_str(), wide(m_targetPath).c_str(),
                       MOVEFILE_WRITE_THROUGH | (m_overwrite ? MOVEFILE_REPLACE_EXISTING : 0)) != 0;
}

bool AtomicOutputFile::commit()
{
    if (m_temporaryPath.empty()) {
        m_error = "nothing to commit";
        return false;
    }
    releaseLock();
    if (!moveIntoPlace()) {
        m_error = GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS
                      ? m_targetPath + " appeared while importing; not replaced"
                      : "cannot rename to " + m_targetPath + ": " + systemError();
        return false;
    }
    InterruptGuard::setCleanupPath({});
    m_temporaryPath.clear();
    return true;
}

void AtomicOutputFile::discard()
{
    releaseLock();
    if (!m_temporaryPath.empty()) {
        InterruptGuard::setCleanupPath({});
        DeleteFileW(wide(m_temporaryPath).c_str());
        m_temporaryPath.clear();
    }
}

void AtomicOutputFile::releaseLock()
{
    if (m_lock)
        CloseHandle(m_lock);
    m_lock = nullptr;
}
