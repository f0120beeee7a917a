#include "platform/widgets/ResultsBox.h"

#include "platform/core/ResultsTextBuilder.h"
#include "platform/widgets/ResultsBoxAccessible.h"

#include <QAccessible>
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

namespace {

// The margin around the text, as a plain text box's document has.
constexpr qreal margin = 4;
// A scroll bar move of up to this many pages steps the rows from the view; a longer one goes by the
// rows' estimates.
constexpr int steppedPages = 4;

} // namespace

ResultsBox::ResultsBox(QWidget* parent) : QAbstractScrollArea(parent), m_layouts(m_text, margin)
{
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
    m_autoScroll.stop();
    m_selecting = false;
    m_mightDrag = false;
    clearText();
    m_text = std::move(text);
    m_layouts.reset();
    updateScrollBar();
    viewport()->update();
    announceText();
}

void ResultsBox::announceText()
{
    const int removedLength = std::exchange(m_shownLength, m_text.length());
    if (!QAccessible::isActive())
        return;
    // As a text box tells a new text: the old one removed (by its length: the old text is gone, and
    // readers have read it already), the new one inserted, and where the caret is.
    if (removedLength > 0) {
        QAccessibleTextRemoveEvent removed(this, 0, QString(removedLength, QLatin1Char(' ')));
        QAccessible::updateAccessibility(&removed);
    }
    if (m_text.length() > 0) {
        QAccessibleTextInsertEvent inserted(this, 0, m_text.text());
        QAccessible::updateAccessibility(&inserted);
    }
    QAccessibleTextCursorEvent caret(this, m_caret);
    QAccessible::updateAccessibility(&caret);
}

QString ResultsBox::selectedText() const
{
    return displayedText(selectionStart(), selectionEnd());
}

QString ResultsBox::copiedText() const
{
#ifdef Q_OS_WIN
    return m_text.text(selectionStart(), selectionEnd(), u"\r\n");
#else
    return selectedText();
#endif
}

qreal ResultsBox::availableWidth() const
{
    qreal width = viewport()->width();
    if (width <= 0)
        width = qreal(INT_MAX);
    return width - 2 * margin;
}

const ResultsLayout::Piece& ResultsBox::pieceOf(int segment) const
{
    const qreal width = availableWidth();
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
    const QTextLine row = layout.lineForTextPosition(offset - from);
    const bool lastRow = !row.isValid() || row.lineNumber() + 1 >= layout.lineCount();
    *start = row.isValid() ? from + row.textStart() : from;
    *end =
        row.isValid() && !lastRow ? from + row.textStart() + row.textLength() : m_layouts.segmentEnd(segment);
    if (lastRow && m_layouts.endsLine(segment) && !isLastLine(m_layouts.lineOf(segment)))
        ++*end;
}

void ResultsBox::pieceAround(int offset, int* start, int* end) const
{
    const int segment = m_layouts.segmentAt(qBound(0, offset, m_text.length()));
    *start = m_layouts.segmentStart(segment);
    *end = m_layouts.segmentEnd(segment);
    if (m_layouts.endsLine(segment) && !isLastLine(m_layouts.lineOf(segment)))
        ++*end;
}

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
    const qreal spacing = QFontMetricsF(font()).lineSpacing();
    qreal y = topOrigin();
    if (segment >= m_top.segment) {
        for (int at = m_top.segment; at < segment; ++at) {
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
    m_top.row = qMin(m_top.row, rowsOf(m_top.segment) - 1);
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
    top.segment = qBound(0, top.segment, m_layouts.segmentCount() - 1);
    top.row = qBound(0, top.row, rowsOf(top.segment) - 1);
    const bool moved = top.segment != m_top.segment || top.row != m_top.row;
    m_top = top;
    updateScrollBar();
    if (moved)
        viewport()->update();
}

void ResultsBox::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    if (m_settingScrollBar)
        return;
    const int value = verticalScrollBar()->value();
    const Row bottom = bottomRow();
    if (value >= rowIndex(bottom)) {
        scrollTo(bottom);
        return;
    }
    const int change = value - rowIndex(m_top);
    if (std::abs(change) <= steppedPages * visibleRows()) {
        scrollByRows(change);
        return;
    }
    int row = 0;
    const int segment = m_layouts.segmentAtRow(value, &row);
    scrollTo({segment, row});
}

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
    return {segment, row.isValid() ? row.lineNumber() : 0};
}

void ResultsBox::ensureVisible(int offset)
{
    const Row target = rowOf(offset);
    if (before(target, m_top)) {
        scrollTo(target);
        return;
    }
    if (target.segment <= lastVisibleSegment()) {
        const ResultsLayout::Piece& piece = pieceOf(target.segment);
        const qreal bottom = segmentTop(target.segment) + ResultsLayout::rowTop(piece, target.row) +
                             ResultsLayout::rowHeight(piece, target.row);
        if (bottom <= viewport()->height())
            return;
    }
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
    if (!row.isValid())
        return QRect(QPoint(int(margin), int(segmentTop(segment))), QSize(1, fontMetrics().height()));
    const qreal x = row.cursorToX(inPiece);
    return QRectF(x, segmentTop(segment) + row.y(), 1, row.height()).toAlignedRect();
}

int ResultsBox::offsetAt(const QPoint& point) const
{
    qreal y = topOrigin();
    int segment = m_top.segment;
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
    int row = segment == m_top.segment ? m_top.row : 0;
    while (row + 1 < rows &&
           point.y() >= y + ResultsLayout::rowTop(piece, row) + ResultsLayout::rowHeight(piece, row))
        ++row;
    const int inPiece = piece.text.lineAt(row).xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
    return start + qBound(0, inPiece, m_layouts.segmentEnd(segment) - start);
}

void ResultsBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LayoutDirectionChange) {
        m_layouts.setFont(font());
        m_layouts.setWidth(-1);
        m_bottom.reset();
        updateScrollBar();
    }
    viewport()->update();
}

void ResultsBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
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
        if (y + piece.height >= clip.top() && y <= clip.bottom()) {
            QList<QTextLayout::FormatRange> selections;
            if (selectionStart() < start + span && selectionEnd() > start) {
                QTextLayout::FormatRange range;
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
    m_layouts.keepOnly(m_top.segment, lastVisibleSegment());
    // What was laid out may have counted rows that were estimated.
    if (rowIndex(bottomRow()) != rowsBefore)
        updateScrollBar();
}
