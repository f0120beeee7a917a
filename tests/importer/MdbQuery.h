// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// Read-only queries on a bible.mdb through the sqlite3 C API, for assertions.
// column() returns the given column (default: the first) of every row as text; on any error it returns
// an empty list and error() tells why.
class MdbQuery {
public:
    explicit MdbQuery(const QString& path) : m_path(path) {}

    QStringList column(const QString& sql, int index = 0);
    QString value(const QString& sql) { return column(sql).value(0); }
    const QString& error() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};
