// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>

#include <vector>

class ResultsText;

// Collects the results text as UTF-8 and indexes its lines while it grows, so that the text can be
// handed over whole with its index made (ResultsText), without a second pass over the bytes.
//
// Bytes are appended to bytes(); indexAppended() then reads what was appended since its last call,
// while it is still in the cache, and records each line that ended in it: where the line starts in the
// bytes and in the displayed text (UTF-16 units as QString::fromUtf8 gives them, a line end, CR LF or a
// bare CR or LF, counting as one unit). Appending without calling indexAppended() is allowed: take()
// indexes what is left.
class ResultsTextBuilder {
public:
    ResultsTextBuilder();

    // The text so far, to be appended to (never shortened or changed in place).
    QByteArray& bytes() { return m_utf8; }
    // Keeps room for `bytes` bytes of text and `lines` lines of index.
    void reserve(qsizetype bytes, std::size_t lines);

    // Indexes the bytes appended since the last call. Throws std::bad_alloc when memory runs out or the
    // displayed text would pass INT_MAX units (its offsets are ints); the builder is then unchanged
    // but for the bytes.
    void indexAppended();

    // The text and its index; the builder is left empty. Throws as indexAppended() does, and then leaves
    // the builder empty.
    ResultsText take();

    // Indexes `utf8` whole: ResultsTextBuilder with the bytes appended, then take().
    static ResultsText index(QByteArray utf8);

private:
    void scan(bool toTheEnd);
    void clear() noexcept;

    QByteArray m_utf8;
    std::vector<qsizetype> m_lineByte;
    std::vector<int> m_lineStart;
    std::vector<bool> m_lineAscii;
    // How far the bytes are read, and the line being read there.
    qsizetype m_read = 0;
    qsizetype m_lineFrom = 0;
    qint64 m_display = 0;
    qint64 m_units = 0;
    bool m_unread = false;
    bool m_ascii = true;
};
