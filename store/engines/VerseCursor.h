// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/LikePattern.h"
#include "store/Statement.h"
#include "store/StoreBackend.h"
#include "store/engines/VerseArray.h"

#include <QByteArray>

#include <memory>
#include <vector>

// A verse search walked over a VerseArray in place (an internal header): the rows that pass every
// condition of the statement, in the array's order. Each rule of Statement::Condition has its two
// forms here side by side: the SQL term SQLite runs (sqlWhere) and the test of a row in place, which
// follow the same rules: TextLike by LikePattern, TitleEquals by UnicodeText::compareFolded, a null
// TextData or BookTitle never matches, nor does a parameter that has no UTF-8 form (an unpaired
// surrogate), as in SQLite, where such a parameter is bound as null. Values refer to the array's
// bytes, which the cursor keeps alive; the cursor never fails but at its end and after close().
class VerseCursor : public StoreCursor {
public:
    // On success, the cursor is on the first matching row, or at its end. `statement` is a verse
    // search; throws Failure for the book-title list.
    VerseCursor(std::shared_ptr<const VerseArray> verses, const Statement& statement);

    // The WHERE clause of `statement`'s SQL, its parameters numbered ?1, ?2, … as parameters() lists
    // them: " WHERE BookTitle = ?1 COLLATE UNICODE_NOCASE AND TextData LIKE ?2", or empty for a
    // statement without conditions.
    static QByteArray sqlWhere(const Statement& statement);

    bool atEnd() override { return m_row >= m_rows; }
    void moveNext() override;
    int columnCount() const override { return m_columnCount; }
    QByteArray columnName(int column) const override { return m_columnNames[std::size_t(column)]; }
    FieldValue value(int column) override;
    const FieldValue* currentRow() override;
    void close() override;

private:
    void seek();

    std::shared_ptr<const VerseArray> m_verses;
    std::vector<LikePattern> m_patterns; // TextLike: each must match
    bool m_withinTitles = false;         // TitleEquals: only rows whose title is marked in m_titleMatches
    std::vector<bool> m_titleMatches;    // by title index
    std::vector<QByteArray> m_columnNames;
    std::vector<FieldValue> m_values; // the current row, made when it is asked for
    std::size_t m_valuesRow = SIZE_MAX;
    int m_columnCount;
    std::size_t m_row = 0;
    std::size_t m_rows = 0;
};
