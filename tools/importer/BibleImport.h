// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "ExitCode.h"
#include "ImportOptions.h"

#include <functional>
#include <ostream>
#include <string>

class AtomicOutputFile;
class BibleDatabase;

// What every import does around reading its source: check the source, then the output (folder
// writable, file absent unless force), write the verses and metadata into a temporary file beside
// the output, finish the database and, unless the run was cancelled meanwhile, put the file in
// place. A subclass reads one kind of source (a SWORD module, a Jet file).
//
// On any failure, and when the cancel check returns true (polled once per verse), no output and no
// temporary file are left and the matching ExitCode is returned. Error messages, one line each, go
// to the messages stream.
class BibleImport {
public:
    struct Report {
        std::string outputPath;
        int books = 0;
        int verses = 0;
    };

    using CancelCheck = std::function<bool()>;
    using ProgressHandler = std::function<void(double fraction, const std::string& bookTitle)>;

    BibleImport(ImportOptions options, std::ostream& messages);
    virtual ~BibleImport();
    BibleImport(const BibleImport&) = delete;
    BibleImport& operator=(const BibleImport&) = delete;

    void setCancelCheck(CancelCheck check) { m_cancelCheck = std::move(check); }
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }

    // The whole import, ending with the output file in place.
    ExitCode run();
    // The import into `output` (prepared here for options.outputPath), which is left ready to be
    // committed by the caller; on failure it holds nothing.
    ExitCode build(AtomicOutputFile& output);
    const Report& report() const { return m_report; }
    bool cancelled() const { return m_cancelCheck && m_cancelCheck(); }

    // The end of every import, once the verses and metadata are written (`metadataWritten` false when
    // a metadata write failed): the database is finished, and unless `cancelled` says the run was
    // interrupted meanwhile, the output file is put in place (with putInPlace). Ok, or the exit code
    // and `message`.
    static ExitCode complete(BibleDatabase& database, bool metadataWritten, AtomicOutputFile& output,
                             const CancelCheck& cancelled, std::string& message, bool putInPlace = true);

protected:
    // Before the output is touched: Ok, or the failure (reported through fail()).
    virtual ExitCode checkSource() = 0;
    // Every verse and the metadata into `database`; metadataWritten false when a metadata write
    // failed. Ok, or the failure (reported through fail()).
    virtual ExitCode writeText(BibleDatabase& database, bool& metadataWritten) = 0;

    ExitCode fail(ExitCode code, const std::string& message);
    void progress(double fraction, const std::string& bookTitle) const
    {
        if (m_progress)
            m_progress(fraction, bookTitle);
    }

    ImportOptions m_options;
    std::ostream& m_messages;
    Report m_report;

private:
    ExitCode build(AtomicOutputFile& output, bool putInPlace);

    CancelCheck m_cancelCheck;
    ProgressHandler m_progress;
};
