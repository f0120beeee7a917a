// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QFont>
#include <QTextLayout>

#include <memory>
#include <unordered_map>
#include <vector>

class ResultsText;

// The layouts of the results box's text, made when asked for and kept until dropped.
//
// The text is laid out in segments: a line of up to pieceLength units is one segment, a longer one is
// cut into pieces near every pieceLength units, so that no piece is longer than pieceLength + cutSlack
// and laying out any part of any line costs no more than a piece. Segments are numbered through the
// whole text in reading order. Each is wrapped at the width, at word boundaries where it can be and
// anywhere where it cannot, in the direction of its line and aligned to that direction's side, with the
// margin on the left.
//
// The pieces are an inner matter: a long line is cut where one of its rows starts, as the whole line
// laid out at once would wrap it (the last such place up to each multiple of pieceLength, found from
// the piece before), so that its rows, and its words, are those of a short line. Only where no row
// starts within cutSlack units before that place (a row wider than cutSlack characters), before the
// width is known, or in a line of more than 64 pieces (131,072 units: finding its rows would cost more
// than an event may), is it cut after the last blank of those units, never inside a character. The
// cuts are found again when the font or the width changes.
//
// Rows: the rows of a segment laid out are counted; every other segment's are estimated from its length
// and the font's average character, so that the rows of the whole text (for a scroll bar) are known
// without laying it all out. Counts replace estimates as segments are laid out.
//
// Nothing is laid out until asked for. A change of font or width drops every layout; keepOnly() drops
// the ones off screen. The text must outlive the cache, and reset() must be called when it changes.
class ResultsLayout {
public:
    static constexpr int pieceLength = 2048;
    static constexpr int cutSlack = 1024;

    struct Piece {
        QTextLayout text;
        qreal height = 0;
    };

    ResultsLayout(const ResultsText& text, qreal margin);
    ~ResultsLayout();

    // The font and the width that rows are wrapped at; a change drops every layout.
    void setFont(const QFont& font);
    void setWidth(qreal width);
    qreal width() const { return m_width; }
    // The text changed: its segments are found again and every layout dropped.
    void reset();

    int segmentCount() const;
    // The line of a segment, and the first segment of a line.
    int lineOf(int segment) const;
    int firstSegment(int line) const;
    // The segment holding `offset`: at a cut between two pieces, the later one; at a line end, the
    // line's last segment.
    int segmentAt(int offset) const;
    // Where a segment starts and ends in the displayed text (a line's last segment ends before its
    // line end).
    int segmentStart(int segment) const;
    int segmentEnd(int segment) const;
    bool endsLine(int segment) const;
    bool isRightToLeft(int segment) const;

    // The segment laid out (now, when it was not), its rows at y from 0.
    const Piece& piece(int segment) const;
    // Its rows: at least one. Lays it out.
    int rowCount(int segment) const { return qMax(1, piece(segment).text.lineCount()); }
    // The top and height of a row of a laid-out segment; 0 for a row it does not have.
    static qreal rowTop(const Piece& piece, int row);
    static qreal rowHeight(const Piece& piece, int row);

    // The rows before `segment`, counted or estimated; and the segment holding row `row` of the text
    // (the last one past the end), with the row's place in it (estimated where it is not laid out).
    int rowsBefore(int segment) const;
    int segmentAtRow(int row, int* rowInSegment) const;

    // Drops the layouts of the segments outside [first, last].
    void keepOnly(int first, int last);

private:
    struct LongLine;
    const LongLine* longLine(int line) const;
    int pieceCount(int line) const;
    // Where piece `k` of `line` starts, in the line.
    int cut(int line, int k) const;
    // The last place at most `at`, and not more than cutSlack before it, where a row of `line` starts
    // when laid out from `from` (where a row starts); -1 when there is none.
    int rowCut(int line, int from, int at) const;
    // After the last blank of the cutSlack units before `at`, or else `at` (never inside a character).
    int blankCut(int line, int at) const;
    // The rows a segment of `length` units is estimated to take.
    int estimatedRows(int length) const;
    void countRows() const;
    void setRows(int segment, int rows) const;
    void dropLayouts();

    const ResultsText& m_text;
    qreal m_margin;
    QFont m_font;
    qreal m_width = -1;
    qreal m_charWidth = 1;
    // The lines of more than one piece, in order.
    std::vector<LongLine> m_longLines;
    int m_segments = 1;
    mutable std::unordered_map<int, std::unique_ptr<Piece>> m_pieces;
    // Each segment's rows, and a Fenwick tree of them; empty until asked for.
    mutable std::vector<int> m_rows;
    mutable std::vector<int> m_rowTree;
};
