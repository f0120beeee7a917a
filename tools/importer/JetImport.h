#pragma once

#include "ExitCode.h"
#include "ImportOptions.h"
#include "Importer.h"

#include <ostream>

// Converts a Jet (Access) bible.mdb, as the original program reads it, into the SQLite form a SWORD
// import writes: the same tables, clustered layout and metadata; Books in the order the file's
// qryBooktitles gives; every verse of a listed book with its text as stored (cleaned as a SWORD
// import's when options.clean). The file is read through Lumenquill's own store, so what is
// written is what the program would show.
//
// run() checks the input (exists, readable as a database, its book list and verses readable) and
// the output as Importer does, writes to a temporary file beside the output and renames it at the
// end. On failure or cancellation nothing is left behind and the matching ExitCode is returned:
// 3 for a missing input file, 1 for one that cannot be read or converted. A verse whose BookTitle
// is no listed book is left out, and said so on the messages stream. Metadata KeepQuotes is 0 when
// the written text holds no typographic quote (’ ‘ “ ”), 1 otherwise.
class JetImporter {
public:
    JetImporter(ImportOptions options, std::ostream& messages);

    void setCancelCheck(Importer::CancelCheck check) { m_cancelCheck = std::move(check); }
    void setProgressHandler(Importer::ProgressHandler handler) { m_progress = std::move(handler); }

    ExitCode run();
    const Importer::Report& report() const { return m_report; }

private:
    ExitCode fail(ExitCode code, const std::string& message);

    ImportOptions m_options;
    std::ostream& m_messages;
    Importer::CancelCheck m_cancelCheck;
    Importer::ProgressHandler m_progress;
    Importer::Report m_report;
};
