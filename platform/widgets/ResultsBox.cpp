#include "platform/widgets/ResultsBox.h"

#include "platform/core/ResultsTextBuilder.h"
#include "platform/widgets/ResultsBoxAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOption>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>
#include <QtAlgorithms>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

// The margin around the text, as a plain text box's document has.
constexpr qreal margin = 4;
constexpr int autoScrollInterval = 50;

QString withAccelerator(const QString& text, QKeySequence::StandardKey key)
{
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return text;
    return text + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
}

bool isWordPart(QStringView piece)
{
    return std::any_of(piece.begin(), piece.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'_'; });
}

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
    m_layouts.clear();
    m_bottom.reset();
    m_topLine = m_topRow = 0;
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
    updateScrollBar();
    viewport()->update();
    if (QAccessible::isActive()) {
        // Readers ask for the text when they need it: tell them it changed, not what it is.
        QAccessibleEvent changed(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&changed);
        QAccessibleTextCursorEvent caret(this, m_caret);
        QAccessible::updateAccessibility(&caret);
    }
}

QString ResultsBox::selectedText() const
{
    return displayedText(selectionStart(), selectionEnd());
}

qreal ResultsBox::availableWidth() const
{
    qreal width = viewport()->width();
    if (width <= 0)
        width = qreal(INT_MAX);
    return width - 2 * margin;
}

const ResultsLayout::Line& ResultsBox::layoutOf(int line) const
{
    const qreal width = availableWidth();
    if (width != m_layouts.width()) {
        m_layouts.setWidth(width);
        m_bottom.reset();
    }
    return m_layouts.line(line);
}

int ResultsBox::rowCount(int line) const
{
    return qMax(1, layoutOf(line).text.lineCount());
}

qreal ResultsBox::topOrigin() const
{
    // The view's top row at the top, or the top margin above the text at the very start.
    if (m_topLine == 0 && m_topRow == 0)
        return margin;
    return -ResultsLayout::rowTop(layoutOf(m_topLine), m_topRow);
}

qreal ResultsBox::lineTop(int line) const
{
    // Lines further than a few screens from the view are not laid out for this: they get a row each.
    const qreal reach = 4.0 * qMax(viewport()->height(), 1);
    const qreal spacing = QFontMetricsF(font()).lineSpacing();
    qreal y = topOrigin();
    if (line >= m_topLine) {
        for (int at = m_topLine; at < line; ++at) {
            if (y > reach)
                return y + (line - at) * spacing;
            y += layoutOf(at).height;
        }
        return y;
    }
    for (int at = m_topLine - 1; at >= line; --at) {
        if (y < -reach)
            return y - (at - line + 1) * spacing;
        y -= layoutOf(at).height;
    }
    return y;
}

int ResultsBox::lastVisibleLine() const
{
    const int height = viewport()->height();
    qreal y = topOrigin();
    int line = m_topLine;
    for (; line + 1 < lineCount(); ++line) {
        y += layoutOf(line).height;
        if (y >= height)
            break;
    }
    return line;
}

int ResultsBox::visibleRows() const
{
    const int height = viewport()->height();
    int rows = 0;
    qreal y = topOrigin();
    for (int line = m_topLine; line < lineCount(); ++line) {
        const ResultsLayout::Line& layout = layoutOf(line);
        for (int row = line == m_topLine ? m_topRow : 0; row < layout.text.lineCount(); ++row) {
            if (y + ResultsLayout::rowTop(layout, row) + ResultsLayout::rowHeight(layout, row) > height)
                return qMax(1, rows);
            ++rows;
        }
        y += layout.height;
    }
    return qMax(1, rows);
}

ResultsBox::Row ResultsBox::topShowingAtBottom(Row target, bool withBottomMargin) const
{
    const int height = viewport()->height();
    qreal y = withBottomMargin ? margin : 0;
    Row top = target;
    bool first = true;
    for (int line = target.line; line >= 0; --line) {
        const ResultsLayout::Line& layout = layoutOf(line);
        for (int row = line == target.line ? target.row : layout.text.lineCount() - 1; row >= 0; --row) {
            const qreal rowSize = ResultsLayout::rowHeight(layout, row);
            if (!first && y + rowSize > height)
                return top;
            y += rowSize;
            top = {line, row};
            first = false;
        }
    }
    return {0, 0};
}

ResultsBox::Row ResultsBox::bottomRow() const
{
    if (!m_bottom || availableWidth() != m_layouts.width()) {
        const int last = lineCount() - 1;
        const Row bottom = topShowingAtBottom({last, rowCount(last) - 1}, true);
        m_bottom = bottom;
    }
    return *m_bottom;
}

void ResultsBox::updateScrollBar()
{
    const Row bottom = bottomRow();
    if (before(bottom, {m_topLine, m_topRow})) {
        m_topLine = bottom.line;
        m_topRow = bottom.row;
    }
    m_topRow = qMin(m_topRow, rowCount(m_topLine) - 1);
    m_settingScrollBar = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, bottom.line);
    bar->setPageStep(qMax(1, lineCount() - bottom.line));
    bar->setValue(m_topLine);
    m_settingScrollBar = false;
}

void ResultsBox::scrollTo(Row top)
{
    const Row bottom = bottomRow();
    if (before(bottom, top))
        top = bottom;
    top.line = qBound(0, top.line, lineCount() - 1);
    top.row = qBound(0, top.row, rowCount(top.line) - 1);
    if (top.line == m_topLine && top.row == m_topRow)
        return;
    m_topLine = top.line;
    m_topRow = top.row;
    m_settingScrollBar = true;
    verticalScrollBar()->setValue(m_topLine);
    m_settingScrollBar = false;
    viewport()->update();
}

void ResultsBox::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    if (m_settingScrollBar)
        return;
    const int value = verticalScrollBar()->value();
    const Row bottom = bottomRow();
    scrollTo(value >= bottom.line ? bottom : Row{value, 0});
    viewport()->update();
}

ResultsBox::Row ResultsBox::stepRows(Row from, int rows) const
{
    for (; rows > 0; --rows) {
        if (from.row + 1 < rowCount(from.line))
            ++from.row;
        else if (from.line + 1 < lineCount())
            from = {from.line + 1, 0};
        else
            break;
    }
    for (; rows < 0; ++rows) {
        if (from.row > 0)
            --from.row;
        else if (from.line > 0)
            from = {from.line - 1, rowCount(from.line - 1) - 1};
        else
            break;
    }
    return from;
}

void ResultsBox::scrollByRows(int rows)
{
    scrollTo(stepRows({m_topLine, m_topRow}, rows));
}

ResultsBox::Row ResultsBox::rowOf(int offset) const
{
    const int line = lineAt(offset);
    const QTextLine row = layoutOf(line).text.lineForTextPosition(offset - lineStart(line));
    return {line, row.isValid() ? row.lineNumber() : 0};
}

void ResultsBox::ensureVisible(int offset)
{
    const Row target = rowOf(offset);
    if (before(target, {m_topLine, m_topRow})) {
        scrollTo(target);
        return;
    }
    if (target.line <= lastVisibleLine()) {
        const ResultsLayout::Line& layout = layoutOf(target.line);
        const qreal bottom = lineTop(target.line) + ResultsLayout::rowTop(layout, target.row) +
                             ResultsLayout::rowHeight(layout, target.row);
        if (bottom <= viewport()->height())
            return;
    }
    const bool lastRow = isLastLine(target.line) && target.row + 1 >= rowCount(target.line);
    scrollTo(topShowingAtBottom(target, lastRow));
}

QRect ResultsBox::caretRect(int offset) const
{
    offset = qBound(0, offset, m_text.length());
    const int line = lineAt(offset);
    const ResultsLayout::Line& layout = layoutOf(line);
    const int inLine = offset - lineStart(line);
    const QTextLine row = layout.text.lineForTextPosition(inLine);
    if (!row.isValid())
        return QRect(QPoint(int(margin), int(lineTop(line))), QSize(1, fontMetrics().height()));
    const qreal x = row.cursorToX(inLine);
    return QRectF(x, lineTop(line) + row.y(), 1, row.height()).toAlignedRect();
}

int ResultsBox::offsetAt(const QPoint& point) const
{
    qreal y = topOrigin();
    int line = m_topLine;
    for (; line + 1 < lineCount(); ++line) {
        const qreal height = layoutOf(line).height;
        if (point.y() < y + height)
            break;
        y += height;
    }
    const ResultsLayout::Line& layout = layoutOf(line);
    const int rows = layout.text.lineCount();
    if (rows == 0)
        return lineStart(line);
    int row = line == m_topLine ? m_topRow : 0;
    while (row + 1 < rows &&
           point.y() >= y + ResultsLayout::rowTop(layout, row) + ResultsLayout::rowHeight(layout, row))
        ++row;
    const int inLine = layout.text.lineAt(row).xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
    return lineStart(line) + qBound(0, inLine, lineEnd(line) - lineStart(line));
}

void ResultsBox::setSelection(int anchor, int caret)
{
    const int oldAnchor = m_anchor;
    const int oldCaret = m_caret;
    m_anchor = qBound(0, anchor, m_text.length());
    m_caret = qBound(0, caret, m_text.length());
    m_wantedX = -1;
    selectionChanged(oldAnchor, oldCaret);
}

void ResultsBox::selectAll()
{
    setSelection(0, m_text.length());
}

void ResultsBox::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Clipboard);
}

void ResultsBox::copyToSelectionClipboard() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ResultsBox::selectionChanged(int oldAnchor, int oldCaret)
{
    if (oldAnchor == m_anchor && oldCaret == m_caret)
        return;
    showCaret();
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    const bool hadSelection = oldAnchor != oldCaret;
    if (hadSelection || hasSelection()) {
        QAccessibleTextSelectionEvent selection(this, m_anchor, m_caret);
        QAccessible::updateAccessibility(&selection);
    }
    if (oldCaret != m_caret) {
        QAccessibleTextCursorEvent caret(this, m_caret);
        QAccessible::updateAccessibility(&caret);
    }
}

void ResultsBox::moveCaret(int offset, bool extend, bool keepX)
{
    const qreal wantedX = m_wantedX;
    setSelection(extend ? m_anchor : offset, offset);
    if (keepX)
        m_wantedX = wantedX;
    ensureVisible(m_caret);
}

void ResultsBox::showCaret()
{
    m_caretOn = hasFocus();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_caretOn && flash >= 2)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

int ResultsBox::horizontalStep(int offset, bool right) const
{
    const int line = lineAt(offset);
    const ResultsLayout::Line& layout = layoutOf(line);
    const int inLine = offset - lineStart(line);
    const bool rightToLeft = layout.text.textOption().textDirection() == Qt::RightToLeft;
    const int moved =
        right ? layout.text.rightCursorPosition(inLine) : layout.text.leftCursorPosition(inLine);
    if (moved != inLine)
        return lineStart(line) + moved;
    // Past the line's edge: on to the line after or the one before, in reading order.
    const bool forward = right != rightToLeft;
    if (forward)
        return isLastLine(line) ? offset : lineStart(line + 1);
    return line == 0 ? offset : lineEnd(line - 1);
}

int ResultsBox::wordStep(int offset, bool next) const
{
    const int line = lineAt(offset);
    const int inLine = offset - lineStart(line);
    const int length = lineEnd(line) - lineStart(line);
    if (next && inLine >= length)
        return isLastLine(line) ? offset : lineStart(line + 1);
    if (!next && inLine == 0)
        return line == 0 ? offset : lineEnd(line - 1);
    const QTextLayout& layout = layoutOf(line).text;
    const int moved = next ? layout.nextCursorPosition(inLine, QTextLayout::SkipWords)
                           : layout.previousCursorPosition(inLine, QTextLayout::SkipWords);
    return lineStart(line) + moved;
}

int ResultsBox::rowEdge(int offset, bool end) const
{
    const int line = lineAt(offset);
    const ResultsLayout::Line& layout = layoutOf(line);
    const QTextLine row = layout.text.lineForTextPosition(offset - lineStart(line));
    if (!row.isValid())
        return offset;
    if (!end)
        return lineStart(line) + row.textStart();
    int at = row.textStart() + row.textLength();
    // A wrapped row ends before the space it was broken at.
    if (row.lineNumber() + 1 < layout.text.lineCount() && at > row.textStart() &&
        layout.text.text().at(at - 1).isSpace())
        --at;
    return lineStart(line) + at;
}

int ResultsBox::moveVertically(int offset, int rows)
{
    const Row from = rowOf(offset);
    const int line = from.line;
    if (m_wantedX < 0) {
        const QTextLine row = layoutOf(line).text.lineAt(from.row);
        m_wantedX = row.cursorToX(offset - lineStart(line));
    }
    const Row to = stepRows(from, rows);
    if (to.line == from.line && to.row == from.row)
        return offset;
    const QTextLine row = layoutOf(to.line).text.lineAt(to.row);
    const int inLine = row.xToCursor(m_wantedX, QTextLine::CursorBetweenCharacters);
    return lineStart(to.line) + qBound(0, inLine, lineEnd(to.line) - lineStart(to.line));
}

void ResultsBox::wordAround(int offset, int* start, int* end) const
{
    const int line = lineAt(offset);
    const QString text = m_text.lineText(line);
    const int inLine = offset - lineStart(line);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    auto pieceAt = [&](int at, int* from, int* to) {
        finder.setPosition(at);
        *to = int(finder.toNextBoundary());
        finder.setPosition(at);
        *from = finder.isAtBoundary() ? at : int(finder.toPreviousBoundary());
        if (*to < 0)
            *to = int(text.size());
        if (*from < 0)
            *from = 0;
    };
    int from = inLine;
    int to = inLine;
    if (inLine < text.size())
        pieceAt(inLine, &from, &to);
    // Just after a word, or on what follows it but is no word: the word before.
    if (inLine > 0 && (inLine >= text.size() || !isWordPart(QStringView(text).mid(from, to - from)))) {
        int beforeFrom = 0;
        int beforeTo = 0;
        pieceAt(inLine - 1, &beforeFrom, &beforeTo);
        if (beforeTo == inLine && isWordPart(QStringView(text).mid(beforeFrom, beforeTo - beforeFrom))) {
            from = beforeFrom;
            to = beforeTo;
        }
    }
    *start = lineStart(line) + from;
    *end = lineStart(line) + to;
}

bool ResultsBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The box's own keys win over the window's shortcuts while it has the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        static const QKeySequence::StandardKey own[] = {
            QKeySequence::Copy,
            QKeySequence::SelectAll,
            QKeySequence::MoveToNextChar,
            QKeySequence::MoveToPreviousChar,
            QKeySequence::MoveToNextWord,
            QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToNextLine,
            QKeySequence::MoveToPreviousLine,
            QKeySequence::MoveToStartOfLine,
            QKeySequence::MoveToEndOfLine,
            QKeySequence::MoveToStartOfDocument,
            QKeySequence::MoveToEndOfDocument,
            QKeySequence::MoveToNextPage,
            QKeySequence::MoveToPreviousPage,
            QKeySequence::SelectNextChar,
            QKeySequence::SelectPreviousChar,
            QKeySequence::SelectNextWord,
            QKeySequence::SelectPreviousWord,
            QKeySequence::SelectNextLine,
            QKeySequence::SelectPreviousLine,
            QKeySequence::SelectStartOfLine,
            QKeySequence::SelectEndOfLine,
            QKeySequence::SelectStartOfDocument,
            QKeySequence::SelectEndOfDocument,
            QKeySequence::SelectNextPage,
            QKeySequence::SelectPreviousPage,
        };
        if (std::any_of(std::begin(own), std::end(own), [key](auto k) { return key->matches(k); })) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ResultsBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LayoutDirectionChange) {
        m_layouts.setFont(font());
        m_layouts.clear();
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

void ResultsBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    showCaret();
    viewport()->update();
}

void ResultsBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    m_caretOn = false;
    viewport()->update();
}

void ResultsBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_caretOn = !m_caretOn;
        viewport()->update(caretRect(m_caret).adjusted(-2, 0, 2, 0));
        return;
    }
    if (event->timerId() == m_autoScroll.timerId()) {
        autoScroll();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void ResultsBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::ShiftModifier)) {
        // As a read-only text box does, the space bar turns a page.
        const int rows = visibleRows();
        scrollByRows(event->modifiers() & Qt::ShiftModifier ? -rows : rows);
        return;
    }
    enum Move { Left, Right, WordBack, WordOn, Up, Down, RowStart, RowEnd, Start, End, PageUp, PageDown };
    struct Key {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Move what;
    };
    static const Key keys[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Left},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Right},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, WordBack},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, WordOn},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Down},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, RowStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, RowEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Start},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, End},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, PageDown},
    };
    for (const Key& key : keys) {
        const bool extend = event->matches(key.select);
        if (!extend && !event->matches(key.move))
            continue;
        switch (key.what) {
        case Left:
        case Right:
            moveCaret(horizontalStep(m_caret, key.what == Right), extend);
            break;
        case WordBack:
        case WordOn:
            moveCaret(wordStep(m_caret, key.what == WordOn), extend);
            break;
        case Up:
        case Down:
            moveCaret(moveVertically(m_caret, key.what == Down ? 1 : -1), extend, true);
            break;
        case RowStart:
        case RowEnd:
            moveCaret(rowEdge(m_caret, key.what == RowEnd), extend);
            break;
        case Start:
            moveCaret(0, extend);
            break;
        case End:
            moveCaret(m_text.length(), extend);
            break;
        case PageUp:
        case PageDown: {
            // The view turns a page and the caret keeps its place on the screen.
            const int rows = key.what == PageDown ? visibleRows() : -visibleRows();
            ensureVisible(m_caret);
            const int moved = moveVertically(m_caret, rows);
            scrollByRows(rows);
            moveCaret(moved == m_caret ? (rows > 0 ? m_text.length() : 0) : moved, extend, true);
            break;
        }
        }
        return;
    }
    // Up and Down with other modifiers turn the view a row, as a scroll area's keys do.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        scrollByRows(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    // It is read only: everything else is the window's.
    event->ignore();
}

void ResultsBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    const bool tripleClick =
        m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
        (at - m_doubleClickPosition).manhattanLength() < QApplication::startDragDistance();
    m_sinceDoubleClick.invalidate();
    if (tripleClick) {
        // One result line, its line end included.
        const int line = lineAt(offsetAt(at));
        const int end = isLastLine(line) ? lineEnd(line) : lineEnd(line) + 1;
        setSelection(lineStart(line), end);
        m_selecting = false;
        return;
    }
    const int offset = offsetAt(at);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if (!extend && hasSelection() && offset >= selectionStart() && offset < selectionEnd()) {
        m_mightDrag = true;
        m_pressAt = at;
        return;
    }
    moveCaret(offset, extend);
    m_selecting = true;
    m_selectingWords = false;
    m_dragAt = at;
}

void ResultsBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    int start = 0;
    int end = 0;
    wordAround(offsetAt(at), &start, &end);
    setSelection(start, end);
    m_wordAnchorStart = start;
    m_wordAnchorEnd = end;
    m_selecting = true;
    m_selectingWords = true;
    m_sinceDoubleClick.start();
    m_doubleClickPosition = at;
}

void ResultsBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mightDrag && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_mightDrag = false;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setText(selectedText());
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        return;
    }
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragAt = event->position().toPoint();
    const int offset = offsetAt(m_dragAt);
    if (m_selectingWords) {
        int start = 0;
        int end = 0;
        wordAround(offset, &start, &end);
        if (offset >= m_wordAnchorStart)
            setSelection(m_wordAnchorStart, qMax(end, m_wordAnchorEnd));
        else
            setSelection(m_wordAnchorEnd, start);
    } else {
        setSelection(m_anchor, offset);
    }
    const bool outside = m_dragAt.y() < 0 || m_dragAt.y() >= viewport()->height();
    if (outside && !m_autoScroll.isActive())
        m_autoScroll.start(autoScrollInterval, this);
    else if (!outside)
        m_autoScroll.stop();
}

void ResultsBox::autoScroll()
{
    const int height = viewport()->height();
    if (!m_selecting || (m_dragAt.y() >= 0 && m_dragAt.y() < height)) {
        m_autoScroll.stop();
        return;
    }
    // Faster the further the pointer is from the box.
    const int distance = m_dragAt.y() < 0 ? -m_dragAt.y() : m_dragAt.y() - height + 1;
    const int rows = 1 + distance / qMax(1, fontMetrics().lineSpacing());
    scrollByRows(m_dragAt.y() < 0 ? -rows : rows);
    setSelection(m_anchor, offsetAt(m_dragAt));
}

void ResultsBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_autoScroll.stop();
    m_selecting = false;
    if (m_mightDrag) {
        m_mightDrag = false;
        moveCaret(offsetAt(event->position().toPoint()), false);
        return;
    }
    copyToSelectionClipboard();
}

void ResultsBox::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // As a read-only text box does, the control key and the wheel zoom.
        const qreal points = font().pointSizeF() + event->angleDelta().y() / 120.0;
        if (points > 0) {
            QFont zoomed = font();
            zoomed.setPointSizeF(points);
            setFont(zoomed);
        }
        event->accept();
        return;
    }
    m_wheelRemainder += event->angleDelta().y() * QApplication::wheelScrollLines();
    const int rows = m_wheelRemainder / 120;
    m_wheelRemainder -= rows * 120;
    if (rows != 0)
        scrollByRows(-rows);
    event->accept();
}

QMenu* ResultsBox::createStandardContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copyAction = menu->addAction(
        withAccelerator(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QKeySequence::Copy), this,
        &ResultsBox::copy);
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    copyAction->setEnabled(hasSelection());
    menu->addSeparator();
    QAction* all =
        menu->addAction(withAccelerator(QCoreApplication::translate("QWidgetTextControl", "Select All"),
                                        QKeySequence::SelectAll),
                        this, &ResultsBox::selectAll);
    all->setObjectName(QStringLiteral("select-all"));
    all->setIcon(QIcon::fromTheme(QStringLiteral("edit-select-all")));
    all->setEnabled(m_text.length() > 0);
    return menu;
}

void ResultsBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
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

    qreal y = topOrigin();
    for (int line = m_topLine; line < lineCount() && y < height; ++line) {
        const ResultsLayout::Line& layout = layoutOf(line);
        const int start = lineStart(line);
        // The line end is part of the line's selection, drawn past its text.
        const int span = lineEnd(line) - start + (isLastLine(line) ? 0 : 1);
        if (y + layout.height >= clip.top() && y <= clip.bottom()) {
            QList<QTextLayout::FormatRange> selections;
            if (selectionStart() < start + span && selectionEnd() > start) {
                QTextLayout::FormatRange range;
                range.start = qMax(selectionStart() - start, 0);
                range.length = qMin(selectionEnd() - start, span) - range.start;
                range.format = selected;
                selections.append(range);
            }
            painter.setPen(colours.text().color());
            layout.text.draw(&painter, QPointF(0, y), selections, clip);
            if (drawCaret && m_caret >= start && m_caret <= lineEnd(line)) {
                painter.setPen(colours.text().color());
                layout.text.drawCursor(&painter, QPointF(0, y), m_caret - start, caretWidth);
            }
        }
        y += layout.height;
    }
    m_layouts.keepOnly(m_topLine, lastVisibleLine());
}
