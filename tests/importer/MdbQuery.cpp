// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "MdbQuery.h"

#include <sqlite3.h>

// Answers one SQL query through a read-only connection opened and closed within the call, clearing
// the error text first so that error() speaks of the latest query alone.
QStringList MdbQuery::column(const QString& sql, int index)
{
    m_error.clear();
    QStringList rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
        // Even a failed open can hand back a handle, which has to be closed.
        sqlite3_close(db);
        return {};
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)));
        // A step that fails after some rows drops those already gathered.
        if (rc != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
            rows.clear();
        }
    } else {
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}
