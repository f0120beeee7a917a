// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The statements that reach the database. Their SQL is fixed; the values that come from the user or
// from the book selector travel only as bound parameters.
//
// A verse search is described once, by its conditions: every verse of BibleTable that passes all of
// them, by Chapter, then Verse. The SQL that SQLite runs and the walk over the verses held in memory
// are both made from these conditions alone, so a new verse search is a new shape and a factory that
// lists its conditions, and nothing else.
class Statement {
public:
    enum class Shape { BookTitleList, VersesMatching, VersesInBook };

    // One test of a verse: a column compared with one of the statement's parameters by one of the
    // store's matching rules. A parameter that has no UTF-8 form (an unpaired surrogate) is null, and
    // null passes no condition.
    struct Condition {
        enum class Rule {
            TextLike,    // TextData matches the parameter as a LIKE pattern (LikePattern)
            TitleEquals, // BookTitle equals the parameter without regard to case (UnicodeText::compareFolded)
        };
        Rule rule;
        int parameter; // an index into parameters()
    };

    // "select * from qryBooktitles": every row of the stored query, in its own order.
    static Statement bookTitleList();
    // Every verse whose TextData matches the LIKE pattern.
    static Statement versesMatching(const QString& pattern);
    // The same, limited to the rows whose BookTitle equals `title` without regard to case.
    static Statement versesInBook(const QString& title, const QString& pattern);

    Shape shape() const { return m_shape; }
    const QStringList& parameters() const { return m_parameters; }

    // False for the book-title list, which reads the stored query; true for every verse search.
    bool isVerseSearch() const { return m_shape != Shape::BookTitleList; }
    // What a verse search asks of each verse; empty for the book-title list.
    const std::vector<Condition>& conditions() const { return m_conditions; }

private:
    Statement(Shape shape, QStringList parameters, std::vector<Condition> conditions = {})
        : m_shape(shape), m_parameters(std::move(parameters)), m_conditions(std::move(conditions))
    {
    }

    Shape m_shape;
    QStringList m_parameters;
    std::vector<Condition> m_conditions;
};
