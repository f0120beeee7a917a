#pragma once

#include "ExitCode.h"
#include "ImportOptions.h"

#include <functional>
#include <ostream>
#include <string>

class AtomicOutputFile;
class BibleDatabase;

// Builds one bible.mdb from one SWORD Bible module, as described by ImportOptions.
//
// run() checks, in this order: the locale, the --sword-path library, the module (exists,
// is a Bible text), the output (folder writable, file absent unless force). It then
// writes every non-empty cleaned verse to a temporary file beside the output and renames
// it into place at the end. On any failure, and when the cancel check returns true
// (polled once per verse), no output and no temporary file are left and the matching
// ExitCode is returned. Error messages, one line each, go to the messages stream.
class Importer {
public:
    struct Report {
        std::string outputPath;
        int books = 0;
        int verses = 0;
    };

    using CancelCheck = std::function<bool()>;
    using ProgressHandler = std::function<void(double fraction, const std::string& bookTitle)>;

    Importer(ImportOptions options, std::ostream& messages);

    void setCancelCheck(CancelCheck check) { m_cancelCheck = std::move(check); }
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }

    ExitCode run();
    const Report& report() const { return m_report; }

    // The end of every import, once the verses and metadata are written (`metadataWritten` false when
    // a metadata write failed): the database is finished, and unless `cancelled` says the run was
    // interrupted meanwhile, the output file is put in place. Ok, or the exit code and `message`.
    static ExitCode complete(BibleDatabase& database, bool metadataWritten, AtomicOutputFile& output,
                             const CancelCheck& cancelled, std::string& message);

private:
    ExitCode fail(ExitCode code, const std::string& message);

    ImportOptions m_options;
    std::ostream& m_messages;
    CancelCheck m_cancelCheck;
    ProgressHandler m_progress;
    Report m_report;
};
