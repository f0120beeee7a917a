// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetExpression.h"

#include "common/Failure.h"
#include "store/engines/JetQuery.h"

#include <QHash>
#include <QStringList>

#include <set>

namespace JetQuery {

[[noreturn]] void cannot(const QString& part)
{
    throw Failure(part);
}

QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

namespace {

QString stringLiteral(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = s.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                cannot(QStringLiteral("a name without its closing bracket"));
            tokens.push_back({Token::Identifier, s.mid(i + 1, end - i - 1), true});
            i = end + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                ++j;
            tokens.push_back({Token::Identifier, s.mid(i, j - i)});
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                ++j;
                if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
                    ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            tokens.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString text;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    cannot(QStringLiteral("a text without its closing quote"));
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            tokens.push_back({Token::String, text});
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            cannot(QStringLiteral("a date (#…#)"));
        } else {
            static const QStringList twoCharacter = {QStringLiteral("<>"), QStringLiteral("<="),
                                                     QStringLiteral(">=")};
            const QString two = s.mid(i, 2);
            if (twoCharacter.contains(two)) {
                tokens.push_back({Token::Symbol, two});
                i += 2;
            } else if (QStringLiteral("=<>+-*/&(),.!").contains(c)) {
                tokens.push_back({Token::Symbol, QString(c)});
                ++i;
            } else {
                cannot(QStringLiteral("the character '%1'").arg(c));
            }
        }
    }
    return tokens;
}

namespace {

// Jet's functions that have an SQLite counterpart: the store's own (JetFunctions), with Jet's rules,
// and SQLite's where those are Jet's.
const QHash<QString, QString>& functions()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const char* name : {"cstr",  "cint",  "clng",    "cdbl",  "val",    "str",   "trim",
                                 "ltrim", "rtrim", "ucase",   "lcase", "left",   "right", "mid",
                                 "len",   "instr", "replace", "space", "string", "nz",    "isnull"})
            m.insert(QLatin1String(name), QStringLiteral("jet_") + QLatin1String(name));
        // SQLite's iif evaluates only the branch it gives, as Jet's IIf in a query does; a null
        // condition gives the false branch in both.
        m.insert(QStringLiteral("iif"), QStringLiteral("iif"));
        for (const char* name : {"abs", "count", "sum", "min", "max", "avg"})
            m.insert(QLatin1String(name), QLatin1String(name));
        return m;
    }();
    return map;
}

// A Like pattern in Jet's wildcards (* ? #, [ ] lists) as the store's LIKE: * any run, ? one character.
QString likePattern(const QString& jet)
{
    QString out;
    for (const QChar c : jet) {
        if (c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            out += QLatin1Char('_');
        else if (c == QLatin1Char('#') || c == QLatin1Char('[') || c == QLatin1Char('%') ||
                 c == QLatin1Char('_'))
            cannot(QStringLiteral("the Like pattern \"%1\" (only * and ? are rebuilt)").arg(jet));
        else
            out += c;
    }
    return out;
}

} // namespace

QString expressionToSql(const QString& jet)
{
    const std::vector<Token> tokens = tokenize(jet);
    static const std::set<QString> keywords = {
        QStringLiteral("and"), QStringLiteral("or"),   QStringLiteral("not"),
        QStringLiteral("is"),  QStringLiteral("null"), QStringLiteral("between"),
        QStringLiteral("in"),  QStringLiteral("asc"),  QStringLiteral("desc")};
    QStringList out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        const bool calls = i + 1 < tokens.size() && tokens[i + 1].kind == Token::Symbol &&
                           tokens[i + 1].text == QLatin1String("(");
        switch (t.kind) {
        case Token::Number:
            out << t.text;
            break;
        case Token::String:
            out << stringLiteral(t.text);
            break;
        case Token::Symbol:
            if (t.text == QLatin1String("&"))
                out << QStringLiteral("||");
            else if (t.text == QLatin1String("!"))
                out << QStringLiteral(".");
            else
                out << t.text;
            break;
        case Token::Identifier: {
            const QString word = t.text.toLower();
            const bool bracketed = t.bracketed;
            if (calls && !bracketed) {
                const auto f = functions().constFind(word);
                if (f == functions().constEnd())
                    cannot(QStringLiteral("the function %1()").arg(t.text));
                out << *f;
            } else if (!bracketed && keywords.count(word)) {
                out << word.toUpper();
            } else if (!bracketed && word == QLatin1String("like")) {
                if (i + 1 >= tokens.size() || tokens[i + 1].kind != Token::String)
                    cannot(QStringLiteral("a Like whose pattern is not a text"));
                out << QStringLiteral("LIKE") << stringLiteral(likePattern(tokens[++i].text));
            } else if (!bracketed && word == QLatin1String("mod")) {
                out << QStringLiteral("%");
            } else if (!bracketed && word == QLatin1String("true")) {
                // Jet's True is -1; here comparisons and Yes/No columns give 1, so True is 1 as well.
                out << QStringLiteral("1");
            } else if (!bracketed && word == QLatin1String("false")) {
                out << QStringLiteral("0");
            } else if (!bracketed && (word == QLatin1String("xor") || word == QLatin1String("eqv") ||
                                      word == QLatin1String("imp") || word == QLatin1String("select"))) {
                cannot(QStringLiteral("the operator %1").arg(t.text));
            } else {
                out << quoted(t.text);
            }
            break;
        }
        }
    }
    QString sql = out.join(QLatin1Char(' '));
    sql.replace(QStringLiteral(" . "), QStringLiteral("."));
    sql.replace(QStringLiteral(" ("), QStringLiteral("("));
    return sql;
}

} // namespace JetQuery
