// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/ResultsText.h"

#include <algorithm>

namespace {

// Lines at least this long are kept decoded once they are read.
constexpr int longLine = 4096;

} // namespace

int ResultsText::lineAt(int offset) const
{
    if (!m_index)
        return 0;
    const std::vector<int>& starts = m_index->lineStart;
    const auto after = std::upper_bound(starts.cbegin(), starts.cend(), offset);
    return std::max(0, int(after - starts.cbegin()) - 1);
}

void ResultsText::lineBytes(int line, qsizetype* from, qsizetype* to) const
{
    if (!m_index) {
        *from = *to = 0;
        return;
    }
    *from = m_index->lineByte[std::size_t(line)];
    *to = m_utf8.size();
    // The byte before the next line's start is the line end's last. In "ab\r\ncd" the next line
    // starts at 4, so the end moves from 3 to 2, dropping the CR too.
    if (!isLastLine(line)) {
        *to = m_index->lineByte[std::size_t(line) + 1] - 1;
        // A line holds no CR, so a CR before the closing LF is the line end's own.
        if (*to > *from && m_utf8.at(*to) == '\n' && m_utf8.at(*to - 1) == '\r')
            --*to;
    }
}

QString ResultsText::lineText(int line) const
{
    if (line == m_decodedLine)
        return m_decoded;
    qsizetype from = 0;
    qsizetype to = 0;
    lineBytes(line, &from, &to);
    QString text = QString::fromUtf8(m_utf8.constData() + from, to - from);
    // Only the latest long line is kept; reading a short one leaves it in place.
    if (text.size() >= longLine) {
        m_decodedLine = line;
        m_decoded = text;
    }
    return text;
}

QString ResultsText::lineText(int line, int from, int to) const
{
    const int length = lineLength(line);
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    // In an ASCII line characters and bytes match one to one, so only the wanted piece is decoded.
    if (isAsciiLine(line) && line != m_decodedLine) {
        qsizetype byte = 0;
        qsizetype last = 0;
        lineBytes(line, &byte, &last);
        return QString::fromLatin1(m_utf8.constData() + byte + from, to - from);
    }
    if (from == 0 && to == length)
        return lineText(line);
    return lineText(line).mid(from, to - from);
}

QString ResultsText::text(int start, int end, QStringView lineBreak) const
{
    start = std::clamp(start, 0, m_length);
    end = std::clamp(end, start, m_length);
    QString text;
    text.reserve(end - start);
    for (int line = lineAt(start); line < lineCount() && lineStart(line) <= end; ++line) {
        const int from = lineStart(line);
        const int to = lineEnd(line);
        const int inFrom = std::max(start, from) - from;
        const int inTo = std::min(end, to) - from;
        if (inTo > inFrom)
            text += lineText(line, inFrom, inTo);
        // A line end counts as one position, at the line's end offset, and is included only when
        // the range passes it. With "ab" at 0 and "cd" at 3, the range 1 to 4 gives "b", the break
        // and "c".
        if (!isLastLine(line) && start <= to && end > to)
            text += lineBreak;
    }
    return text;
}
