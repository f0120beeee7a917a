// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/engines/JetQuery.h"
#include "support/FixtureDatabase.h"

#include <QtTest>

// A stored query rebuilt from its MSysQueries rows gives the rows the query gives: each rebuilt
// statement runs as qryBooktitles over small tables and lists its titles.

using Part = JetQuery::Part;
using Parts = std::vector<Part>;
// Makes the list of parts known to Qt's meta types, so that addColumn and QFETCH can carry a whole
// query through a test table.
Q_DECLARE_METATYPE(Parts)

namespace {

// The five values of a part stand in order for the attribute number, an expression, a flag and two
// names. A table row has no expression and no flag, so it passes an empty text and -1, and its
// alias goes in the last place.
Part table(const QString& name, const QString& alias = QString())
{
    return {5, QString(), -1, name, alias};
}
// The alias goes in the fourth place here, where a table row has its name; the fifth stays empty.
Part column(const QString& expression, const QString& alias = QString())
{
    return {6, expression, -1, alias, QString()};
}
// The direction is a letter in the fourth place: "D" sorts descending, while "A" or nothing sorts
// ascending in the cases below.
Part order(const QString& expression, const QString& direction = QString())
{
    return {11, expression, -1, direction, QString()};
}
// The cases below use 2 for DISTINCT, 16 for TOP and 48 for TOP PERCENT. The number of rows for
// TOP travels as text in the fourth place.
Part flags(int flag, const QString& top = QString())
{
    return {3, QString(), flag, top, QString()};
}
// The kind takes the flag's place: 1 is an inner join, 2 a left join and 3 a right join. The
// condition is the expression, and the two names keep the order in which the row gives them, which
// decides the side a left or right join preserves.
Part join(const QString& left, const QString& right, const QString& on, int kind)
{
    return {7, on, kind, left, right};
}
// The expression comes without its keyword; the rebuilt statement has to supply WHERE, as it does
// GROUP BY and HAVING for the two helpers after it.
Part where(const QString& expression)
{
    return {8, expression, -1, QString(), QString()};
}
Part groupBy(const QString& expression)
{
    return {9, expression, -1, QString(), QString()};
}
Part having(const QString& expression)
{
    return {10, expression, -1, QString(), QString()};
}
// The rows Jet writes around every query.
Parts query(Parts parts)
{
    // The list is taken by value, so the caller's own parts stay as they were. The three rows go
    // in front, which means every case also checks that they neither fail the rebuilding nor
    // disturb it.
    parts.insert(parts.begin(), {{0, QString(), 0, QString(), QString()},
                                 {255, QString(), -1, QString(), QString()},
                                 {1, QString(), 1, QString(), QString()}});
    return parts;
}

} // namespace

// Two table-driven tests share the helpers above. The first turns parts into SQL, makes the view
// qryBooktitles of it and reads the view through the store; the second needs no database, since
// the rebuilding itself must fail and say which part stopped it.
class TestJetQuery : public QObject {
    Q_OBJECT
private slots:
    void rebuiltQueryGivesTheQuerysRows_data();
    void rebuiltQueryGivesTheQuerysRows();
    void queryThatCannotBeRebuiltNamesThePart_data();
    void queryThatCannotBeRebuiltNamesThePart();
};

// Each row gives the parts, the texts expected in the first column, and whether their order is
// left open. The expected texts follow from the small tables that the test function creates, so a
// change to those tables has to be carried over here.
void TestJetQuery::rebuiltQueryGivesTheQuerysRows_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("anyOrder");
    // Ordinals run down from 67 to 1, so Extra comes first and Genesis last.
    QTest::newRow("column alias, ORDER BY DESC")
        << query({table("Books"), column("Books.BookTitle", "Title"), order("Books.Ordinal", "D")})
        << QStringList{"Extra", "Revelation of John", "John", "Matthew", "Psalms", "Exodus", "Genesis"}
        << false;
    // Only the ordinals 1, 2 and 19 lie below 20. The alias is written with brackets in some
    // places and without in others, and both must mean the same table.
    QTest::newRow("table alias, bracketed names, ORDER BY ASC")
        << query({table("Books", "B"), column("[B].[BookTitle]"), where("[B].[Ordinal] < 20"),
                  order("B.Ordinal", "A")})
        << QStringList{"Genesis", "Exodus", "Psalms"} << false;
    // Rank 2 belongs to NT, which leaves the ordinals 40, 43 and 66. Extra has a null testament,
    // equals no name, and so drops out of the inner join.
    QTest::newRow("inner join, WHERE")
        << query({table("Books"), table("Testaments"), column("Books.BookTitle"),
                  join("Books", "Testaments", "Books.Testament = Testaments.Name", 1),
                  where("Testaments.Rank=2"), order("Books.Ordinal")})
        << QStringList{"Matthew", "John", "Revelation of John"} << false;
    // Extra is the one book without a testament. The left join keeps it with nulls on the
    // Testaments side, and the condition then picks just that row.
    QTest::newRow("left join, Is Null")
        << query({table("Books"), table("Testaments"), column("Books.BookTitle"),
                  join("Books", "Testaments", "Books.Testament=Testaments.Name", 2),
                  where("Testaments.Name Is Null")})
        << QStringList{"Extra"} << false;
    // Kind 3 keeps the rows of the second name, Books, so Extra survives as above. The condition
    // holds for it only if Not applies to the whole of "Testaments.Name Is Not Null".
    QTest::newRow("right join named the other way round")
        << query({table("Testaments"), table("Books"), column("Books.BookTitle"),
                  join("Testaments", "Books", "Books.Testament=Testaments.Name", 3),
                  where("Not Testaments.Name Is Not Null")})
        << QStringList{"Extra"} << false;
    // Ranks joined to the group that Books and Testaments already make, Ranks named on the left: the
    // outer side stays Ranks' for LEFT (its Later, which no testament has, is kept) and the group's
    // for RIGHT.
    const QStringList ranked = {"New:John",   "New:Matthew", "New:Revelation of John",
                                "Old:Exodus", "Old:Genesis", "Old:Psalms"};
    // Rank 3 has no testament and no book, yet gives "Later:", so & must take the null title as an
    // empty text instead of making the whole result null.
    QTest::newRow("left join of a table on the left of a joined group")
        << query({table("Books"), table("Testaments"), table("Ranks"),
                  column("Ranks.Label & \":\" & Books.BookTitle"),
                  join("Books", "Testaments", "Books.Testament = Testaments.Name", 1),
                  join("Ranks", "Testaments", "Ranks.Rank = Testaments.Rank", 2)})
        << QStringList{"Later:"} + ranked << true;
    // Both testaments have a rank, so keeping the group's side adds nothing to the six matched
    // books, and Later is gone.
    QTest::newRow("right join of a table on the left of a joined group")
        << query({table("Books"), table("Testaments"), table("Ranks"),
                  column("Ranks.Label & \":\" & Books.BookTitle"),
                  join("Books", "Testaments", "Books.Testament = Testaments.Name", 1),
                  join("Ranks", "Testaments", "Ranks.Rank = Testaments.Rank", 3)})
        << ranked << true;
    // Access keeps a table's columns as one column row, "Books.*"; the book list takes the first.
    QTest::newRow("a table's columns by its alias")
        << query({table("Books", "B"), column("[B].*"), where("B.Ordinal < 20"), order("B.Ordinal")})
        << QStringList{"1", "2", "19"} << false;
    // The first field is still BookTitle when a table's columns follow it. Extra is absent because
    // the join is an inner one.
    QTest::newRow("a column, then a table's columns")
        << query({table("Books"), table("Testaments"), column("Books.BookTitle"), column("Testaments.*"),
                  join("Books", "Testaments", "Books.Testament = Testaments.Name", 1),
                  order("Books.Ordinal", "D")})
        << QStringList{"Revelation of John", "John", "Matthew", "Psalms", "Exodus", "Genesis"} << false;
    // OT has three books but its lowest ordinal is 1; NT has three with a lowest of 40; the null
    // group has one book. Only NT meets both conditions.
    QTest::newRow("GROUP BY, HAVING")
        << query({table("Books"), column("Books.Testament"), groupBy("Books.Testament"),
                  having("Count(*)>=3 And Min(Books.Ordinal)>1"), order("Books.Testament")})
        << QStringList{"NT"} << false;
    // Six rows have a testament and two values remain. Descending order puts OT before NT.
    QTest::newRow("DISTINCT") << query({table("Books"), flags(2), column("Books.Testament"),
                                        where("Books.Testament Is Not Null"), order("Books.Testament", "D")})
                              << QStringList{"OT", "NT"} << false;
    // Without an order the result rests on the order in which the test function inserts the books.
    QTest::newRow("TOP without an order: the first rows")
        << query({table("Books"), flags(16, "3"), column("Books.BookTitle")})
        << QStringList{"Genesis", "Exodus", "Psalms"} << false;
    // The order applies before the cut: 67 and 66 are the two highest ordinals.
    QTest::newRow("TOP with an order")
        << query({table("Books"), flags(16, "2"), column("Books.BookTitle"), order("Books.Ordinal", "D")})
        << QStringList{"Extra", "Revelation of John"} << false;
    // All three OT books share the value of the second row, so TOP 2 gives three rows. Their order
    // among themselves is not fixed, hence the sorted comparison.
    QTest::newRow("TOP keeps the rows that tie with the last")
        << query({table("Books"), flags(16, "2"), column("Books.BookTitle"),
                  where("Books.Testament Is Not Null"), order("Books.Testament", "D")})
        << QStringList{"Exodus", "Genesis", "Psalms"} << true;
    // Exodus has ordinal 2 and John 43, which gives "EXO" with length 6, then "JOH" with length 4.
    // The patterns use Access's * and ? and both kinds of quotes.
    QTest::newRow("functions, &, Like")
        << query({table("Books"), column("UCase(Left([Books].[BookTitle],3)) & \"!\" & Len(Books.BookTitle)"),
                  where("Books.BookTitle Like \"J*\" Or Books.BookTitle Like 'Ex?dus'"),
                  order("Books.Ordinal")})
        << QStringList{"EXO!6", "JOH!4"} << false;
    // Ordinals 43, 66 and 67 pass: 43 is odd and has NT, 66 is even, and 67 is odd with a null
    // testament that Nz turns into 'none'. The comparison and True must come out as the same
    // value, or no row would pass.
    QTest::newRow("Nz, IIf, Mod, True")
        << query({table("Books"), column("IIf(Books.Ordinal Mod 2 = 1, Nz(Books.Testament, 'none'), 'even')"),
                  where("(Books.Ordinal > 40) = True"), order("Books.Ordinal")})
        << QStringList{"NT", "even", "none"} << false;
    // A quote doubled inside its own kind of quotes stands for one, so the two texts give Paul"s
    // and it's.
    QTest::newRow("a text with quotes in it")
        << query({table("Books"), column("\"Paul\"\"s \" & 'it''s'"), where("Books.Ordinal = 1")})
        << QStringList{"Paul\"s it's"} << false;
}

void TestJetQuery::rebuiltQueryGivesTheQuerysRows()
{
    QFETCH(Parts, parts);
    QFETCH(QStringList, titles);
    QFETCH(bool, anyOrder);
    QTemporaryDir dir;
    const QString sql = JetQuery::toSql(parts, 0);
    // The rebuilt statement is the end of the script, directly after CREATE VIEW, so it has to be
    // one complete SELECT. Extra's null testament and the unused rank 3 are there for the outer
    // joins.
    FixtureDatabase::execute(
        dir.path() + QStringLiteral("/bible.mdb"),
        QStringLiteral("CREATE TABLE Books(Ordinal INTEGER, BookTitle TEXT, Testament TEXT);"
                       "INSERT INTO Books VALUES(1,'Genesis','OT'),(2,'Exodus','OT'),"
                       "(19,'Psalms','OT'),(40,'Matthew','NT'),(43,'John','NT'),"
                       "(66,'Revelation of John','NT'),(67,'Extra',NULL);"
                       "CREATE TABLE Testaments(Name TEXT, Rank INTEGER);"
                       "INSERT INTO Testaments VALUES('OT',1),('NT',2);"
                       "CREATE TABLE Ranks(Rank INTEGER, Label TEXT);"
                       "INSERT INTO Ranks VALUES(1,'Old'),(2,'New'),(3,'Later');"
                       "CREATE VIEW qryBooktitles AS ") +
            sql);
    ScriptureStore store;
    // The store is given the folder, not the file, and the view is reached by the book list's own
    // statement.
    store.Open(ConnectionText::forFolder(dir.path()));
    RecordSet result;
    result.Open(Statement::bookTitleList(), store, 3, 1);
    QStringList found;
    while (!result.Eof()) {
        found << result.Fields(0).Value().toText();
        result.MoveNext();
    }
    // Only the found titles are sorted, so a row that leaves the order open must list its expected
    // titles already sorted.
    if (anyOrder)
        found.sort();
    // The message carries the rebuilt SQL, without which a wrong list of titles would say little
    // about its cause.
    QVERIFY2(found == titles,
             qPrintable(sql + QStringLiteral("\n gives ") + found.join(QStringLiteral(", "))));
}

void TestJetQuery::queryThatCannotBeRebuiltNamesThePart_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<int>("objectFlags");
    QTest::addColumn<QString>("part");
    // A query of the same simple shape as those rebuilt above, so in the next three rows the
    // object's flags alone cause the failure.
    const Parts plain = query({table("Books"), column("Books.BookTitle")});
    QTest::newRow("make-table query") << plain << 80 << "a make-table query";
    QTest::newRow("union query") << plain << 128 << "a union query";
    QTest::newRow("delete query") << plain << 32 << "a delete query";
    // The parameter's name is in the fourth place of its row, and the failure has to repeat it.
    QTest::newRow("parameter") << query({{2, QString(), 10, "Which book?", QString()},
                                         table("Books"),
                                         column("Books.BookTitle")})
                               << 0 << "the parameter Which book?";
    QTest::newRow("unknown function")
        << query({table("Books"), column("Format(Books.BookTitle, \">\")")}) << 0
        << "the column \"Format(Books.BookTitle, \">\")\": the function Format()";
    QTest::newRow("date") << query({table("Books"), column("Books.BookTitle"),
                                    where("Books.Added > #1/1/2000#")})
                          << 0 << "WHERE \"Books.Added > #1/1/2000#\": a date";
    // Each pair of these works above: TOP with an order, and a table's columns with an order. It
    // is the three together that are refused.
    QTest::newRow("TOP of a table's columns with an order")
        << query({table("Books"), flags(16, "2"), column("Books.*"), order("Books.Ordinal")}) << 0
        << "TOP with * and ORDER BY";
    // The flag is the 16 of TOP with 32 added, and the added part must not be dropped and read as
    // a plain TOP 10.
    QTest::newRow("TOP PERCENT") << query({table("Books"), flags(48, "10"), column("Books.BookTitle")}) << 0
                                 << "TOP … PERCENT";
    QTest::newRow("Like with a list")
        << query({table("Books"), column("Books.BookTitle"), where("Books.BookTitle Like \"[JM]*\"")}) << 0
        << "the Like pattern \"[JM]*\"";
    // The brackets are balanced, so depth is the only thing wrong. The rebuilding must stop with a
    // failure before such depth can use up the call stack.
    QTest::newRow("brackets nested without end")
        << query({table("Books"), column(QString(20000, '(') + "1" + QString(20000, ')'))}) << 0
        << "nested too deep";
    // The same depth reached through a prefix operator, without a single bracket.
    QTest::newRow("Not without end") << query({table("Books"),
                                               column(QStringLiteral("Not ").repeated(20000) + "1")})
                                     << 0 << "nested too deep";
    QTest::newRow("unknown part") << query({table("Books"), column("Books.BookTitle"), {42, "x", 0, "", ""}})
                                  << 0 << "attribute 42";
    // Chapters has no table row, so the join has nothing to attach to.
    QTest::newRow("join of a table it does not list")
        << query({table("Books"), column("Books.BookTitle"),
                  join("Books", "Chapters", "Books.Id = Chapters.Id", 1)})
        << 0 << "the join of Books and Chapters";
}

void TestJetQuery::queryThatCannotBeRebuiltNamesThePart()
{
    QFETCH(Parts, parts);
    QFETCH(int, objectFlags);
    QFETCH(QString, part);
    try {
        const QString sql = JetQuery::toSql(parts, objectFlags);
        // QFAIL records the failure and returns, so an unexpected success does not reach the
        // handler below.
        QFAIL(qPrintable(QStringLiteral("rebuilt as ") + sql));
    } catch (const Failure& failure) {
        QVERIFY2(failure.description().contains(part), qPrintable(failure.description()));
    }
}

QTEST_GUILESS_MAIN(TestJetQuery)
#include "tst_jetquery.moc"
