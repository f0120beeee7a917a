// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "ImportOptions.h"

#include <string>
#include <vector>

// Parses the arguments of lumenquill-import (without argv[0]).
// On success error() is empty; otherwise it holds a one-line message for the user
// and options() must not be used.
class CommandLine {
public:
    // What a build of the importer does: import SWORD modules and convert Jet files (Full), or, built
    // without libsword (the Windows build), convert Jet files only (JetOnly). A JetOnly command line
    // that asks for a SWORD module, --list or a program folder is refused.
    enum class Edition { Full, JetOnly };

    explicit CommandLine(const std::vector<std::string>& arguments, Edition edition = Edition::Full);

    const ImportOptions& options() const { return m_options; }
    const std::string& error() const { return m_error; }

    // The text of --help.
    static std::string helpText(Edition edition = Edition::Full);
    // What the JetOnly importer says when started with no arguments, as a double-click in Explorer
    // starts it: what it does and how it is run from a Command Prompt.
    static std::string introduction();
    // The message for a JetOnly command line that asks for what only the Full build does.
    static const char* const jetOnlyRefusal;

private:
    void parse(std::vector<std::string> words);
    // The getopt_long pass over `words` (argv[0] first): fills m_options, and leaves the names that
    // follow the options in `names`. False, with m_error set, when an option is refused.
    bool readOptions(std::vector<std::string>& words, std::vector<std::string>& names);
    // Why getopt_long returned `code` ('?' or ':') for the word at `word`.
    void refuseOption(int code, const std::string& word);
    // The checks of an import's names and of the options that go together; sets m_error.
    void checkImport(const std::vector<std::string>& names);

    Edition m_edition;
    ImportOptions m_options;
    std::string m_error;
};
