// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/ResultsBox.h"

#include <QScrollBar>
#include <QTextLayout>

#include <cstdlib>

namespace {

// A scroll bar move of up to this many pages steps the rows from the view; a longer one goes by the
// rows' estimates.
constexpr int steppedPages = 4;

} // namespace

// Gives the y, in viewport coordinates, at which the top segment's first row would stand. With
// m_top at row 3 of a segment and that row 48 down in its piece, the result is -48: rows 0 to 2
// lie above the view and row 3 starts at y 0.
qreal ResultsBox::topOrigin() const
{
    // The view's top row at the top, or the top margin above the text at the very start.
    if (m_top.segment == 0 && m_top.row == 0)
        return margin;
    return -ResultsLayout::rowTop(pieceOf(m_top.segment), m_top.row);
}

qreal ResultsBox::segmentTop(int segment) const
{
    // Segments further than a few screens from the view are not laid out for this: they get a row each.
    const qreal reach = 4.0 * qMax(viewport()->height(), 1);
    // A segment beyond the reach counts as one line of the font, so its y is rough; it only has to
    // come out well off screen.
    const qreal spacing = QFontMetricsF(font()).lineSpacing();
    qreal y = topOrigin();
    if (segment >= m_top.segment) {
        for (int at = m_top.segment; at < segment; ++at) {
            // Tested before the piece at `at` is asked for, so a far target costs the layouts of a
            // few screens at most. The segments from `at` up to the target, not yet added, are the
            // ones estimated.
            if (y > reach)
                return y + (segment - at) * spacing;
            y += pieceOf(at).height;
        }
        return y;
    }
    for (int at = m_top.segment - 1; at >= segment; --at) {
        if (y < -reach)
            return y - (at - segment + 1) * spacing;
        y -= pieceOf(at).height;
    }
    return y;
}

// Adds up piece heights from the top segment until one ends at or below the viewport's bottom
// edge; text that ends sooner gives the last segment.
int ResultsBox::lastVisibleSegment() const
{
    const int height = viewport()->height();
    qreal y = topOrigin();
    int segment = m_top.segment;
    for (; segment + 1 < m_layouts.segmentCount(); ++segment) {
        y += pieceOf(segment).height;
        if (y >= height)
            break;
    }
    return segment;
}

// Counts the rows that fit whole below the top one; a row cut by the bottom edge ends the count.
// The result is at least 1, so a page step is never zero, even when one row is taller than the
// view.
int ResultsBox::visibleRows() const
{
    const int height = viewport()->height();
    int rows = 0;
    qreal y = topOrigin();
    for (int segment = m_top.segment; segment < m_layouts.segmentCount(); ++segment) {
        const ResultsLayout::Piece& piece = pieceOf(segment);
        for (int row = segment == m_top.segment ? m_top.row : 0; row < piece.text.lineCount(); ++row) {
            if (y + ResultsLayout::rowTop(piece, row) + ResultsLayout::rowHeight(piece, row) > height)
                return qMax(1, rows);
            ++rows;
        }
        y += piece.height;
    }
    return qMax(1, rows);
}

// Walks up from `target`, adding row heights until the next one would not fit. In a view 100 high
// with rows of 18 and no margin, five rows take 90 and a sixth would make 108, so the top is four
// rows above the target.
ResultsBox::Row ResultsBox::topShowingAtBottom(Row target, bool withBottomMargin) const
{
    const int height = viewport()->height();
    qreal y = withBottomMargin ? margin : 0;
    Row top = target;
    bool first = true;
    for (int segment = target.segment; segment >= 0; --segment) {
        const ResultsLayout::Piece& piece = pieceOf(segment);
        for (int row = segment == target.segment ? target.row : piece.text.lineCount() - 1; row >= 0; --row) {
            const qreal rowSize = ResultsLayout::rowHeight(piece, row);
            // The target itself is taken whatever its height, so a row taller than the view
            // becomes its own top.
            if (!first && y + rowSize > height)
                return top;
            y += rowSize;
            top = {segment, row};
            first = false;
        }
    }
    return {0, 0};
}

ResultsBox::Row ResultsBox::bottomRow() const
{
    // The kept answer holds only for rows wrapped at the width it was worked out for, so a changed
    // width has it found again.
    if (!m_bottom || availableWidth() != m_layouts.width()) {
        const int last = m_layouts.segmentCount() - 1;
        const Row bottom = topShowingAtBottom({last, rowsOf(last) - 1}, true);
        m_bottom = bottom;
    }
    return *m_bottom;
}

void ResultsBox::updateScrollBar()
{
    const Row bottom = bottomRow();
    if (before(bottom, m_top))
        m_top = bottom;
    // Wrapping again can leave the top segment with fewer rows: a top at row 9 of a segment that
    // now has 4 becomes row 3.
    m_top.row = qMin(m_top.row, rowsOf(m_top.segment) - 1);
    // Setting the range or the value can make the bar call scrollContentsBy(), which must not take
    // these changes for the user's and scroll again.
    m_settingScrollBar = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, rowIndex(bottom));
    bar->setPageStep(visibleRows());
    bar->setValue(rowIndex(m_top));
    m_settingScrollBar = false;
}

void ResultsBox::scrollTo(Row top)
{
    const Row bottom = bottomRow();
    if (before(bottom, top))
        top = bottom;
    // The segment is bounded before the row, since the row's limit is that segment's own row
    // count.
    top.segment = qBound(0, top.segment, m_layouts.segmentCount() - 1);
    top.row = qBound(0, top.row, rowsOf(top.segment) - 1);
    const bool moved = top.segment != m_top.segment || top.row != m_top.row;
    m_top = top;
    // Done even when the top stays put, so that a bar dragged to a value between the two goes back
    // to the row really shown.
    updateScrollBar();
    if (moved)
        viewport()->update();
}

void ResultsBox::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    if (m_settingScrollBar)
        return;
    // The place is read from the bar and the deltas are ignored, because the view moves by whole
    // rows of differing heights.
    const int value = verticalScrollBar()->value();
    const Row bottom = bottomRow();
    // The end of the bar leads to the exact bottom row, whatever the estimates say of the rows
    // between.
    if (value >= rowIndex(bottom)) {
        scrollTo(bottom);
        return;
    }
    const int change = value - rowIndex(m_top);
    // With 30 rows in view, a move of up to 120 rows is stepped through laid-out rows and so lands
    // exactly.
    if (std::abs(change) <= steppedPages * visibleRows()) {
        scrollByRows(change);
        return;
    }
    int row = 0;
    const int segment = m_layouts.segmentAtRow(value, &row);
    scrollTo({segment, row});
}

// Only one of the two loops runs, by the sign of `rows`. A step past a segment's last row goes to
// row 0 of the next, a step back from row 0 to the last row of the one before, and either end of
// the text stops the walk.
ResultsBox::Row ResultsBox::stepRows(Row from, int rows) const
{
    const int last = m_layouts.segmentCount() - 1;
    for (; rows > 0; --rows) {
        if (from.row + 1 < rowsOf(from.segment))
            ++from.row;
        else if (from.segment < last)
            from = {from.segment + 1, 0};
        else
            break;
    }
    for (; rows < 0; ++rows) {
        if (from.row > 0)
            --from.row;
        else if (from.segment > 0)
            from = {from.segment - 1, rowsOf(from.segment - 1) - 1};
        else
            break;
    }
    return from;
}

void ResultsBox::scrollByRows(int rows)
{
    scrollTo(stepRows(m_top, rows));
}

ResultsBox::Row ResultsBox::rowOf(int offset) const
{
    const int segment = m_layouts.segmentAt(offset);
    const QTextLine row = pieceOf(segment).text.lineForTextPosition(offset - m_layouts.segmentStart(segment));
    // A piece without a row for this position counts as row 0.
    return {segment, row.isValid() ? row.lineNumber() : 0};
}

void ResultsBox::ensureVisible(int offset)
{
    const Row target = rowOf(offset);
    if (before(target, m_top)) {
        scrollTo(target);
        return;
    }
    // A segment below the view needs no measuring; one in view may still have the wanted row under
    // the bottom edge.
    if (target.segment <= lastVisibleSegment()) {
        const ResultsLayout::Piece& piece = pieceOf(target.segment);
        const qreal bottom = segmentTop(target.segment) + ResultsLayout::rowTop(piece, target.row) +
                             ResultsLayout::rowHeight(piece, target.row);
        if (bottom <= viewport()->height())
            return;
    }
    // The text's last row is shown with the margin below it, which gives the same top as
    // bottomRow().
    const bool lastRow =
        target.segment + 1 >= m_layouts.segmentCount() && target.row + 1 >= rowsOf(target.segment);
    scrollTo(topShowingAtBottom(target, lastRow));
}

QRect ResultsBox::caretRect(int offset) const
{
    offset = qBound(0, offset, m_text.length());
    const int segment = m_layouts.segmentAt(offset);
    const ResultsLayout::Piece& piece = pieceOf(segment);
    const int inPiece = offset - m_layouts.segmentStart(segment);
    const QTextLine row = piece.text.lineForTextPosition(inPiece);
    // With no row to ask, the caret is one pixel wide and as high as the font, at the left margin.
    if (!row.isValid())
        return QRect(QPoint(int(margin), int(segmentTop(segment))), QSize(1, fontMetrics().height()));
    const qreal x = row.cursorToX(inPiece);
    // Rounded outwards, so that the integer rectangle covers the whole of a caret at a fractional
    // place.
    return QRectF(x, segmentTop(segment) + row.y(), 1, row.height()).toAlignedRect();
}

int ResultsBox::offsetAt(const QPoint& point) const
{
    qreal y = topOrigin();
    int segment = m_top.segment;
    // A point below all the text ends in the last segment, and one above the view in the top one.
    for (; segment + 1 < m_layouts.segmentCount(); ++segment) {
        const qreal height = pieceOf(segment).height;
        if (point.y() < y + height)
            break;
        y += height;
    }
    const ResultsLayout::Piece& piece = pieceOf(segment);
    const int start = m_layouts.segmentStart(segment);
    const int rows = piece.text.lineCount();
    if (rows == 0)
        return start;
    // The search starts at the first row in view, so a point above the viewport never picks a row
    // scrolled out of sight.
    int row = segment == m_top.segment ? m_top.row : 0;
    while (row + 1 < rows &&
           point.y() >= y + ResultsLayout::rowTop(piece, row) + ResultsLayout::rowHeight(piece, row))
        ++row;
    const int inPiece = piece.text.lineAt(row).xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
    return start + qBound(0, inPiece, m_layouts.segmentEnd(segment) - start);
}
