// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/VerseCursor.h"

#include "common/Failure.h"
#include "store/UnicodeText.h"

namespace {

// A parameter as SQLite is given it: its UTF-8 bytes, or null when it has none.
std::optional<QByteArray> bound(const QString& parameter)
{
    if (!UnicodeText::isValidUtf16(parameter))
        return std::nullopt;
    return parameter.toUtf8();
}

std::string_view viewOf(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

VerseCursor::VerseCursor(std::shared_ptr<const VerseArray> verses, const Statement& statement)
    : m_verses(std::move(verses)), m_columnCount(m_verses->columnCount())
{
    for (int c = 0; c < m_columnCount; ++c)
        m_columnNames.push_back(m_verses->columnName(c));

    std::optional<QByteArray> pattern;
    switch (statement.shape()) {
    case Statement::Shape::BookTitleList:
        throw Failure(QStringLiteral("The book-title list is not a verse search."));
    case Statement::Shape::VersesMatching:
        pattern = bound(statement.parameters().value(0));
        break;
    case Statement::Shape::VersesInBook: {
        m_withinBook = true;
        pattern = bound(statement.parameters().value(1));
        const std::optional<QByteArray> title = bound(statement.parameters().value(0));
        for (const std::string_view stored : m_verses->titles())
            m_titleMatches.push_back(title && UnicodeText::compareFolded(stored, viewOf(*title)) == 0);
        break;
    }
    }
    if (!pattern)
        return; // null matches nothing: the cursor starts at its end
    m_pattern.emplace(viewOf(*pattern));
    m_rows = m_verses->rowCount();
    seek();
}

void VerseCursor::seek()
{
    const VerseArray& verses = *m_verses;
    for (; m_row < m_rows; ++m_row) {
        if (m_withinBook) {
            const std::uint32_t title = verses.titleOf(m_row);
            if (title == VerseArray::nullTitle || !m_titleMatches[title])
                continue;
        }
        if (!verses.textIsNull(m_row) && m_pattern->matches(verses.text(m_row)))
            return;
    }
}

void VerseCursor::moveNext()
{
    if (atEnd())
        throw Failure(QStringLiteral("There is no current row: the result is at its end."));
    ++m_row;
    seek();
}

FieldValue VerseCursor::value(int column)
{
    if (atEnd())
        throw Failure(QStringLiteral("There is no current row: the result is at its end."));
    return m_verses->value(m_row, column);
}

void VerseCursor::close()
{
    m_row = m_rows = 0;
}
