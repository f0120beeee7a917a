// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/Statement.h"

using Rule = Statement::Condition::Rule;

// Builds the fixed statements. Each condition names its value by position in the parameter list,
// so versesInBook must keep title at 0 and pattern at 1.
Statement Statement::bookTitleList()
{
    return Statement(Shape::BookTitleList, {});
}

Statement Statement::versesMatching(const QString& pattern)
{
    return Statement(Shape::VersesMatching, {pattern}, {{Rule::TextLike, 0}});
}

Statement Statement::versesInBook(const QString& title, const QString& pattern)
{
    return Statement(Shape::VersesInBook, {title, pattern}, {{Rule::TitleEquals, 0}, {Rule::TextLike, 1}});
}
