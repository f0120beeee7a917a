// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "BibleImport.h"

#include "AtomicOutputFile.h"
#include "BibleDatabase.h"

// Runs an import in a fixed order around the two steps a subclass supplies, checkSource() and
// writeText(). The public build() and run() share one private build(), and differ only in whether
// complete() commits the file. The source is checked before the output is prepared, and the
// database bytes reach the output file only once the text is complete.
BibleImport::BibleImport(ImportOptions options, std::ostream& messages)
    : m_options(std::move(options)), m_messages(messages)
{
}

BibleImport::~BibleImport() = default;

ExitCode BibleImport::fail(ExitCode code, const std::string& message)
{
    m_messages << "lumenquill-import: " << message << '\n';
    return code;
}

ExitCode BibleImport::run()
{
    AtomicOutputFile output;
    return build(output, true);
}

ExitCode BibleImport::build(AtomicOutputFile& output)
{
    return build(output, false);
}

ExitCode BibleImport::build(AtomicOutputFile& output, bool putInPlace)
{
    // Cleared first, so that a second run on the same object doesn't add to the counts of the one
    // before.
    m_report = {};
    if (const ExitCode code = checkSource(); code != ExitCode::Ok)
        return code;
    if (cancelled())
        return fail(ExitCode::Interrupted, "interrupted; no file written");

    if (const ExitCode code = exitCodeFor(output.prepare(m_options.outputPath, m_options.force));
        code != ExitCode::Ok)
        return fail(code, output.error());
    BibleDatabase database;
    if (!database.open())
        return fail(ExitCode::ImportFailed, "cannot write the database: " + database.error());

    bool metadataWritten = false;
    // writeText() has already reported its failure through fail(), so the code is passed on
    // without a second message.
    if (const ExitCode code = writeText(database, metadataWritten); code != ExitCode::Ok) {
        database.close();
        output.discard();
        return code;
    }
    std::string message;
    if (const ExitCode code = complete(database, metadataWritten, output, m_cancelCheck, message, putInPlace);
        code != ExitCode::Ok) {
        database.close();
        output.discard();
        return fail(code, message);
    }
    m_report.outputPath = output.targetPath();
    return ExitCode::Ok;
}

ExitCode BibleImport::complete(BibleDatabase& database, bool metadataWritten, AtomicOutputFile& output,
                               const CancelCheck& cancelled, std::string& message, bool putInPlace)
{
    std::string image;
    // A failed metadata write skips finish(), which leaves error() telling of that write.
    if (!metadataWritten || !database.finish(image)) {
        message = "cannot write the database: " + database.error();
        return ExitCode::ImportFailed;
    }
    if (!output.write(image)) {
        message = output.error();
        return ExitCode::ImportFailed;
    }
    // The last point at which a cancel counts: the bytes are written, but the target name is still
    // untouched.
    if (cancelled && cancelled()) {
        message = "interrupted; no file written";
        return ExitCode::Interrupted;
    }
    if (putInPlace && !output.commit()) {
        message = output.error();
        return ExitCode::ImportFailed;
    }
    return ExitCode::Ok;
}
