// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetExpression.h"

#include "common/Failure.h"
#include <QHash>
#include <QStringList>

namespace JetQuery {

// `part` is a phrase naming the construct that cannot be rebuilt, not a whole sentence. Callers
// rely on this never returning: tokenize, for one, uses the position of a closing bracket straight
// after the check that it was found.
[[noreturn]] void cannot(const QString& part)
{
    throw Failure(part);
}

// Doubles each quote inside the name so that it cannot end the identifier early: a"b becomes
// "a""b". The copy is there because replace changes the string it is called on.
QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Splits the text from left to right, choosing the kind of token by its first character. Each
// branch either moves `i` forward or throws, so the loop ends; spaces only separate tokens, and an
// empty text gives an empty list.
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
            // The brackets are dropped from the text, so the flag is what still tells [Name] from
            // a bare Name. Spaces and symbols between the brackets stay part of the name.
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
            // Takes the exponent into the number: without this, 1.5E-3 would fall apart into 1.5,
            // E, - and 3.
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
                    // A doubled quote stands for one quote in the text: 'it''s' gives it's. The
                    // other kind of quote is an ordinary character, so "it's" needs no doubling.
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
            // The pairs are tried before the single characters, or <= would come out as < and =.
            // At the last character mid gives just that one, which matches no pair.
            const QString two = s.mid(i, 2);
            if (twoCharacter.contains(two)) {
                tokens.push_back({Token::Symbol, two});
                i += 2;
            } else if (QStringLiteral("=<>+-*/\\&(),.!").contains(c)) {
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
    // Built once, on the first call, and only read after that.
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

} // namespace

// The keys are lower case, so UCase and ucase both give jet_ucase. A function not in the table
// gives a null string, which the caller has to check for.
QString sqlFunction(const QString& jet)
{
    return functions().value(jet.toLower());
}

// Turns a Jet pattern into one for SQLite's LIKE: b?g* becomes b_g%.
QString likePattern(const QString& jet)
{
    QString out;
    for (const QChar c : jet) {
        // Besides Jet's own # and [, which LIKE has no counterpart for, % and _ are refused: they
        // are plain characters to Jet but wildcards to LIKE, so copied as they are they would
        // match too much.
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

} // namespace JetQuery
