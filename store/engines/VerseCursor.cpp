// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/VerseCursor.h"

#include "common/Failure.h"
#include "store/UnicodeText.h"
#include "store/engines/SqliteMatching.h"

#include <optional>

namespace {

using Rule = Statement::Condition::Rule;

// A parameter as SQLite is given it: its UTF-8 bytes, or null when it has none.
std::optional<QByteArray> bound(const QString& parameter)
{
    // Checked first because toUtf8() would put a replacement character for an unpaired surrogate,
    // and the search would then run for a different text.
    if (!UnicodeText::isValidUtf16(parameter))
        return std::nullopt;
    return parameter.toUtf8();
}

// The view borrows the bytes, so the QByteArray must outlive it and stay unchanged.
std::string_view viewOf(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

[[noreturn]] void noCurrentRow()
{
    throw Failure(QStringLiteral("There is no current row: the result is at its end."));
}

} // namespace

QByteArray VerseCursor::sqlWhere(const Statement& statement)
{
    QByteArray where;
    for (const Statement::Condition& condition : statement.conditions()) {
        where += where.isEmpty() ? " WHERE " : " AND ";
        // Condition parameters count from 0 and SQLite's from 1, so parameter 0 is written as ?1.
        const QByteArray parameter = "?" + QByteArray::number(condition.parameter + 1);
        switch (condition.rule) {
        case Rule::TextLike:
            where += "TextData LIKE " + parameter;
            break;
        case Rule::TitleEquals:
            where += "BookTitle = " + parameter + " COLLATE " + SqliteMatching::titleCollation;
            break;
        }
    }
    return where;
}

VerseCursor::VerseCursor(std::shared_ptr<const VerseArray> verses, const Statement& statement)
    : m_verses(std::move(verses)), m_columnCount(m_verses->columnCount())
{
    if (!statement.isVerseSearch())
        throw Failure(QStringLiteral("The book-title list is not a verse search."));
    for (int c = 0; c < m_columnCount; ++c)
        m_columnNames.push_back(m_verses->columnName(c));

    for (const Statement::Condition& condition : statement.conditions()) {
        const std::optional<QByteArray> parameter = bound(statement.parameters().value(condition.parameter));
        if (!parameter)
            return; // null passes nothing: the cursor starts at its end
        switch (condition.rule) {
        case Rule::TextLike:
            m_patterns.emplace_back(viewOf(*parameter));
            break;
        case Rule::TitleEquals: {
            const std::vector<std::string_view>& titles = m_verses->titles();
            // The first title condition starts with every title marked, and each one only clears
            // marks. With two of them, a title stays marked only if it equals both parameters.
            if (!m_withinTitles)
                m_titleMatches.assign(titles.size(), true);
            m_withinTitles = true;
            // Each distinct title is compared once here, so that seek() needs only a lookup by
            // index for a row.
            for (std::size_t t = 0; t < titles.size(); ++t)
                m_titleMatches[t] =
                    m_titleMatches[t] && UnicodeText::compareFolded(titles[t], viewOf(*parameter)) == 0;
            break;
        }
        }
    }
    m_values.resize(std::size_t(m_columnCount), FieldValue::null());
    // Set only after every condition is taken: until then m_rows is 0, so the early return above
    // leaves atEnd() true.
    m_rows = m_verses->rowCount();
    seek();
}

// Stops at the first passing row from m_row on, m_row itself included, so a caller that wants the
// next match must step forward first. Without a match it ends with m_row equal to m_rows.
void VerseCursor::seek()
{
    const VerseArray& verses = *m_verses;
    for (; m_row < m_rows; ++m_row) {
        if (m_withinTitles) {
            const std::uint32_t title = verses.titleOf(m_row);
            // nullTitle is no index into m_titleMatches, so it must be ruled out before the
            // lookup.
            if (title == VerseArray::nullTitle || !m_titleMatches[title])
                continue;
        }
        // Without patterns the text is not looked at, so a row whose TextData is null can still
        // pass on its title.
        if (m_patterns.empty())
            return;
        if (verses.textIsNull(m_row))
            continue;
        const std::string_view text = verses.text(m_row);
        bool all = true;
        for (const LikePattern& pattern : m_patterns)
            all = all && pattern.matches(text);
        if (all)
            return;
    }
}

void VerseCursor::moveNext()
{
    if (atEnd())
        noCurrentRow();
    ++m_row;
    seek();
}

FieldValue VerseCursor::value(int column)
{
    if (atEnd())
        noCurrentRow();
    return m_verses->value(m_row, column);
}

const FieldValue* VerseCursor::currentRow()
{
    if (atEnd())
        noCurrentRow();
    // The row is read once however often it is asked for; m_valuesRow starts at SIZE_MAX, so the
    // first call reads. The returned pointer stays the same, and its values are overwritten by the
    // first call after a move.
    if (m_valuesRow != m_row) {
        m_verses->readRow(m_row, m_values.data());
        m_valuesRow = m_row;
    }
    return m_values.data();
}

void VerseCursor::close()
{
    // Equal positions make atEnd() true, so later reads and moves throw. The array itself is held
    // until the cursor is destroyed.
    m_row = m_rows = 0;
}
