// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>

// What one run of lumenquill-import is asked to do, as given on the command line.
struct ImportOptions {
    enum class Action { Import, List, Help, Version };

    Action action = Action::Import;
    std::string moduleName;
    std::string outputPath = "bible.mdb"; // a folder means <folder>/bible.mdb
    std::string swordPath;                // empty: the installed SWORD library
    std::string locale;                   // empty: the module's language, else English book titles
    std::string programFolder;            // non-empty: make a program folder of the user's own here
    bool force = false;
    bool keepQuotes = false;
    bool keepPilcrow = false;
    bool keepTitles = false; // psalm titles in front of their verse
    bool quiet = false;
    bool fromJet = false;      // moduleName names a Jet (Access) bible.mdb to convert
    bool clean = false;        // with fromJet: clean the verse text as a SWORD import does
    bool skipUnlisted = false; // with fromJet: leave out the verses of no listed book instead of failing
};
