// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/StoreBackend.h"
#include "store/engines/DatabaseFile.h"
#include "store/engines/JetDatabase.h"
#include "store/engines/RollbackJournal.h"
#include "store/engines/SqliteDatabase.h"
#include "store/engines/WriteAheadLog.h"

namespace {

// Opens a database by reading the whole file into memory, bringing those bytes up to date from
// what lies beside it, and moving them into the engine for their kind. A rollback journal has to
// be applied before the kind is told, a write-ahead log after it and for SQLite alone. A file of a
// kind with no engine here ends in a Failure that tells the user what to do.
class StandardBackend : public StoreBackend {
public:
    std::unique_ptr<StoreDatabase> open(const QString& path) override
    {
        QByteArray bytes = DatabaseFile::read(path);
        // Before the file's kind is told from its header: a writer that died may have left page 1
        // itself half-written.
        if (!DatabaseFile::isJetOrAce(bytes))
            RollbackJournal::applyBeside(bytes, path);
        switch (DatabaseFile::kindOf(bytes, path)) {
        case DatabaseFile::Kind::Sqlite:
            // Must come before the return below, which moves the bytes away.
            WriteAheadLog::applyBeside(bytes, path);
            return SqliteDatabase::fromImage(std::move(bytes), path);
        case DatabaseFile::Kind::Jet:
            return JetDatabase::fromImage(std::move(bytes), path);
        case DatabaseFile::Kind::Ace:
            break;
        }
        throw Failure(QStringLiteral("'%1' is an Access 2007 or later (ACE, .accdb) database, which this "
                                     "program cannot read. It reads SQLite 3 files and Jet files (Access 97 "
                                     "to 2003): save the database in the Access 2000 or 2002-2003 format, or "
                                     "build a bible.mdb with lumenquill-import.")
                          .arg(path));
    }
};

} // namespace

std::shared_ptr<StoreBackend> StoreBackend::standard()
{
    // Made on the first call and shared by every later one, which is possible because
    // StandardBackend has no fields.
    static const std::shared_ptr<StoreBackend> backend = std::make_shared<StandardBackend>();
    return backend;
}
