// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetQuery.h"

#include "common/Failure.h"
#include "store/engines/JetExpression.h"

#include <QStringList>

#include <map>
#include <optional>
#include <set>

namespace JetQuery {

namespace {

// The parts of a query row by row, as Jet numbers them in MSysQueries.Attribute.
enum Attribute {
    startAttribute = 0,
    typeAttribute = 1,
    parameterAttribute = 2,
    flagAttribute = 3,
    remoteDatabaseAttribute = 4,
    tableAttribute = 5,
    columnAttribute = 6,
    joinAttribute = 7,
    whereAttribute = 8,
    groupByAttribute = 9,
    havingAttribute = 10,
    orderByAttribute = 11,
    endAttribute = 255,
};

// Bits of the flag row's Flag.
constexpr int selectStar = 1;
constexpr int distinct = 2;
constexpr int ownerAccess = 4;
constexpr int distinctRow = 8;
constexpr int top = 16;
constexpr int percent = 32;

} // namespace

namespace {

// The name Jet gives a result column: its alias, the column's own name for a plain column, or ExprN.
QString outputName(const Part& column, int& expressionCount)
{
    if (!column.name1.isEmpty())
        return column.name1;
    // A lone identifier, or three tokens with a dot in the middle, counts as a plain column:
    // [Books].[Title] is named Title.
    const std::vector<Token> tokens = tokenize(column.expression);
    if (!tokens.empty() && tokens.back().kind == Token::Identifier &&
        (tokens.size() == 1 || (tokens.size() == 3 && tokens[1].text == QLatin1String("."))))
        return tokens.back().text;
    // The counter belongs to the caller and moves only for unnamed expressions: two of them become
    // Expr1000 and Expr1001, even with an aliased column in between.
    return QStringLiteral("Expr%1").arg(1000 + expressionCount++);
}

QString within(const QString& part, const QString& expression, bool condition = false)
{
    try {
        return condition ? conditionToSql(expression) : expressionToSql(expression);
    } catch (const Failure& failure) {
        throw Failure(QStringLiteral("%1 \"%2\": %3").arg(part, expression, failure.description()));
    }
}

// FROM: the tables, joined as the join rows say; tables no join names are crossed with the rest.
QString fromClause(const std::vector<Part>& tables, const std::vector<Part>& joins)
{
    std::vector<QString> refs;          // each table's text in the FROM clause
    std::map<QString, std::size_t> key; // a table's name or alias (lower case) -> its index
    for (const Part& t : tables) {
        if (!t.expression.isEmpty())
            cannot(QStringLiteral("the table %1 of another database").arg(t.name1));
        QString ref = quoted(t.name1);
        if (!t.name2.isEmpty())
            ref += QStringLiteral(" AS ") + quoted(t.name2);
        key[(t.name2.isEmpty() ? t.name1 : t.name2).toLower()] = refs.size();
        key.emplace(t.name1.toLower(), refs.size());
        refs.push_back(ref);
    }
    // Groups of tables already joined, each with its text.
    std::vector<std::set<std::size_t>> members;
    std::vector<QString> texts;
    const auto groupOf = [&](std::size_t table) -> std::optional<std::size_t> {
        for (std::size_t g = 0; g < members.size(); ++g) {
            if (members[g].count(table))
                return g;
        }
        return std::nullopt;
    };
    for (const Part& j : joins) {
        const auto l = key.find(j.name1.toLower());
        const auto r = key.find(j.name2.toLower());
        if (l == key.end() || r == key.end())
            cannot(QStringLiteral("the join of %1 and %2 (a table it does not list)").arg(j.name1, j.name2));
        QString kind;
        if (j.flag == 1)
            kind = QStringLiteral(" INNER JOIN ");
        else if (j.flag == 2)
            kind = QStringLiteral(" LEFT JOIN ");
        else if (j.flag == 3)
            kind = QStringLiteral(" RIGHT JOIN ");
        else
            cannot(QStringLiteral("the join of %1 and %2 (of kind %3)").arg(j.name1, j.name2).arg(j.flag));
        const QString on =
            QStringLiteral(" ON ") + within(QStringLiteral("the join condition"), j.expression, true);
        const auto gl = groupOf(l->second);
        const auto gr = groupOf(r->second);
        if (gl && gr && *gl == *gr) {
            cannot(QStringLiteral("the join of %1 and %2 (a second join of tables already joined)")
                       .arg(j.name1, j.name2));
        } else if (gl && gr) {
            texts[*gl] += kind + QLatin1Char('(') + texts[*gr] + QLatin1Char(')') + on;
            members[*gl].insert(members[*gr].begin(), members[*gr].end());
            members.erase(members.begin() + std::ptrdiff_t(*gr));
            texts.erase(texts.begin() + std::ptrdiff_t(*gr));
        } else if (gl) {
            texts[*gl] += kind + refs[r->second] + on;
            members[*gl].insert(r->second);
        } else if (gr) {
            const QString swapped = j.flag == 2   ? QStringLiteral(" RIGHT JOIN ")
                                    : j.flag == 3 ? QStringLiteral(" LEFT JOIN ")
                                                  : kind;
            texts[*gr] += swapped + refs[l->second] + on;
            members[*gr].insert(l->second);
        } else {
            texts.push_back(refs[l->second] + kind + refs[r->second] + on);
            members.push_back({l->second, r->second});
        }
    }
    QStringList from;
    for (std::size_t t = 0; t < refs.size(); ++t) {
        if (!groupOf(t))
            from << refs[t];
    }
    for (const QString& text : texts)
        from << text;
    return from.join(QStringLiteral(", "));
}

} // namespace

namespace {

// Fails for a query that is not a select query, by the kind its Flags in MSysObjects give.
void requireSelect(int objectFlags)
{
    static const std::map<int, QString> kinds = {
        {16, QStringLiteral("a crosstab query")},      {32, QStringLiteral("a delete query")},
        {48, QStringLiteral("an update query")},       {64, QStringLiteral("an append query")},
        {80, QStringLiteral("a make-table query")},    {96, QStringLiteral("a data-definition query")},
        {112, QStringLiteral("a pass-through query")}, {128, QStringLiteral("a union query")},
    };
    if ((objectFlags & 0xF0) != 0) {
        const auto kind = kinds.find(objectFlags & 0xF0);
        cannot(kind != kinds.end() ? kind->second
                                   : QStringLiteral("a query of kind %1").arg(objectFlags & 0xF0));
    }
}

// A query's rows of MSysQueries sorted by what they are, its conditions and groups already rebuilt.
struct Sorted {
    int flags = 0;    // the flag row's select options
    QString topValue; // TOP's count, as the flag row writes it
    std::vector<Part> tables, joins, columns, orders;
    QStringList where, groupBy, having;
};

Sorted sorted(const std::vector<Part>& parts)
{
    Sorted q;
    for (const Part& p : parts) {
        switch (p.attribute) {
        case startAttribute:
        case endAttribute:
            break;
        case typeAttribute:
            if (p.flag != 1 && p.flag != -1)
                cannot(QStringLiteral("a query that is not a select query (type %1)").arg(p.flag));
            break;
        case parameterAttribute:
            cannot(QStringLiteral("the parameter %1").arg(p.name1));
        case flagAttribute:
            q.flags = p.flag < 0 ? 0 : p.flag;
            q.topValue = p.name1;
            break;
        case remoteDatabaseAttribute:
            cannot(QStringLiteral("a source in another database"));
        case tableAttribute:
            q.tables.push_back(p);
            break;
        case columnAttribute:
            q.columns.push_back(p);
            break;
        case joinAttribute:
            q.joins.push_back(p);
            break;
        case whereAttribute:
            q.where << within(QStringLiteral("WHERE"), p.expression, true);
            break;
        case groupByAttribute:
            q.groupBy << within(QStringLiteral("GROUP BY"), p.expression);
            break;
        case havingAttribute:
            q.having << within(QStringLiteral("HAVING"), p.expression, true);
            break;
        case orderByAttribute:
            q.orders.push_back(p);
            break;
        default:
            cannot(QStringLiteral("a part it does not know (attribute %1)").arg(p.attribute));
        }
    }
    if (q.flags & ~(selectStar | distinct | ownerAccess | distinctRow | top | percent))
        cannot(QStringLiteral("the select options %1").arg(q.flags));
    if (q.flags & percent)
        cannot(QStringLiteral("TOP … PERCENT"));
    if ((q.flags & distinctRow) && q.tables.size() > 1)
        cannot(QStringLiteral("DISTINCTROW over several tables"));
    if (q.tables.empty())
        cannot(QStringLiteral("a query without a table"));
    return q;
}

// For a column row that stands for every column of a table, "Books.*" or "[Books].*", that table's
// name or alias.
std::optional<QString> everyColumnOf(const QString& expression)
{
    std::vector<Token> tokens;
    try {
        tokens = tokenize(expression);
    } catch (const Failure&) {
        return std::nullopt; // the column's own reading reports it
    }
    if (tokens.size() == 3 && tokens[0].kind == Token::Identifier && tokens[1].text == QLatin1String(".") &&
        tokens[2].text == QLatin1String("*"))
        return tokens[0].text;
    return std::nullopt;
}

// The select list, each column with the name Jet gives it; `names` receives those names, quoted. A
// table's every column keeps its own name, which only the table knows: `names` is then left empty.
QString selectList(const Sorted& q, QStringList& names)
{
    QStringList select;
    int expressionCount = 0;
    bool everyColumn = (q.flags & selectStar) != 0;
    if (q.flags & selectStar)
        select << QStringLiteral("*");
    for (const Part& c : q.columns) {
        if (const std::optional<QString> table = everyColumnOf(c.expression)) {
            select << quoted(*table) + QStringLiteral(".*");
            everyColumn = true;
            continue;
        }
        const QString name = outputName(c, expressionCount);
        select << within(QStringLiteral("the column"), c.expression) + QStringLiteral(" AS ") + quoted(name);
        names << quoted(name);
    }
    if (select.isEmpty())
        cannot(QStringLiteral("a query without a column"));
    if (everyColumn)
        names.clear();
    return select.join(QStringLiteral(", "));
}

// The ORDER BY terms, each with its direction.
QStringList orderTerms(const Sorted& q)
{
    QStringList order;
    for (const Part& o : q.orders) {
        QString term = within(QStringLiteral("ORDER BY"), o.expression);
        if (o.name1.startsWith(QLatin1Char('D'), Qt::CaseInsensitive))
            term += QStringLiteral(" DESC");
        else if (!o.name1.isEmpty() && !o.name1.startsWith(QLatin1Char('A'), Qt::CaseInsensitive))
            cannot(QStringLiteral("ORDER BY \"%1\" with the direction \"%2\"").arg(o.expression, o.name1));
        order << term;
    }
    return order;
}

} // namespace

QString toSql(const std::vector<Part>& parts, int objectFlags)
{
    requireSelect(objectFlags);
    const Sorted q = sorted(parts);
    QStringList names;
    const QString select =
        ((q.flags & distinct) ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) +
        selectList(q, names);
    QString rest = QStringLiteral(" FROM ") + fromClause(q.tables, q.joins);
    if (!q.where.isEmpty())
        rest += QStringLiteral(" WHERE ") + q.where.join(QStringLiteral(" AND "));
    if (!q.groupBy.isEmpty())
        rest += QStringLiteral(" GROUP BY ") + q.groupBy.join(QStringLiteral(", "));
    if (!q.having.isEmpty())
        rest += QStringLiteral(" HAVING ") + q.having.join(QStringLiteral(" AND "));
    const QStringList order = orderTerms(q);
    const QString orderBy = order.join(QStringLiteral(", "));

    if (!(q.flags & top))
        return select + rest + (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy);

    bool ok = false;
    const qlonglong count = q.topValue.trimmed().toLongLong(&ok);
    if (!ok || count < 0)
        cannot(QStringLiteral("TOP \"%1\"").arg(q.topValue));
    if (order.isEmpty())
        return select + rest + QStringLiteral(" LIMIT %1").arg(count);
    if (names.isEmpty())
        cannot(QStringLiteral("TOP with * and ORDER BY"));
    // Jet's TOP keeps the rows that tie with the last one.
    return QStringLiteral(
               "SELECT %1 FROM (%2, RANK() OVER (ORDER BY %3) AS \"jet_rank\"%4) WHERE \"jet_rank\" <= %5 "
               "ORDER BY \"jet_rank\"")
        .arg(names.join(QStringLiteral(", ")), select, orderBy, rest)
        .arg(count);
}

} // namespace JetQuery
