// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class ResultsTextBuilder;

// The results text as the results box holds it, with no display: the exact UTF-8 bytes last given
// (CR LF line ends kept) and an index of its lines.
//
// The text is read as lines: each CR LF, bare CR or bare LF ends one, and the text after the last line
// end is one more line (an empty text is one empty line). Offsets are those of the displayed text, in
// UTF-16 units as QString::fromUtf8 decodes the bytes, in which each line end counts as one character.
// A line is decoded only when it is asked for; the last long line decoded is kept, so that reading a
// long line piece by piece decodes it once.
//
// Made by ResultsTextBuilder (which indexes the bytes as they are appended) or from whole bytes by
// ResultsTextBuilder::index(). Copies share the bytes and the index: a copy costs no more than a pointer.
class ResultsText {
public:
    // The empty text: one empty line. Allocates nothing.
    ResultsText() = default;

    // The exact bytes last given.
    const QByteArray& utf8() const { return m_utf8; }
    // The exact text last given, decoded.
    QString results() const { return QString::fromUtf8(m_utf8); }

    // The displayed length: every line's units and one for each line end.
    int length() const { return m_length; }
    int lineCount() const { return m_index ? int(m_index->lineStart.size()) : 1; }
    bool isLastLine(int line) const { return line + 1 >= lineCount(); }
    // The line holding `offset` (0 before the start, the last line past the end).
    int lineAt(int offset) const;
    // Where `line` starts and ends (before its line end) in the displayed text.
    int lineStart(int line) const { return m_index ? m_index->lineStart[std::size_t(line)] : 0; }
    int lineEnd(int line) const { return isLastLine(line) ? m_length : lineStart(line + 1) - 1; }
    int lineLength(int line) const { return lineEnd(line) - lineStart(line); }
    // True when the line's bytes are all ASCII, so that its offsets are its bytes.
    bool isAsciiLine(int line) const { return !m_index || m_index->lineAscii[std::size_t(line)]; }

    // The line's text without its line end.
    QString lineText(int line) const;
    // Units [from, to) of the line, without decoding the rest of it where the line is ASCII.
    QString lineText(int line, int from, int to) const;
    // The displayed text from `start` to `end` (clamped to the text), each line end `lineBreak`.
    QString text(int start, int end, QStringView lineBreak = u"\n") const;
    QString text() const { return text(0, m_length); }

private:
    friend class ResultsTextBuilder;
    // The bytes of the line, without its line end.
    void lineBytes(int line, qsizetype* from, qsizetype* to) const;

    // One entry per line: where it starts in the bytes and in the displayed text, and whether its bytes
    // are all ASCII.
    struct Index {
        std::vector<qsizetype> lineByte;
        std::vector<int> lineStart;
        std::vector<bool> lineAscii;
    };

    QByteArray m_utf8;
    // None for the empty text.
    std::shared_ptr<const Index> m_index;
    int m_length = 0;
    // The last long line decoded.
    mutable int m_decodedLine = -1;
    mutable QString m_decoded;
};
