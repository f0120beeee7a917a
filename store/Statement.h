// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// The three statements that reach the database. Their SQL is fixed; the values that come from the user
// or from the book selector travel only as bound parameters.
class Statement {
public:
    enum class Shape { BookTitleList, VersesMatching, VersesInBook };

    // "select * from qryBooktitles": every row of the stored query, in its own order.
    static Statement bookTitleList();
    // Every verse whose TextData matches the LIKE pattern, by Chapter, then Verse.
    static Statement versesMatching(const QString& pattern);
    // The same, limited to the rows whose BookTitle equals `title` without regard to case.
    static Statement versesInBook(const QString& title, const QString& pattern);

    Shape shape() const { return m_shape; }
    const QStringList& parameters() const { return m_parameters; }

private:
    Statement(Shape shape, QStringList parameters) : m_shape(shape), m_parameters(std::move(parameters)) {}

    Shape m_shape;
    QStringList m_parameters;
};
