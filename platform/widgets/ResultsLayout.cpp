// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/ResultsLayout.h"

#include "platform/core/ResultsText.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// How much of a line's start tells its direction.
constexpr int directionReach = 4096;

// The longest line, in pieces, whose cuts are found from its rows: finding them lays the line out once
// (about half a millisecond a piece), which the first look at a piece near its end then costs.
constexpr int rowAlignedPieces = 64;

} // namespace

// Entries are in order of line and of firstSegment alike, so either can be searched. Once filled,
// cuts has pieces + 1 places, the last being the line's length, so piece k runs from cuts[k] to
// cuts[k + 1].
struct ResultsLayout::LongLine {
    int line = 0;
    int firstSegment = 0;
    int pieces = 0;
    bool rightToLeft = false;
    // Where each piece starts in the line, found when first asked for.
    mutable std::vector<int> cuts;
};

ResultsLayout::ResultsLayout(const ResultsText& text, qreal margin) : m_text(text), m_margin(margin) {}

// Defined here because destroying m_longLines needs the complete LongLine, which the header only
// declares.
ResultsLayout::~ResultsLayout() = default;

void ResultsLayout::dropLayouts()
{
    // Where the pieces are cut depends on the rows, and so on the font and the width.
    for (const LongLine& entry : m_longLines)
        entry.cuts.clear();
    m_pieces.clear();
    m_rows.clear();
    m_rowTree.clear();
}

void ResultsLayout::setFont(const QFont& font)
{
    if (font == m_font && font.resolveMask() == m_font.resolveMask())
        return;
    m_font = font;
    m_charWidth = qMax<qreal>(1, QFontMetricsF(font).averageCharWidth());
    dropLayouts();
}

void ResultsLayout::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    dropLayouts();
}

void ResultsLayout::reset()
{
    dropLayouts();
    m_longLines.clear();
    const int lines = m_text.lineCount();
    int extra = 0;
    for (int line = 0; line < lines; ++line) {
        const int length = m_text.lineLength(line);
        if (length <= pieceLength)
            continue;
        LongLine entry;
        entry.line = line;
        entry.firstSegment = line + extra;
        entry.pieces = (length + pieceLength - 1) / pieceLength;
        // All pieces take this direction, since a later one judged alone could come out the other
        // way.
        entry.rightToLeft = m_text.lineText(line, 0, directionReach).isRightToLeft();
        extra += entry.pieces - 1;
        m_longLines.push_back(std::move(entry));
    }
    m_segments = lines + extra;
}

int ResultsLayout::segmentCount() const
{
    return m_segments;
}

const ResultsLayout::LongLine* ResultsLayout::longLine(int line) const
{
    const auto found = std::lower_bound(m_longLines.cbegin(), m_longLines.cend(), line,
                                        [](const LongLine& entry, int value) { return entry.line < value; });
    return found != m_longLines.cend() && found->line == line ? &*found : nullptr;
}

int ResultsLayout::pieceCount(int line) const
{
    const LongLine* entry = longLine(line);
    return entry ? entry->pieces : 1;
}

int ResultsLayout::firstSegment(int line) const
{
    const auto after = std::lower_bound(m_longLines.cbegin(), m_longLines.cend(), line,
                                        [](const LongLine& entry, int value) { return entry.line < value; });
    if (after == m_longLines.cbegin())
        return line;
    const LongLine& before = *(after - 1);
    return before.firstSegment + before.pieces + (line - before.line - 1);
}

int ResultsLayout::lineOf(int segment) const
{
    const auto after =
        std::upper_bound(m_longLines.cbegin(), m_longLines.cend(), segment,
                         [](int value, const LongLine& entry) { return value < entry.firstSegment; });
    if (after == m_longLines.cbegin())
        return segment;
    const LongLine& before = *(after - 1);
    if (segment < before.firstSegment + before.pieces)
        return before.line;
    return before.line + 1 + (segment - before.firstSegment - before.pieces);
}

int ResultsLayout::blankCut(int line, int at) const
{
    const int from = at - cutSlack;
    const QString near = m_text.lineText(line, from, at + 1);
    // After the last blank before the cut; else not between the halves of a character, nor before a mark
    // that belongs to the character before it.
    for (int i = at; i > from; --i) {
        if (near.at(i - 1 - from).isSpace())
            return i;
    }
    int chosen = at;
    while (chosen > from + 1 && (near.at(chosen - from).isLowSurrogate() || near.at(chosen - from).isMark()))
        --chosen;
    return chosen;
}

int ResultsLayout::rowCut(int line, int from, int at) const
{
    // The rows of the line from `from` (where a row starts) are laid out as far as cutSlack past `at`.
    // A row start there is where the whole line's row starts too, but for the last row's: the text
    // cut off after it could have put that row's first word on the row before.
    const int length = m_text.lineLength(line);
    const int to = std::min(length, at + cutSlack);
    QTextLayout rows(m_text.lineText(line, from, to), m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(longLine(line)->rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    rows.setTextOption(option);
    std::vector<int> starts;
    rows.beginLayout();
    for (QTextLine row = rows.createLine(); row.isValid(); row = rows.createLine()) {
        row.setLineWidth(m_width);
        starts.push_back(from + row.textStart());
    }
    rows.endLayout();
    if (to < length && !starts.empty())
        starts.pop_back();
    int chosen = -1;
    for (const int start : starts) {
        if (start > at)
            break;
        if (start > from && start >= at - cutSlack)
            chosen = start;
    }
    return chosen;
}

int ResultsLayout::cut(int line, int k) const
{
    const LongLine* entry = longLine(line);
    if (!entry)
        return k == 0 ? 0 : m_text.lineLength(line);
    if (entry->cuts.empty()) {
        std::vector<int> cuts(std::size_t(entry->pieces) + 1);
        cuts.back() = m_text.lineLength(line);
        for (int piece = 1; piece < entry->pieces; ++piece) {
            const int at = piece * pieceLength;
            // Where a row of the whole line starts, so that a piece's rows are the line's; at a blank
            // when the rows are not known yet (no width), none starts near enough, or the line is too
            // long to be laid out whole for its cuts within an event.
            const int byRows = m_width > 0 && entry->pieces <= rowAlignedPieces
                                   ? rowCut(line, cuts[std::size_t(piece) - 1], at)
                                   : -1;
            cuts[std::size_t(piece)] = byRows >= 0 ? byRows : blankCut(line, at);
        }
        entry->cuts = std::move(cuts);
    }
    return entry->cuts[std::size_t(k)];
}

int ResultsLayout::segmentAt(int offset) const
{
    const int line = m_text.lineAt(offset);
    const int first = firstSegment(line);
    const int pieces = pieceCount(line);
    if (pieces == 1)
        return first;
    const int inLine = qBound(0, offset - m_text.lineStart(line), m_text.lineLength(line));
    // A cut lies at most 255 units before k * pieceLength and never after it, so the guess is at
    // most one too low: with a cut at 2000, offset 2010 guesses 0 and moves to 1. The qMin covers
    // the end of a line of 4096 units, where the division gives 2 but the last piece is 1.
    int k = qMin(inLine / pieceLength, pieces - 1);
    while (k > 0 && cut(line, k) > inLine)
        --k;
    while (k + 1 < pieces && cut(line, k + 1) <= inLine)
        ++k;
    return first + k;
}

int ResultsLayout::segmentStart(int segment) const
{
    const int line = lineOf(segment);
    return m_text.lineStart(line) + cut(line, segment - firstSegment(line));
}

int ResultsLayout::segmentEnd(int segment) const
{
    const int line = lineOf(segment);
    return m_text.lineStart(line) + cut(line, segment - firstSegment(line) + 1);
}

bool ResultsLayout::endsLine(int segment) const
{
    const int line = lineOf(segment);
    return segment - firstSegment(line) + 1 >= pieceCount(line);
}

bool ResultsLayout::isRightToLeft(int segment) const
{
    const int line = lineOf(segment);
    const LongLine* entry = longLine(line);
    return entry ? entry->rightToLeft : m_text.lineText(line).isRightToLeft();
}

// The reference stays good while other segments are laid out, as the map owns each Piece by
// pointer; keepOnly() or a dropped layout ends it.
const ResultsLayout::Piece& ResultsLayout::piece(int segment) const
{
    const auto found = m_pieces.find(segment);
    if (found != m_pieces.end())
        return *found->second;
    auto layout = std::make_unique<Piece>();
    const int line = lineOf(segment);
    const int start = m_text.lineStart(line);
    const QString text = m_text.lineText(line, segmentStart(segment) - start, segmentEnd(segment) - start);
    const bool rightToLeft = isRightToLeft(segment);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    layout->text.setText(text);
    layout->text.setFont(m_font);
    layout->text.setTextOption(option);
    layout->text.setCacheEnabled(true);
    layout->text.beginLayout();
    qreal height = 0;
    for (QTextLine row = layout->text.createLine(); row.isValid(); row = layout->text.createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(m_width);
        row.setPosition(QPointF(m_margin, height));
        height += row.height();
        // Qt leaves negative leading out of the height, so the next row is moved up to overlap: a
        // leading of -1.5 moves it by 1 pixel.
        if (row.leading() < 0)
            height += qCeil(row.leading());
    }
    layout->text.endLayout();
    layout->height = height;
    if (!m_rows.empty())
        setRows(segment, qMax(1, layout->text.lineCount()));
    return *m_pieces.emplace(segment, std::move(layout)).first->second;
}

qreal ResultsLayout::rowTop(const Piece& piece, int row)
{
    return row < piece.text.lineCount() ? piece.text.lineAt(row).y() : 0;
}

qreal ResultsLayout::rowHeight(const Piece& piece, int row)
{
    return row < piece.text.lineCount() ? piece.text.lineAt(row).height() : 0;
}

// Counted rows stay in m_rows, so the scroll bar's numbers do not fall back to estimates.
void ResultsLayout::keepOnly(int first, int last)
{
    for (auto at = m_pieces.begin(); at != m_pieces.end();) {
        if (at->first < first || at->first > last)
            at = m_pieces.erase(at);
        else
            ++at;
    }
}

// 2048 units of 8 pixels in a width of 800 make 20.48, so 21 rows. An empty line gets 1, and a
// width below one character is taken as one character.
int ResultsLayout::estimatedRows(int length) const
{
    const qreal width = qMax<qreal>(m_width, m_charWidth);
    return qMax(1, int(std::ceil(length * m_charWidth / width)));
}

void ResultsLayout::countRows() const
{
    if (!m_rows.empty())
        return;
    const auto count = std::size_t(m_segments);
    m_rows.resize(count);
    m_rowTree.resize(count);
    // Pieces are about pieceLength long: the estimate needs no cut.
    auto longLine = m_longLines.cbegin();
    std::size_t segment = 0;
    for (int line = 0; line < m_text.lineCount(); ++line) {
        const int length = m_text.lineLength(line);
        if (longLine == m_longLines.cend() || longLine->line != line) {
            m_rows[segment++] = estimatedRows(length);
            continue;
        }
        for (int k = 0; k + 1 < longLine->pieces; ++k)
            m_rows[segment++] = estimatedRows(pieceLength);
        // The last piece takes what is left: 5000 units count as 2048, 2048 and 904.
        m_rows[segment++] = estimatedRows(length - (longLine->pieces - 1) * pieceLength);
        ++longLine;
    }
    for (const auto& [laidOut, piece] : m_pieces)
        m_rows[std::size_t(laidOut)] = qMax(1, piece->text.lineCount());
    // The tree built in one pass: each node adds itself to its parent.
    std::copy(m_rows.cbegin(), m_rows.cend(), m_rowTree.begin());
    // Node i holds the rows of segments i & (i + 1) to i. A parent comes after its children, so
    // each sum is complete when passed on: 4 goes to 5, and 5 to 7.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t parent = i | (i + 1);
        if (parent < count)
            m_rowTree[parent] += m_rowTree[i];
    }
}

// Adds the difference to just the nodes that cover the segment, so the tree must already be built.
void ResultsLayout::setRows(int segment, int rows) const
{
    const int change = rows - m_rows[std::size_t(segment)];
    if (change == 0)
        return;
    m_rows[std::size_t(segment)] = rows;
    for (auto i = std::size_t(segment); i < m_rowTree.size(); i |= i + 1)
        m_rowTree[i] += change;
}

// For segment 6 it adds node 5 (segments 4 and 5) and node 3 (segments 0 to 3).
int ResultsLayout::rowsBefore(int segment) const
{
    countRows();
    int rows = 0;
    for (int i = segment - 1; i >= 0; i = (i & (i + 1)) - 1)
        rows += m_rowTree[std::size_t(i)];
    return rows;
}

int ResultsLayout::segmentAtRow(int row, int* rowInSegment) const
{
    countRows();
    // Down the tree: the last segment whose rows before it are at most `row`.
    const auto count = std::size_t(m_segments);
    std::size_t at = 0; // segments [0, at) are before
    int before = 0;
    std::size_t step = 1;
    while (step * 2 <= count)
        step *= 2;
    // Node next - 1 covers exactly the segments from at to next - 1. With segments of 2, 3 and 1
    // rows, row 4 rejects the first two together (5 rows), accepts the first (2) and ends in
    // segment 1 at row 2.
    for (; step > 0; step /= 2) {
        const std::size_t next = at + step;
        if (next <= count && before + m_rowTree[next - 1] <= row) {
            at = next;
            before += m_rowTree[next - 1];
        }
    }
    if (at >= count) {
        *rowInSegment = m_rows.back() - 1;
        return m_segments - 1;
    }
    *rowInSegment = row - before;
    return int(at);
}
