// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/engines/JetDatabase.h"

namespace JetDatabase {

bool available()
{
    return false;
}

// Leaving this empty loses nothing: by its contract readAhead reports no failure, and fromImage
// below throws whether or not it was called.
void readAhead(const QString&) {}

void holdVerseFill(std::function<void()>) {}

// Throws without looking at the image, so an empty or damaged one gets this same message, with
// only `path` filled in.
std::unique_ptr<StoreDatabase> fromImage(QByteArray, const QString& path)
{
    throw Failure(QStringLiteral("'%1' is a Jet (Microsoft Access) database, and this build of the program "
                                 "cannot read Jet files (it was built without libmdb). Build a bible.mdb "
                                 "in the SQLite form with lumenquill-import.")
                      .arg(path));
}

} // namespace JetDatabase
