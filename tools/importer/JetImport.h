// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "BibleImport.h"

#include <memory>

// Converts a Jet (Access) bible.mdb, as the original program reads it, into the SQLite form a SWORD
// import writes: the same tables, clustered layout and metadata; Books in the order the file's
// qryBooktitles gives; every verse of a listed book with its text as stored (cleaned as a SWORD
// import's when options.clean). The file is read through Lumenquill's own store, so what is
// written is what the program would show.
//
// The input is checked first (exists, readable as a database, its book list readable): 3 for a
// missing input file, 1 for one that cannot be read or converted. Every verse of BibleTable must
// reach the output: a verse whose BookTitle is no listed book (a damaged title, say) fails the
// import with exit code 1, unless options.skipUnlisted, when it is left out and the run says how
// many. Metadata KeepQuotes is 0 when the written text holds no typographic quote (’ ‘ “ ”), 1
// otherwise.
class JetImporter : public BibleImport {
public:
    JetImporter(ImportOptions options, std::ostream& messages);
    ~JetImporter() override;

private:
    ExitCode checkSource() override;
    ExitCode writeText(BibleDatabase& database, bool& metadataWritten) override;

    struct Source; // the open file and its book list
    std::unique_ptr<Source> m_source;
};
