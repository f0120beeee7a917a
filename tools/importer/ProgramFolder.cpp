#include "ProgramFolder.h"

#include "SwordLibrary.h"

#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A string value of a desktop entry: backslash and the control characters escaped, a leading
// space kept as \s.
std::string escapeValue(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
                out += c;
        }
    }
    if (!out.empty() && out.front() == ' ')
        out.replace(0, 1, "\\s");
    return out;
}

// One argument of an Exec line: quoted whole, with ", `, $ and \ escaped inside the quotes, and
// % doubled so that it is not read as a field code. escapeValue is applied to the line after that.
std::string execArgument(const std::string& argument)
{
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
        if (c == '%')
            out += '%';
    }
    return out + '"';
}

// Writes text to path through a temporary file beside it, so that a reader never sees half a file.
bool writeFileAtomically(const fs::path& path, const std::string& text)
{
    const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".tmp");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
        fs::remove(temporary, error);
    return !error;
}

bool copyFileAtomically(const fs::path& source, const fs::path& target)
{
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".tmp");
    std::error_code error;
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::permissions(temporary, fs::status(source).permissions() | fs::perms::owner_write, error);
    if (!error)
        fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return !error;
}

// A path for a shell command line, in single quotes.
std::string shellWord(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + '\'';
}

bool pathExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

} // namespace

ProgramFolder::ProgramFolder(ImportOptions options, fs::path sourceFolder, const fs::path& applicationsFolder,
                             std::ostream& out, std::ostream& messages)
    : m_options(std::move(options)), m_sourceFolder(std::move(sourceFolder)), m_out(out), m_messages(messages)
{
    std::error_code error;
    m_folder = fs::absolute(fs::path(m_options.programFolder), error).lexically_normal();
    if (!m_folder.empty() && !m_folder.has_filename())
        m_folder = m_folder.parent_path(); // "DIR/" names DIR
    if (!applicationsFolder.empty())
        m_entryFile = applicationsFolder / entryFileName(m_options.moduleName);
    m_importOptions = m_options;
    m_importOptions.outputPath = (m_folder / "bible.mdb").string();
}

ExitCode ProgramFolder::fail(ExitCode code, const std::string& message)
{
    m_messages << "lumenquill-import: " << message << '\n';
    return code;
}

ExitCode ProgramFolder::prepare()
{
    const fs::path program = m_sourceFolder / programName;
    std::error_code error;
    if (!fs::is_regular_file(program, error) || access(program.c_str(), X_OK) != 0)
        return fail(ExitCode::ImportFailed,
                    "no program " + program.string() + " to copy into the program folder");
    if (m_entryFile.empty())
        return fail(ExitCode::Usage,
                    "neither XDG_DATA_HOME nor HOME is set: no applications folder for the menu entry");

    if (pathExists(m_folder) && !fs::is_directory(m_folder, error))
        return fail(ExitCode::FolderNotWritable, m_folder.string() + " exists and is not a folder");
    if (!m_options.force) {
        for (const fs::path& path : {m_folder / programName, m_folder / "bible.mdb", m_entryFile}) {
            if (pathExists(path))
                return fail(ExitCode::OutputExists, path.string() + " exists (use --force to replace it)");
        }
    }
    if (fs::weakly_canonical(m_folder, error) == fs::weakly_canonical(m_sourceFolder, error))
        return fail(ExitCode::FolderNotWritable,
                    m_folder.string() + " is the folder of the installed program");

    if (!fs::is_directory(m_folder, error)) {
        fs::path top = m_folder;
        while (top.has_relative_path() && !pathExists(top.parent_path()))
            top = top.parent_path();
        if (!fs::create_directories(m_folder, error) || error)
            return fail(ExitCode::FolderNotWritable,
                        "cannot create " + m_folder.string() + ": " + error.message());
        m_createdTop = top;
    }
    return ExitCode::Ok;
}

ExitCode ProgramFolder::finish(ExitCode importResult)
{
    std::error_code error;
    if (importResult != ExitCode::Ok) {
        // Take away the folders made for it, as long as the failed import left them empty.
        if (!m_createdTop.empty()) {
            for (fs::path path = m_folder; fs::is_directory(path, error) && fs::is_empty(path, error);
                 path = path.parent_path()) {
                fs::remove(path, error);
                if (path == m_createdTop)
                    break;
            }
        }
        return importResult;
    }

    const fs::path program = m_folder / programName;
    if (!copyFileAtomically(m_sourceFolder / programName, program))
        return fail(ExitCode::FolderNotWritable, "cannot copy the program into " + m_folder.string());
    const fs::path cursor = m_sourceFolder / cursorName;
    if (fs::is_regular_file(cursor, error) && !copyFileAtomically(cursor, m_folder / cursorName))
        return fail(ExitCode::FolderNotWritable,
                    std::string("cannot copy ") + cursorName + " into " + m_folder.string());

    std::string textName = SwordLibrary(m_options.swordPath).summary(m_options.moduleName).description;
    if (textName.empty())
        textName = m_options.moduleName;
    fs::create_directories(m_entryFile.parent_path(), error);
    if (error || !writeFileAtomically(m_entryFile, desktopEntry(program, textName)))
        return fail(ExitCode::FolderNotWritable, "cannot write the menu entry " + m_entryFile.string());

    if (!m_options.quiet) {
        m_out << "Made the program folder " << m_folder.string()
              << " and the menu entry \"Lumenquill Software — " << textName << "\" (" << m_entryFile.string()
              << ").\n"
              << "To remove them: rm -r " << shellWord(m_folder.string()) << ' '
              << shellWord(m_entryFile.string()) << '\n';
    }
    return ExitCode::Ok;
}

fs::path ProgramFolder::applicationsFolderFor(const char* xdgDataHome, const char* home)
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (xdgDataHome && *xdgDataHome == '/')
        return fs::path(xdgDataHome) / "applications";
    if (home && *home)
        return fs::path(home) / ".local" / "share" / "applications";
    return {};
}

std::string ProgramFolder::entryFileName(const std::string& moduleName)
{
    std::string element;
    for (const char c : moduleName) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        element += allowed ? c : '_';
    }
    if (element.empty() || (element.front() >= '0' && element.front() <= '9'))
        element.insert(0, "_"); // an element of a desktop file id does not start with a digit
    return "com.example.Lumenquill." + element + ".desktop";
}

std::string ProgramFolder::desktopEntry(const fs::path& program, const std::string& textName)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           escapeValue("Lumenquill Software — " + textName) +
           "\n"
           "GenericName=Bible Search\n"
           "Comment=" +
           escapeValue("Search the " + textName + " for a word or phrase") +
           "\n"
           "Exec=" +
           escapeValue(execArgument(program.string())) +
           "\n"
           "TryExec=" +
           escapeValue(program.string()) +
           "\n"
           "Icon=com.example.Lumenquill\n"
           "Terminal=false\n"
           "Categories=Education;Literature;\n"
           "Keywords=Bible;Scripture;Verse;Search;\n"
           "StartupNotify=true\n";
}
