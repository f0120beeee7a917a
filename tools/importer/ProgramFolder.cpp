// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ProgramFolder.h"

#include "AtomicOutputFile.h"
#include "BibleImport.h"
#include "FileOps.h"
#include "InterruptGuard.h"
#include "SwordLibrary.h"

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
            // Remaining control characters are dropped. The cast keeps the bytes of UTF-8 text,
            // which are negative where char is signed and would fail the comparison with 0x20.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
                out += c;
        }
    }
    // Only the first character needs this: two leading spaces become \s and a plain space. A
    // leading tab is already \t here.
    if (!out.empty() && out.front() == ' ')
        out.replace(0, 1, "\\s");
    return out;
}

// One argument of an Exec line: quoted whole, with ", `, $ and \ escaped inside the quotes, and
// % doubled so that it is not read as a field code. escapeValue is applied to the line after that.
std::string execArgument(const std::string& argument)
{
    // For example /a$b/5% becomes "/a\$b/5%%"; escapeValue() then doubles the backslash, so the
    // file holds "/a\\$b/5%%".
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

// The Exec line that starts program. GLib looks for the program under its name as written, with
// a %% not yet made %, so a path holding % is handed to env, a program of the PATH.
std::string execLine(const std::string& program)
{
    return (program.find('%') != std::string::npos ? "env " : "") + execArgument(program);
}

// A path for a shell command line, in single quotes.
std::string shellWord(const std::string& text)
{
    // A single quote cannot be escaped inside single quotes, so the word is closed, an escaped
    // quote added and the word opened again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + '\'';
}

// Looks at the path itself without following a link, so a link whose target is gone still counts
// as existing and is not overwritten unasked.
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
    // Made absolute and normal first, because the last component names the menu entry of a Jet
    // import. From /home/u, "books/../Luther/" becomes /home/u/Luther/ and then, without the
    // slash, /home/u/Luther.
    m_folder = fs::absolute(fs::path(m_options.programFolder), error).lexically_normal();
    if (!m_folder.empty() && !m_folder.has_filename())
        m_folder = m_folder.parent_path(); // "DIR/" names DIR
    // Without an applications folder m_entryFile stays empty; prepare() reports that, as a
    // constructor has no exit code to return.
    if (!applicationsFolder.empty())
        m_entryFile = applicationsFolder /
                      entryFileName(m_options.fromJet ? m_folder.filename().string() : m_options.moduleName);
    // Differs from m_options in the output path alone. The import has to be made with this copy
    // for its database to land in the program folder.
    m_importOptions = m_options;
    m_importOptions.outputPath = (m_folder / "bible.mdb").string();
}

ExitCode ProgramFolder::fail(ExitCode code, const std::string& message)
{
    m_messages << "lumenquill-import: " << message << '\n';
    return code;
}

// Every refusal comes before the first createFolder() call, so a refused run leaves nothing
// behind. Only the two creation steps at the end have something to undo.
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

    // is_directory follows links, so a link to a folder is accepted as the program folder, while a
    // link to nothing is refused.
    if (pathExists(m_folder) && !fs::is_directory(m_folder, error))
        return fail(ExitCode::FolderNotWritable, m_folder.string() + " exists and is not a folder");
    for (const fs::path& path :
         {m_folder / programName, m_folder / "bible.mdb", m_folder / cursorName, m_entryFile}) {
        if (FileOps::isFolder(path.string()) || fs::is_directory(path, error))
            return fail(ExitCode::OutputExists, path.string() + " is a folder; it is never replaced");
        // The pointer is exempt: an existing one is replaced even without --force, and makeFiles()
        // passes true for it to match.
        if (!m_options.force && path.filename() != cursorName && pathExists(path))
            return fail(ExitCode::OutputExists, path.string() + " exists (use --force to replace it)");
    }
    // Compared with links resolved, so that another spelling of the installed folder is recognised
    // too. weakly_canonical also accepts a folder that does not exist yet. Even --force does not
    // get past this check.
    if (fs::weakly_canonical(m_folder, error) == fs::weakly_canonical(m_sourceFolder, error))
        return fail(ExitCode::FolderNotWritable,
                    m_folder.string() + " is the folder of the installed program");

    if (!createFolder(m_folder)) {
        // createFolder() may have made some of the outer folders before it failed.
        removeCreatedFolders();
        return fail(ExitCode::FolderNotWritable, "cannot create " + m_folder.string());
    }
    if (!createFolder(m_entryFile.parent_path())) {
        removeCreatedFolders();
        return fail(ExitCode::FolderNotWritable, "cannot create " + m_entryFile.parent_path().string());
    }
    return ExitCode::Ok;
}

// Collects the missing folders from the innermost outwards, then creates them in reverse. For
// /home/u/a/b where only /home/u exists, missing holds a/b and a, and a is created first.
bool ProgramFolder::createFolder(const fs::path& folder)
{
    std::vector<fs::path> missing;
    for (fs::path path = folder; !path.empty() && !pathExists(path); path = path.parent_path()) {
        missing.push_back(path);
        // The root is its own parent; without this the walk upwards would not end.
        if (path == path.parent_path())
            break;
    }
    for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
        std::error_code error;
        // Also false, without an error, when the folder has appeared since the walk. Stopping
        // there keeps m_createdFolders to folders this run made, which is what
        // removeCreatedFolders() relies on.
        if (!fs::create_directory(*path, error))
            return false;
        m_createdFolders.push_back(*path);
        // The slot is kept so that forgetCreatedFolders() can withdraw the folder from the guard.
        m_cleanupSlots.push_back(InterruptGuard::addCleanupFolder(path->string()));
    }
    // Decides the case where nothing was missing: a plain file standing at this path gives false.
    return fs::is_directory(folder);
}

// Goes from the innermost folder outwards, since a parent is empty only once its child is gone.
// Errors are ignored: a folder that cannot be removed stays.
void ProgramFolder::removeCreatedFolders()
{
    // Only what this run made, and only while it is empty (fs::remove takes no folder that is not).
    for (auto path = m_createdFolders.rbegin(); path != m_createdFolders.rend(); ++path) {
        std::error_code error;
        fs::remove(*path, error);
    }
    m_createdFolders.clear();
    forgetCreatedFolders();
}

// Withdraws the folders from the interrupt cleanup without touching them on disk. Needed after
// success as well as after removal, as the guard must not act on folders this run no longer
// answers for.
void ProgramFolder::forgetCreatedFolders()
{
    for (const int slot : m_cleanupSlots)
        InterruptGuard::removeCleanupPath(slot);
    m_cleanupSlots.clear();
}

ExitCode ProgramFolder::make(BibleImport& import)
{
    std::string textName;
    const ExitCode code = makeFiles(import, textName);
    // makeFiles() has returned, so its AtomicOutputFile locals are already destroyed. A temporary
    // file still lying in a new folder would keep that folder from being removed.
    if (code != ExitCode::Ok) {
        removeCreatedFolders();
        return code;
    }
    forgetCreatedFolders(); // they hold the program folder now
    if (!m_options.quiet) {
        m_out << "Made the program folder " << m_folder.string()
              << " and the menu entry \"Lumenquill Software — " << textName << "\" (" << m_entryFile.string()
              << ").\n"
              << "To remove them: rm -r " << shellWord(m_folder.string()) << ' '
              << shellWord(m_entryFile.string()) << '\n';
    }
    return ExitCode::Ok;
}

ExitCode ProgramFolder::makeFiles(BibleImport& import, std::string& textName)
{
    AtomicOutputFile database;
    // The import's own exit code is passed on, with no message added here.
    if (const ExitCode code = import.build(database); code != ExitCode::Ok)
        return code;

    AtomicOutputFile program;
    if (program.prepare((m_folder / programName).string(), m_options.force, 0777, true) !=
            AtomicOutputFile::Status::Ready ||
        !program.copyFrom((m_sourceFolder / programName).string()))
        return fail(ExitCode::FolderNotWritable,
                    "cannot copy the program into " + m_folder.string() + ": " + program.error());
    AtomicOutputFile cursor;
    std::error_code error;
    // Asked once and used again for the commit list, so that a pointer is committed only if it was
    // prepared. Without one in the source folder, a pointer already in the program folder is left
    // alone.
    const bool hasCursor = fs::is_regular_file(m_sourceFolder / cursorName, error);
    if (hasCursor && (cursor.prepare((m_folder / cursorName).string(), true, 0666, true) !=
                          AtomicOutputFile::Status::Ready ||
                      !cursor.copyFrom((m_sourceFolder / cursorName).string())))
        return fail(ExitCode::FolderNotWritable, std::string("cannot copy ") + cursorName + " into " +
                                                     m_folder.string() + ": " + cursor.error());
    // Without its reader the copy still reads Jet files, as its own reader, only more slowly.
    AtomicOutputFile reader;
    const bool hasReader = fs::is_regular_file(m_sourceFolder / readerName, error);
    if (hasReader && (reader.prepare((m_folder / readerName).string(), true, 0777, true) !=
                          AtomicOutputFile::Status::Ready ||
                      !reader.copyFrom((m_sourceFolder / readerName).string())))
        return fail(ExitCode::FolderNotWritable, std::string("cannot copy ") + readerName + " into " +
                                                     m_folder.string() + ": " + reader.error());

    // A Jet file has no module to describe it, so the folder's name stands in: /home/u/Luther
    // gives "Luther".
    textName = m_options.fromJet
                   ? m_folder.filename().string()
                   : SwordLibrary(m_options.swordPath).summary(m_options.moduleName).description;
    // A module without a description would otherwise leave the menu name ending at its dash.
    if (textName.empty())
        textName = m_options.moduleName;
    AtomicOutputFile entry;
    // The entry names the program's final path, which need not exist until the commit below.
    if (entry.prepare(m_entryFile.string(), m_options.force, 0666, true) != AtomicOutputFile::Status::Ready ||
        !entry.write(desktopEntry(m_folder / programName, textName)))
        return fail(ExitCode::FolderNotWritable,
                    "cannot write the menu entry " + m_entryFile.string() + ": " + entry.error());

    // Catches an interrupt that came during the copying, after build() had returned. It is the
    // last check before files are replaced.
    if (import.cancelled())
        return fail(ExitCode::Interrupted, "interrupted; no file written");
    // The pointers refer to locals of this function, and the optional files join only when they
    // were prepared above.
    std::vector<AtomicOutputFile*> files{&database, &program, &entry};
    if (hasCursor)
        files.push_back(&cursor);
    if (hasReader)
        files.push_back(&reader);
    if (!AtomicOutputFile::commitAll(files))
        return fail(ExitCode::ImportFailed, files.front()->error() + "; nothing was replaced");
    return ExitCode::Ok;
}

// Takes the values of the variables instead of reading the environment itself. An empty result
// ends in prepare() as a usage error.
fs::path ProgramFolder::applicationsFolderFor(const char* xdgDataHome, const char* home)
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (xdgDataHome && *xdgDataHome == '/')
        return fs::path(xdgDataHome) / "applications";
    if (home && *home)
        return fs::path(home) / ".local" / "share" / "applications";
    return {};
}

// Works byte by byte with ASCII ranges, whatever the locale: "KJV-2.0" becomes KJV_2_0, and a
// two-byte UTF-8 letter becomes two underscores. Different names can meet in one file name, as
// "A-B" and "A.B" do; prepare() then refuses the second unless --force is given.
std::string ProgramFolder::entryFileName(const std::string& moduleName)
{
    std::string element;
    for (const char c : moduleName) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        element += allowed ? c : '_';
    }
    // "2Text" becomes _2Text, and an empty name becomes a single underscore.
    if (element.empty() || (element.front() >= '0' && element.front() <= '9'))
        element.insert(0, "_"); // an element of a desktop file id does not start with a digit
    return "com.example.Lumenquill." + element + ".desktop";
}

// Exec is a command line, so its path is quoted by execLine() before escapeValue(); TryExec is a
// bare path and is only escaped. For /a b/lumenquill they read "/a b/lumenquill" with the quotes
// and /a b/lumenquill without. Free text has to pass through escapeValue(), as a raw line break in
// it would start a new key.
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
           escapeValue(execLine(program.string())) +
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
