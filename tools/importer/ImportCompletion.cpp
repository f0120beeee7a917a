// The end every import shares (a SWORD module's and a Jet file's), apart from the SWORD import itself
// so that a build without libsword converts Jet files.
#include "AtomicOutputFile.h"
#include "BibleDatabase.h"
#include "Importer.h"

ExitCode Importer::complete(BibleDatabase& database, bool metadataWritten, AtomicOutputFile& output,
                            const CancelCheck& cancelled, std::string& message)
{
    if (!metadataWritten || !database.finish()) {
        message = "cannot write the database: " + database.error();
        return ExitCode::ImportFailed;
    }
    if (cancelled && cancelled()) {
        message = "interrupted; no file written";
        return ExitCode::Interrupted;
    }
    if (!output.commit()) {
        message = output.error();
        return ExitCode::ImportFailed;
    }
    return ExitCode::Ok;
}
