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

const char* Statement::sql(bool tableHasRowid) const
{
    switch (m_shape) {
    case Shape::BookTitleList:
        return "select * from qryBooktitles";
    case Shape::VersesMatching:
        return tableHasRowid
                   ? "SELECT * FROM BibleTable WHERE TextData LIKE ?1 ORDER BY Chapter, Verse, rowid"
                   : "SELECT * FROM BibleTable WHERE TextData LIKE ?1 ORDER BY Chapter, Verse";
    case Shape::VersesInBook:
        return tableHasRowid ? "SELECT * FROM BibleTable WHERE BookTitle = ?1 COLLATE UNICODE_NOCASE"
                               " AND TextData LIKE ?2 ORDER BY Chapter, Verse, rowid"
                             : "SELECT * FROM BibleTable WHERE BookTitle = ?1 COLLATE UNICODE_NOCASE"
                               " AND TextData LIKE ?2 ORDER BY Chapter, Verse";
    }
    return "";
}
