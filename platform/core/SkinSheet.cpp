// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/SkinSheet.h"

#include "platform/core/SkinSheetEscapes.h"

namespace SkinSheet {

namespace {

// Checks a skin's style sheet against a narrow grammar by recursive descent and gathers the files
// that its url(...) values name. problemIn() and filesNamedIn() pass the sheet through
// withEscapesDecoded() and then run one Checker over the result. run() takes rule after rule,
// descending through selectors into a block of declarations and their values, with one position
// and line count shared by all the methods. A parsing method that returns false has recorded a
// problem, and its callers unwind at once, so the first problem found is the one reported. A
// Checker serves for one run(), as nothing rewinds it.
class Checker {
public:
    explicit Checker(const QString& text) : m_text(text) {}

    const QStringList& files() const { return m_files; }

    std::optional<QString> run()
    {
        int rules = 0;
        if (!skipSpace())
            return m_problem;
        while (!atEnd()) {
            // Tested before rule(), which would refuse both '@' and '}' too, but with the vaguer
            // message that a selector was expected.
            if (peek() == u'@')
                return failed(QStringLiteral("at-rules such as \"@%1\" are not supported").arg(wordAfter(1)));
            if (peek() == u'}')
                return failed(QStringLiteral("'}' without a matching '{'"));
            if (!rule() || !skipSpace())
                return m_problem;
            ++rules;
        }
        // An empty sheet or one of comments alone is refused. The message bypasses failed(), so it
        // carries no line number.
        if (rules == 0)
            return QStringLiteral("it holds no style rules");
        return std::nullopt;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    // Past the end this gives a null character, which matches none of the punctuation tested for,
    // so callers may look ahead without asking atEnd() first.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar();
    }
    // Must not be called at the end of the text. Every step forward goes through here, which keeps
    // m_line in step with m_at; CR LF counts once, by its LF.
    void advance()
    {
        if (m_text[m_at] == u'\n')
            ++m_line;
        ++m_at;
    }
    bool fail(const QString& what)
    {
        failed(what);
        return false;
    }
    QString failed(const QString& what)
    {
        // A later failure keeps the first message. The sheet's own words go in with the last
        // arg(), so a "%1" quoted from the sheet is not taken for a place to fill.
        if (!m_problem)
            m_problem = QStringLiteral("line %1: %2").arg(m_line).arg(what);
        return *m_problem;
    }
    QString shown() const
    {
        if (atEnd())
            return QStringLiteral("the end of the file");
        return QStringLiteral("'%1'").arg(peek());
    }
    static QString unreadableEscape()
    {
        return QStringLiteral("an escape for a character beyond U+FFFF, or an escaped backslash before "
                              "hexadecimal digits, cannot be read");
    }
    QString wordAfter(qsizetype offset) const
    {
        qsizetype end = m_at + offset;
        while (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'-'))
            ++end;
        return m_text.mid(m_at + offset, end - m_at - offset);
    }

    // Whitespace and comments. Returns whether any were passed in *passed.
    bool skipSpace(bool* passed = nullptr)
    {
        const qsizetype start = m_at;
        while (!atEnd()) {
            if (peek().isSpace()) {
                advance();
            } else if (peek() == u'/' && peek(1) == u'*') {
                const int opened = m_line;
                advance(), advance();
                while (!atEnd() && !(peek() == u'*' && peek(1) == u'/'))
                    advance();
                if (atEnd()) {
                    // Reading has run to the last line by now; the message should point at the
                    // line where the comment opened. block() and url() do the same.
                    m_line = opened;
                    return fail(QStringLiteral("a comment is not closed"));
                }
                advance(), advance();
            } else {
                break;
            }
        }
        if (passed)
            *passed = m_at > start;
        return true;
    }

    // ASCII only, and digits are left to continuesName(). A backslash may also start a name, but
    // callers test for it themselves.
    static bool startsName(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'-';
    }
    static bool continuesName(QChar c) { return startsName(c) || (c >= u'0' && c <= u'9'); }

    bool name(const QString& what)
    {
        const qsizetype start = m_at;
        while (!atEnd() && (continuesName(peek()) || peek() == u'\\')) {
            if (peek() == u'\\') {
                advance();
                if (atEnd() || peek() == u'\n')
                    return fail(QStringLiteral("a backslash ends %1").arg(what));
                // Decoding has already been done on the whole sheet, so a backslash still standing
                // before a hexadecimal digit is one it left, and the name is refused.
                if (isHexDigit(peek()))
                    return fail(unreadableEscape());
            }
            advance();
        }
        // The empty case comes first because m_text[start] may lie past the end. A leading digit
        // is refused only now, after the whole run is read, so "#1a" is reported as '1a' and not
        // just '1'.
        if (m_at == start || (m_text[start] >= u'0' && m_text[start] <= u'9') ||
            m_text.mid(start, m_at - start) == u"-")
            return fail(QStringLiteral("%1 expected, found %2")
                            .arg(what, m_at == start
                                           ? shown()
                                           : QStringLiteral("'%1'").arg(m_text.mid(start, m_at - start))));
        return true;
    }

    // Expects to stand on the opening quote and ends just past the matching one; the other kind of
    // quote is ordinary text inside.
    bool quoted()
    {
        const QChar quote = peek();
        advance();
        while (!atEnd() && peek() != quote) {
            if (peek() == u'\n')
                return fail(QStringLiteral("a quoted text is not closed on its line"));
            // The character after a backslash is passed unexamined, so an escaped quote does not
            // close the text and an escaped line feed may continue it on the next line. The bound
            // keeps a backslash that ends the sheet from stepping past the end.
            if (peek() == u'\\' && m_at + 1 < m_text.size())
                advance();
            advance();
        }
        if (atEnd())
            return fail(QStringLiteral("a quoted text is not closed"));
        advance();
        return true;
    }

    bool rule()
    {
        for (;;) {
            if (!selector())
                return false;
            if (peek() == u'{')
                break;
            // selector() succeeds only at '{', ',' or the end of the text, so this reports a sheet
            // that stops after a selector.
            if (peek() != u',')
                return fail(QStringLiteral("'{' expected after a selector, found %1").arg(shown()));
            advance();
            if (!skipSpace())
                return false;
        }
        return block();
    }

    bool selector()
    {
        if (!compound())
            return false;
        for (;;) {
            bool spaced = false;
            if (!skipSpace(&spaced))
                return false;
            // Comes before the space is given a meaning: in "A {" it merely precedes the block,
            // while in "A B" it joins two compounds.
            if (atEnd() || peek() == u'{' || peek() == u',')
                return true;
            if (peek() == u'>' || peek() == u'+' || peek() == u'~') {
                advance();
                if (!skipSpace())
                    return false;
            } else if (!spaced) {
                // With neither space nor combinator, two compounds cannot touch: "*A" stops here
                // at 'A', since compound() takes either '*' or a class name, not both.
                return fail(QStringLiteral("unexpected %1 in a selector").arg(shown()));
            }
            if (!compound())
                return false;
        }
    }

    // Takes an optional '*' or class name, then any number of '#', '.', ':', '::' and '[' parts
    // with no space between them. At least one part is needed, so a comma followed directly by '{'
    // is refused.
    bool compound()
    {
        bool parts = false;
        if (peek() == u'*') {
            advance();
            parts = true;
        } else if (startsName(peek()) || peek() == u'\\') {
            if (!name(QStringLiteral("a widget class")))
                return false;
            parts = true;
        }
        for (;;) {
            const QChar c = peek();
            if (c == u'#' || c == u'.') {
                advance();
                if (!name(c == u'#' ? QStringLiteral("an object name") : QStringLiteral("a class name")))
                    return false;
            } else if (c == u':') {
                advance();
                if (peek() == u':') {
                    advance();
                    if (!name(QStringLiteral("a sub-control name")))
                        return false;
                } else {
                    if (peek() == u'!')
                        advance();
                    if (!name(QStringLiteral("a state name")))
                        return false;
                    if (peek() == u'(')
                        return fail(QStringLiteral("states with arguments are not supported"));
                }
            } else if (c == u'[') {
                if (!attribute())
                    return false;
            } else {
                break;
            }
            parts = true;
        }
        if (!parts)
            return fail(QStringLiteral("a selector expected, found %1").arg(shown()));
        return true;
    }

    bool attribute()
    {
        advance();
        if (!skipSpace() || !name(QStringLiteral("a property name")) || !skipSpace())
            return false;
        // Accepts "=", "~=" and "|=". Any other operator falls through to the test for ']', so
        // "[a^=b]" is reported as ']' expected, found '^'.
        if (peek() == u'=' || ((peek() == u'~' || peek() == u'|') && peek(1) == u'=')) {
            if (peek() != u'=')
                advance();
            advance();
            if (!skipSpace())
                return false;
            if (peek() == u'"' || peek() == u'\'') {
                if (!quoted())
                    return false;
            } else if (!name(QStringLiteral("a property value"))) {
                // An unquoted value follows the rules of a name, so [a=1] is refused while [a="1"]
                // passes.
                return false;
            }
            if (!skipSpace())
                return false;
        }
        if (peek() != u']')
            return fail(QStringLiteral("']' expected, found %1").arg(shown()));
        advance();
        return true;
    }

    bool block()
    {
        const int opened = m_line;
        advance();
        for (;;) {
            if (!skipSpace())
                return false;
            if (atEnd()) {
                m_line = opened;
                return fail(QStringLiteral("'{' is not closed"));
            }
            if (peek() == u'}') {
                advance();
                return true;
            }
            // Stray semicolons are passed over, and the last declaration needs none before '}'. An
            // empty block is accepted and still counts as a rule.
            if (peek() == u';') {
                advance();
                continue;
            }
            if (!declaration())
                return false;
            if (peek() != u';' && peek() != u'}')
                return fail(QStringLiteral("';' or '}' expected after a value, found %1").arg(shown()));
        }
    }

    bool declaration()
    {
        const qsizetype start = m_at;
        if (!name(QStringLiteral("a property name")))
            return false;
        const QString property = m_text.mid(start, m_at - start);
        // Qt sets the control's property for any "qproperty-" name, whatever its case.
        const QString read = lexemOf(property);
        if (read.startsWith(QLatin1String("qproperty-"), Qt::CaseInsensitive))
            return fail(QStringLiteral("\"%1\" sets a property of the control; a skin changes the look only")
                            .arg(read));
        if (!skipSpace())
            return false;
        if (peek() != u':')
            return fail(QStringLiteral("':' expected after a property name, found %1").arg(shown()));
        advance();
        return value(property);
    }

    // Ends on the ';' or '}' that closes the declaration and leaves it for block(). Inside
    // parentheses a ';' is part of the value, and a '}' is an error.
    bool value(const QString& property)
    {
        int depth = 0;
        bool content = false;
        for (;;) {
            if (!skipSpace())
                return false;
            if (atEnd())
                return fail(QStringLiteral("a value runs to the end of the file"));
            const QChar c = peek();
            if (depth == 0 && (c == u';' || c == u'}'))
                break;
            if (c == u'}')
                return fail(QStringLiteral("'(' is not closed before '}'"));
            if (c == u'{')
                return fail(QStringLiteral("unexpected %1 in a value").arg(shown()));
            if (c == u'"' || c == u'\'') {
                if (!quoted())
                    return false;
            } else if (startsName(c) || c == u'\\') {
                if (!word())
                    return false;
            } else {
                if (c == u'(')
                    ++depth;
                else if (c == u')' && --depth < 0)
                    return fail(QStringLiteral("')' without a matching '('"));
                advance();
            }
            content = true;
        }
        // Comments and white space do not count as content, so "color: ;" is refused.
        if (!content)
            return fail(QStringLiteral("\"%1\" has no value").arg(property));
        return true;
    }

    // A word in a value; "url(" starts the name of a file.
    bool word()
    {
        const qsizetype start = m_at;
        while (!atEnd() && (continuesName(peek()) || peek() == u'\\')) {
            if (peek() == u'\\') {
                advance();
                if (atEnd() || peek() == u'\n')
                    return fail(QStringLiteral("a backslash ends a value"));
            }
            advance();
        }
        // The '(' must follow at once: "url (" is an ordinary word. For other functions the '(' is
        // left for value() to count, whereas url() consumes its own pair and leaves that depth
        // untouched.
        if (peek() != u'(' ||
            lexemOf(QStringView(m_text).mid(start, m_at - start)).compare(u"url", Qt::CaseInsensitive) != 0)
            return true;
        return url();
    }

    // The file named by url(...), as Qt's parser takes it: the words within the parentheses, from the
    // first that is not white space, each as Qt reads it, then one pair of quotes taken off.
    bool url()
    {
        const int opened = m_line;
        advance();
        while (!atEnd() && peek().isSpace())
            advance();
        QString file;
        int depth = 0;
        for (;;) {
            if (atEnd()) {
                m_line = opened;
                return fail(QStringLiteral("\"url(\" is not closed"));
            }
            const QChar c = peek();
            if (c == u'/' && peek(1) == u'*')
                return fail(QStringLiteral("a comment inside \"url(...)\" is not supported"));
            if (c == u'{' || c == u'}')
                return fail(QStringLiteral("\"url(\" is not closed before %1").arg(shown()));
            const qsizetype start = m_at;
            if (c == u'"' || c == u'\'') {
                if (!quoted())
                    return false;
            } else if (c == u'\\') {
                // The backslash and the character after it form one piece, so an escaped ')' does
                // not end the name.
                advance();
                if (atEnd() || peek() == u'\n')
                    return fail(QStringLiteral("a backslash ends a value"));
                advance();
            } else {
                // In "url(a(1).png)" the inner '(' raises depth to 1; the first ')' finds 1,
                // lowers it to 0 and stays in the name; the second finds 0 and ends it.
                if (c == u')' && depth-- == 0)
                    break;
                if (c == u'(')
                    ++depth;
                advance();
            }
            file += lexemOf(QStringView(m_text).mid(start, m_at - start));
        }
        advance();
        if (file.startsWith(u'"') || file.startsWith(u'\'')) {
            file.remove(0, 1);
            file.chop(1);
        }
        // Names are kept once each, in order of first use.
        if (!m_files.contains(file))
            m_files.append(file);
        return true;
    }

    // A reference, so the string must outlive the Checker; both functions below hold the decoded
    // sheet in a local for this.
    const QString& m_text;
    QStringList m_files;
    qsizetype m_at = 0;
    int m_line = 1;
    std::optional<QString> m_problem;
};

} // namespace

// No value means that the sheet is accepted.
std::optional<QString> problemIn(const QString& sheet)
{
    const QString read = withEscapesDecoded(sheet);
    return Checker(read).run();
}

QStringList filesNamedIn(const QString& sheet)
{
    const QString read = withEscapesDecoded(sheet);
    Checker checker(read);
    // Names gathered before a problem are dropped. An empty list therefore means either a refused
    // sheet or one that names no files; problemIn() tells them apart.
    if (checker.run())
        return {};
    return checker.files();
}

} // namespace SkinSheet
