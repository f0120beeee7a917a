// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/Statement.h"

Statement Statement::bookTitleList()
{
    return Statement(Shape::BookTitleList, {});
}

Statement Statement::versesMatching(const QString& pattern)
{
    return Statement(Shape::VersesMatching, {pattern});
}

Statement Statement::versesInBook(const QString& title, const QString& pattern)
{
    return Statement(Shape::VersesInBook, {title, pattern});
}
