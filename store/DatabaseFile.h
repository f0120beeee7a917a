#pragma once

#include <QString>

// A look at a database file's first bytes before SQLite opens it, so that the commonest wrong files get a
// clear description: a Jet (Access) file, an empty file, a truncated SQLite file, not a database at all.
namespace DatabaseFile {

// Throws Failure with a description when the file cannot be read or is not a whole SQLite 3 database.
void checkReadable(const QString& path);

} // namespace DatabaseFile
