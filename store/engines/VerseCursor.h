// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/LikePattern.h"
#include "store/Statement.h"
#include "store/StoreBackend.h"
#include "store/engines/VerseArray.h"

#include <memory>
#include <optional>
#include <vector>

// A verse search walked over a VerseArray in place (an internal header): the rows whose TextData
// matches the pattern (LikePattern) and, within one book, whose BookTitle equals the title by the
// store's title rule (UnicodeText::compareFolded), in the array's order. A null TextData or BookTitle
// never matches, nor does a parameter that has no UTF-8 form (an unpaired surrogate), as in SQLite,
// where such a parameter is bound as null. Values refer to the array's bytes, which the cursor keeps
// alive; the cursor never fails but at its end and after close().
class VerseCursor : public StoreCursor {
public:
    // On success, the cursor is on the first matching row, or at its end. `statement` is a verse
    // search (either shape); throws Failure for the book-title list.
    VerseCursor(std::shared_ptr<const VerseArray> verses, const Statement& statement);

    bool atEnd() override { return m_row >= m_rows; }
    void moveNext() override;
    int columnCount() const override { return m_columnCount; }
    QByteArray columnName(int column) const override { return m_columnNames[std::size_t(column)]; }
    FieldValue value(int column) override;
    void close() override;

private:
    void seek();

    std::shared_ptr<const VerseArray> m_verses;
    std::optional<LikePattern> m_pattern;
    bool m_withinBook = false;
    std::vector<bool> m_titleMatches; // by title index, within one book
    std::vector<QByteArray> m_columnNames;
    int m_columnCount;
    std::size_t m_row = 0;
    std::size_t m_rows = 0;
};
