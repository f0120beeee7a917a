// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/engines/JetExpression.h"
#include "store/engines/JetQuery.h"

#include <QStringList>

#include <set>

// A Jet expression parsed by Jet's precedence and written out as SQLite SQL with Jet's meaning. Every
// operator's result is put in parentheses, so SQLite's own precedence (|| above *, comparisons
// above NOT) never regroups it. Where each operator gets Jet's meaning:
// - + / \ Mod & and the bitwise And, Or, Not of numbers are functions of JetFunctions (jet_add,
//   jet_divide, jet_intdiv, jet_mod, jet_concat, jet_and, jet_or, jet_not): + that joins two texts,
//   real division, whole-number division and remainder of numbers rounded half to even,
//   concatenation that takes a null for an empty text.
// - A comparison (= <> < > <= >=, Like, Is Null, Between, In) is SQLite's, compared without regard
//   to case as Jet compares texts, and its 1 or 0 becomes Jet's True (-1) or False (0) here, unless a
//   condition (WHERE, HAVING, ON, IIf's test) or And, Or, Not of conditions reads it as it is.
// - True and False are -1 and 0 here; IsNull gives -1 and 0 in JetFunctions.
namespace JetQuery {

namespace {

QString stringLiteral(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

const QString nocase = QStringLiteral(" COLLATE UNICODE_NOCASE");

// A piece of the SQL: either a value with Jet's meaning, or a condition as SQLite gives it (1, 0 or
// null), not yet turned into Jet's -1 and 0.
struct Sql {
    QString text;
    bool condition = false;
};

class Parser {
public:
    explicit Parser(const QString& jet) : m_tokens(tokenize(jet)) {}

    Sql whole()
    {
        Sql sql = expression();
        if (m_at < m_tokens.size())
            cannot(QStringLiteral("\"%1\" where the expression should end").arg(m_tokens[m_at].text));
        return sql;
    }

    static QString value(const Sql& sql)
    {
        return sql.condition ? QStringLiteral("(-") + sql.text + ')' : sql.text;
    }

private:
    const std::vector<Token> m_tokens;
    std::size_t m_at = 0;
    int m_depth = 0;

    // One level deeper into the expression (brackets, a function's arguments, Not, a sign): the
    // parser's own stack stays bounded whatever the file holds.
    class Deeper {
    public:
        explicit Deeper(Parser& parser) : m_parser(parser)
        {
            if (++m_parser.m_depth > 200)
                cannot(QStringLiteral("an expression nested too deep"));
        }
        ~Deeper() { --m_parser.m_depth; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        Parser& m_parser;
    };

    const Token* peek(std::size_t ahead = 0) const
    {
        return m_at + ahead < m_tokens.size() ? &m_tokens[m_at + ahead] : nullptr;
    }
    bool isSymbol(const char* symbol, std::size_t ahead = 0) const
    {
        const Token* t = peek(ahead);
        return t && t->kind == Token::Symbol && t->text == QLatin1String(symbol);
    }
    bool isWord(const char* word, std::size_t ahead = 0) const
    {
        const Token* t = peek(ahead);
        return t && t->kind == Token::Identifier && !t->bracketed &&
               t->text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool takeSymbol(const char* symbol)
    {
        if (!isSymbol(symbol))
            return false;
        ++m_at;
        return true;
    }
    bool takeWord(const char* word)
    {
        if (!isWord(word))
            return false;
        ++m_at;
        return true;
    }
    void expectSymbol(const char* symbol)
    {
        if (!takeSymbol(symbol))
            cannot(QStringLiteral("an expression without its \"%1\"").arg(QLatin1String(symbol)));
    }

    static Sql call(const char* function, const Sql& a, const Sql& b)
    {
        return {QLatin1String(function) + QLatin1Char('(') + value(a) + QStringLiteral(", ") + value(b) +
                QLatin1Char(')')};
    }

    Sql expression()
    {
        const Deeper deeper(*this);
        Sql sql = disjunction();
        if (isWord("xor") || isWord("eqv") || isWord("imp"))
            cannot(QStringLiteral("the operator %1").arg(peek()->text));
        return sql;
    }

    // And and Or of two conditions are SQLite's, which give the same as Jet's on True, False and
    // Null; on other numbers Jet's are bitwise.
    Sql disjunction()
    {
        Sql left = conjunction();
        while (takeWord("or")) {
            const Sql right = conjunction();
            left = left.condition && right.condition
                       ? Sql{QLatin1Char('(') + left.text + QStringLiteral(" OR ") + right.text +
                                 QLatin1Char(')'),
                             true}
                       : call("jet_or", left, right);
        }
        return left;
    }

    Sql conjunction()
    {
        Sql left = negation();
        while (takeWord("and")) {
            const Sql right = negation();
            left = left.condition && right.condition
                       ? Sql{QLatin1Char('(') + left.text + QStringLiteral(" AND ") + right.text +
                                 QLatin1Char(')'),
                             true}
                       : call("jet_and", left, right);
        }
        return left;
    }

    Sql negation()
    {
        if (!takeWord("not"))
            return comparison();
        const Deeper deeper(*this);
        const Sql operand = negation();
        if (operand.condition)
            return {QStringLiteral("(NOT ") + operand.text + QLatin1Char(')'), true};
        return {QStringLiteral("jet_not(") + operand.text + QLatin1Char(')')};
    }

    Sql comparison()
    {
        Sql left = concatenation();
        for (;;) {
            static const char* const operators[] = {"=", "<>", "<", ">", "<=", ">="};
            const char* op = nullptr;
            for (const char* o : operators) {
                if (isSymbol(o))
                    op = o;
            }
            if (op) {
                ++m_at;
                const Sql right = concatenation();
                left = {QLatin1Char('(') + value(left) + nocase + QLatin1Char(' ') + QLatin1String(op) +
                            QLatin1Char(' ') + value(right) + QLatin1Char(')'),
                        true};
                continue;
            }
            if (isWord("is")) {
                ++m_at;
                const bool isNot = takeWord("not");
                if (!takeWord("null"))
                    cannot(QStringLiteral("an Is without Null"));
                left = {QLatin1Char('(') + value(left) +
                            (isNot ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")),
                        true};
                continue;
            }
            const bool isNot =
                isWord("not") && (isWord("like", 1) || isWord("between", 1) || isWord("in", 1));
            if (isNot)
                ++m_at;
            const QString notText = isNot ? QStringLiteral(" NOT") : QString();
            if (takeWord("like")) {
                const Token* pattern = peek();
                if (!pattern || pattern->kind != Token::String)
                    cannot(QStringLiteral("a Like whose pattern is not a text"));
                ++m_at;
                left = {QLatin1Char('(') + value(left) + notText + QStringLiteral(" LIKE ") +
                            stringLiteral(likePattern(pattern->text)) + QLatin1Char(')'),
                        true};
            } else if (takeWord("between")) {
                const Sql low = concatenation();
                if (!takeWord("and"))
                    cannot(QStringLiteral("a Between without its And"));
                const Sql high = concatenation();
                left = {QLatin1Char('(') + value(left) + nocase + notText + QStringLiteral(" BETWEEN ") +
                            value(low) + QStringLiteral(" AND ") + value(high) + QLatin1Char(')'),
                        true};
            } else if (takeWord("in")) {
                expectSymbol("(");
                QStringList items;
                do {
                    items << value(expression());
                } while (takeSymbol(","));
                expectSymbol(")");
                left = {QLatin1Char('(') + value(left) + nocase + notText + QStringLiteral(" IN (") +
                            items.join(QStringLiteral(", ")) + QStringLiteral("))"),
                        true};
            } else {
                return left;
            }
        }
    }

    Sql concatenation()
    {
        Sql left = sum();
        while (takeSymbol("&"))
            left = call("jet_concat", left, sum());
        return left;
    }

    Sql sum()
    {
        Sql left = remainder();
        for (;;) {
            const bool plus = isSymbol("+");
            if (!plus && !isSymbol("-"))
                return left;
            ++m_at;
            const Sql right = remainder();
            left = plus ? call("jet_add", left, right)
                        : Sql{QLatin1Char('(') + value(left) + QStringLiteral(" - ") + value(right) +
                              QLatin1Char(')')};
        }
    }

    Sql remainder()
    {
        Sql left = wholeQuotient();
        while (takeWord("mod"))
            left = call("jet_mod", left, wholeQuotient());
        return left;
    }

    Sql wholeQuotient()
    {
        Sql left = product();
        while (takeSymbol("\\"))
            left = call("jet_intdiv", left, product());
        return left;
    }

    Sql product()
    {
        Sql left = sign();
        for (;;) {
            if (takeSymbol("*")) {
                const Sql right = sign();
                left = {QLatin1Char('(') + value(left) + QStringLiteral(" * ") + value(right) +
                        QLatin1Char(')')};
            } else if (takeSymbol("/")) {
                left = call("jet_divide", left, sign());
            } else {
                return left;
            }
        }
    }

    Sql sign()
    {
        const Deeper deeper(*this);
        if (takeSymbol("-"))
            return {QStringLiteral("(- ") + value(sign()) + QLatin1Char(')')};
        if (takeSymbol("+"))
            return sign();
        return primary();
    }

    Sql primary()
    {
        const Token* t = peek();
        if (!t)
            cannot(QStringLiteral("an expression that ends too soon"));
        ++m_at;
        switch (t->kind) {
        case Token::Number:
            return {t->text};
        case Token::String:
            return {stringLiteral(t->text)};
        case Token::Symbol:
            if (t->text == QLatin1String("(")) {
                Sql inner = expression();
                expectSymbol(")");
                return inner;
            }
            if (t->text == QLatin1String("*")) // Count(*)
                return {QStringLiteral("*")};
            cannot(QStringLiteral("\"%1\" where a value should be").arg(t->text));
        case Token::Identifier:
            break;
        }
        if (!t->bracketed && isSymbol("("))
            return functionCall(*t);
        if (!t->bracketed) {
            const QString word = t->text.toLower();
            if (word == QLatin1String("null"))
                return {QStringLiteral("NULL")};
            if (word == QLatin1String("true"))
                return {QStringLiteral("-1")};
            if (word == QLatin1String("false"))
                return {QStringLiteral("0")};
            if (word == QLatin1String("select") || word == QLatin1String("xor") ||
                word == QLatin1String("eqv") || word == QLatin1String("imp"))
                cannot(QStringLiteral("the operator %1").arg(t->text));
            static const std::set<QString> keywords = {QStringLiteral("and"),     QStringLiteral("or"),
                                                       QStringLiteral("not"),     QStringLiteral("is"),
                                                       QStringLiteral("in"),      QStringLiteral("like"),
                                                       QStringLiteral("between"), QStringLiteral("mod")};
            if (keywords.count(word))
                cannot(QStringLiteral("\"%1\" where a value should be").arg(t->text));
        }
        // A name, or a table's name and a column's (Books.BookTitle, [Books]![BookTitle], Books.*).
        QString path = quoted(t->text);
        while (isSymbol(".") || isSymbol("!")) {
            ++m_at;
            const Token* next = peek();
            if (next && next->kind == Token::Identifier) {
                path += QLatin1Char('.') + quoted(next->text);
            } else if (next && next->kind == Token::Symbol && next->text == QLatin1String("*")) {
                path += QStringLiteral(".*");
            } else {
                cannot(QStringLiteral("a name that ends in \".\""));
            }
            ++m_at;
        }
        return {path};
    }

    Sql functionCall(const Token& name)
    {
        const QString f = sqlFunction(name.text);
        if (f.isEmpty())
            cannot(QStringLiteral("the function %1()").arg(name.text));
        expectSymbol("(");
        QStringList arguments;
        if (!takeSymbol(")")) {
            do {
                const Sql argument = expression();
                // IIf's test is a condition: SQLite's iif reads it as it is.
                arguments << (arguments.isEmpty() && f == QLatin1String("iif") ? argument.text
                                                                               : value(argument));
            } while (takeSymbol(","));
            expectSymbol(")");
        }
        return {f + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')')};
    }
};

} // namespace

QString expressionToSql(const QString& jet)
{
    return Parser::value(Parser(jet).whole());
}

QString conditionToSql(const QString& jet)
{
    return Parser(jet).whole().text;
}

} // namespace JetQuery
