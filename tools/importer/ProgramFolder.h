// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "ExitCode.h"
#include "ImportOptions.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class BibleImport;

// lumenquill-import --program-folder DIR MODULE: a program folder of the user's own for one text.
//
// The program reads the bible.mdb of its own folder, the folder of the executable with links
// resolved, so a second text needs a second folder holding its own copy of the program (a link to
// the installed executable would resolve to the installed folder). The folder gets:
//   DIR/lumenquill     a copy of the program beside the importer (its source folder)
//   DIR/bible.mdb      the imported text
//   DIR/HAND-M.CUR     a copy of the hand pointer, when the source folder has one
// and the user's applications folder gets a desktop entry named after the text, so that the menu
// lists it beside the installed program. Removing the folder and the entry removes it again.
class ProgramFolder {
public:
    static constexpr const char* programName = "lumenquill";
    static constexpr const char* cursorName = "HAND-M.CUR";
    // The small Jet reader the program starts, copied when it is built beside the program.
    static constexpr const char* readerName = "lumenquill-jet-reader";

    // sourceFolder: the folder holding the program to copy; applicationsFolder: where the desktop
    // entry goes (see applicationsFolderFor).
    // out gets the closing summary (not with options.quiet), messages the errors.
    ProgramFolder(ImportOptions options, std::filesystem::path sourceFolder,
                  const std::filesystem::path& applicationsFolder, std::ostream& out, std::ostream& messages);

    // Checks the source program, refuses a program, bible.mdb, pointer or entry that is a folder,
    // or that exists unless options.force, and creates DIR and the applications folder where they
    // are missing. On success importOptions() writes DIR/bible.mdb.
    ExitCode prepare();
    const ImportOptions& importOptions() const { return m_importOptions; }

    // Runs `import` (made with importOptions()) and prepares the program, the pointer and the entry
    // (named after the module's description, or DIR's name for a Jet file) under temporary names;
    // only when every one is ready are they put in place, together (AtomicOutputFile::commitAll).
    // On any failure the files that were there are as they were, and what this run created is
    // removed again: its temporary files and the folders prepare() made, as long as they are empty.
    ExitCode make(BibleImport& import);

    // $XDG_DATA_HOME/applications, or $HOME/.local/share/applications; empty without either.
    static std::filesystem::path applicationsFolderFor(const char* xdgDataHome, const char* home);
    // The desktop entry's file name: com.example.Lumenquill.<module>.desktop, the module name
    // kept to the letters, digits and underscores a desktop file id allows.
    static std::string entryFileName(const std::string& moduleName);
    // The desktop entry that starts program, named "Lumenquill Software — <textName>".
    static std::string desktopEntry(const std::filesystem::path& program, const std::string& textName);

private:
    ExitCode fail(ExitCode code, const std::string& message);
    ExitCode makeFiles(BibleImport& import, std::string& textName);
    bool createFolder(const std::filesystem::path& folder);
    void removeCreatedFolders();
    void forgetCreatedFolders();

    ImportOptions m_options;
    ImportOptions m_importOptions;
    std::filesystem::path m_sourceFolder;
    std::filesystem::path m_folder;
    std::filesystem::path m_entryFile;
    std::ostream& m_out;
    std::ostream& m_messages;
    std::vector<std::filesystem::path> m_createdFolders; // by prepare(), outermost first
    std::vector<int> m_cleanupSlots;                     // theirs with InterruptGuard
};
