// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/ResultsBox.h"

#include "platform/core/ResultsTextBuilder.h"
#include "platform/widgets/ResultsBoxAccessible.h"
#include "platform/widgets/ResultsBoxAccessibleEvents.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOption>
#include <QTextLayout>

#include <climits>
#include <cstdlib>
#include <utility>

// Takes in result text, maps offsets to screen rows and paints the visible part. Text passes from
// setResults() through setResultsUtf8() to setResultsText(), which clears caret, selection and
// view place before the scroll bar and accessibility events are brought up to date. Row queries
// and painting get their layouts from pieceOf(), which first applies the current width. m_bottom,
// the cached end-of-scroll place, is dropped when text, font or size changes. Painting may replace
// estimated row counts, so it ends by checking the scroll range.
ResultsBox::ResultsBox(QWidget* parent)
    : QAbstractScrollArea(parent), m_layouts(m_text, margin),
      m_accessibleEvents(new ResultsBoxAccessibleEvents(this))
{
    // Comes before setAccessibleName(), which can already raise an accessibility event; calls from
    // later boxes do nothing.
    ResultsBoxAccessible::install();
    setAccessibleName(QStringLiteral("Results"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    m_layouts.setFont(font());
    clearText();
    updateScrollBar();
}

ResultsBox::~ResultsBox() = default;

// Caret, anchor and m_top are places in the old text, so they go back to the start together with
// it. The scroll bar and the repaint are left to the caller.
void ResultsBox::clearText() noexcept
{
    m_text = ResultsText();
    m_layouts.reset();
    m_bottom.reset();
    m_top = Row();
    m_caret = m_anchor = 0;
    m_wantedX = -1;
}

void ResultsBox::setResults(const QString& text)
{
    setResultsUtf8(text.toUtf8());
}

void ResultsBox::setResultsUtf8(QByteArray utf8)
{
    // The old text goes before the new one is indexed, so the two are never held at once.
    m_accessibleEvents->textGoing(m_text);
    // textGoing() needs the old text, so it is called before this. setResultsText() calls both
    // again, by then on an empty text.
    clearText();
    ResultsText text;
    try {
        text = ResultsTextBuilder::index(std::move(utf8));
    } catch (...) {
        // Out of memory: the old text is gone already, so the box is left empty.
        setResultsText(ResultsText());
        throw;
    }
    setResultsText(std::move(text));
}

void ResultsBox::setResultsText(ResultsText text)
{
    // A drag in progress works with offsets into the old text, so it and its scroll timer end
    // before the swap.
    m_autoScroll.stop();
    m_selecting = false;
    m_mightDrag = false;
    m_accessibleEvents->textGoing(m_text);
    clearText();
    m_text = std::move(text);
    m_layouts.reset();
    updateScrollBar();
    viewport()->update();
    // Told last, when text, caret and scroll bar already agree, because a screen reader may query
    // the box in response.
    m_accessibleEvents->textCame(m_text, m_caret);
}

QString ResultsBox::selectedText() const
{
    return displayedText(selectionStart(), selectionEnd());
}

QString ResultsBox::copiedText() const
{
#ifdef Q_OS_WIN
    // Offsets count a line end as one character, so the copy can be longer than the selection:
    // "ab", a line end and "cd" span 5 offsets but give 6 characters.
    return m_text.text(selectionStart(), selectionEnd(), u"\r\n");
#else
    return selectedText();
#endif
}

qreal ResultsBox::availableWidth() const
{
    // A viewport without a width yet counts as INT_MAX wide, so lines are not wrapped at a
    // negative width. A 400 pixel viewport leaves 392 for text.
    qreal width = viewport()->width();
    if (width <= 0)
        width = qreal(INT_MAX);
    return width - 2 * margin;
}

const ResultsLayout::Piece& ResultsBox::pieceOf(int segment) const
{
    const qreal width = availableWidth();
    // A new width takes effect here, on the next use of a piece. Rows then wrap differently, so
    // the cached bottom goes too.
    if (width != m_layouts.width()) {
        m_layouts.setWidth(width);
        m_bottom.reset();
    }
    return m_layouts.piece(segment);
}

int ResultsBox::topLine() const
{
    return m_layouts.lineOf(m_top.segment);
}

int ResultsBox::rowCount(int line) const
{
    int rows = 0;
    const int first = m_layouts.firstSegment(line);
    // The first segment is always counted, since the one before it ends the previous line. Pieces
    // of 40, 40 and 7 rows give 87.
    for (int segment = first; segment == first || !m_layouts.endsLine(segment - 1); ++segment)
        rows += rowsOf(segment);
    return rows;
}

void ResultsBox::rowAround(int offset, int* start, int* end) const
{
    offset = qBound(0, offset, m_text.length());
    const int segment = m_layouts.segmentAt(offset);
    const int from = m_layouts.segmentStart(segment);
    const QTextLayout& layout = pieceOf(segment).text;
    // The layout counts from the start of its piece, hence the subtraction. If it has no row
    // there, the whole segment is the answer.
    const QTextLine row = layout.lineForTextPosition(offset - from);
    const bool lastRow = !row.isValid() || row.lineNumber() + 1 >= layout.lineCount();
    *start = row.isValid() ? from + row.textStart() : from;
    *end =
        row.isValid() && !lastRow ? from + row.textStart() + row.textLength() : m_layouts.segmentEnd(segment);
    // A line "abc" starting at 10 gives 10 to 14 with its line end, but 10 to 13 when it is the
    // last line.
    if (lastRow && m_layouts.endsLine(segment) && !isLastLine(m_layouts.lineOf(segment)))
        ++*end;
}

void ResultsBox::pieceAround(int offset, int* start, int* end) const
{
    int first = m_layouts.segmentAt(qBound(0, offset, m_text.length()));
    int last = first;
    // The limit of two bounds the range to five pieces even inside an endless word. Stepping back
    // relies on isCutInsideAWord() being false at a line's start.
    for (int more = 0; more < 2 && isCutInsideAWord(m_layouts.segmentStart(first)); ++more)
        --first;
    for (int more = 0; more < 2 && !m_layouts.endsLine(last) && isCutInsideAWord(m_layouts.segmentEnd(last));
         ++more)
        ++last;
    *start = m_layouts.segmentStart(first);
    *end = m_layouts.segmentEnd(last);
    if (m_layouts.endsLine(last) && !isLastLine(m_layouts.lineOf(last)))
        ++*end;
}

void ResultsBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LayoutDirectionChange) {
        m_layouts.setFont(font());
        // Makes the next pieceOf() see a changed width and set the real one again.
        m_layouts.setWidth(-1);
        m_bottom.reset();
        updateScrollBar();
    }
    viewport()->update();
}

void ResultsBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A change of height alone moves the bottom row, and pieceOf() notices only widths.
    m_bottom.reset();
    updateScrollBar();
}

void ResultsBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    const QPalette& colours = palette();
    painter.setPen(colours.text().color());
    QTextCharFormat selected;
    selected.setBackground(colours.brush(QPalette::Highlight));
    selected.setForeground(colours.brush(QPalette::HighlightedText));
    QStyleOption option;
    option.initFrom(this);
    if (style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this))
        selected.setProperty(QTextFormat::FullWidthSelection, true);
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    const bool drawCaret = m_caretOn && hasFocus();
    const int height = viewport()->height();
    const int rowsBefore = verticalScrollBar()->maximum();

    qreal y = topOrigin();
    for (int segment = m_top.segment; segment < m_layouts.segmentCount() && y < height; ++segment) {
        const ResultsLayout::Piece& piece = pieceOf(segment);
        const int start = m_layouts.segmentStart(segment);
        const int end = m_layouts.segmentEnd(segment);
        const bool endsLine = m_layouts.endsLine(segment);
        // The line end is part of the line's selection, drawn past its text.
        const int span = end - start + (endsLine && !isLastLine(m_layouts.lineOf(segment)) ? 1 : 0);
        // Pieces outside the clip are still laid out above, as their heights place the ones below;
        // only the drawing is skipped.
        if (y + piece.height >= clip.top() && y <= clip.bottom()) {
            QList<QTextLayout::FormatRange> selections;
            if (selectionStart() < start + span && selectionEnd() > start) {
                QTextLayout::FormatRange range;
                // Ranges are relative to the piece. For a piece from 100 to 150 with a line end
                // (span 51) and a selection from 120 to 300, start is 20 and length 31.
                range.start = qMax(selectionStart() - start, 0);
                range.length = qMin(selectionEnd() - start, span) - range.start;
                range.format = selected;
                selections.append(range);
            }
            painter.setPen(colours.text().color());
            piece.text.draw(&painter, QPointF(0, y), selections, clip);
            // At a cut between two pieces the caret is drawn in the later one.
            if (drawCaret && m_caret >= start && (m_caret < end || (m_caret == end && endsLine))) {
                painter.setPen(colours.text().color());
                piece.text.drawCursor(&painter, QPointF(0, y), m_caret - start, caretWidth);
            }
        }
        y += piece.height;
    }
    // Drops layouts that have left the view, so scrolling through a long text does not pile them
    // up.
    m_layouts.keepOnly(m_top.segment, lastVisibleSegment());
    // What was laid out may have counted rows that were estimated.
    if (rowIndex(bottomRow()) != rowsBefore)
        updateScrollBar();
}
