// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/ResultsBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Handles the mouse, the wheel, the focus, the timers and the context menu of the box. A left
// press either starts a selection (m_selecting) or, inside an existing one, waits to see whether a
// drag follows (m_mightDrag); moves act on whichever flag is set, and the release clears it.
// Double clicks select by word and leave behind the time and place by which the next press is
// known as a triple click. While a selecting pointer is above or below the view, a timer runs
// autoScroll(), which uses the last position stored in m_dragAt.
constexpr int autoScrollInterval = 50;

// The tab puts the key in the menu's shortcut column. It is text alone: the key itself is handled
// in keyPressEvent().
QString withAccelerator(const QString& text, QKeySequence::StandardKey key)
{
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return text;
    return text + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
}

// One fitting character is enough: "3.5" and "_" count, ", " does not.
bool isWordPart(QStringView piece)
{
    return std::any_of(piece.begin(), piece.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'_'; });
}

} // namespace

// Gives the word at `offset` or the one ending there, else the stretch between two boundaries. In
// "foo, bar", offset 3 is on the comma and gives "foo"; offset 4 is on the space, has only the
// comma before it, and gives the space.
void ResultsBox::wordAround(int offset, int* start, int* end) const
{
    // Words are looked for in the piece the offset is laid out in: a long line is never read whole.
    const int segment = m_layouts.segmentAt(offset);
    const int pieceStart = m_layouts.segmentStart(segment);
    const QString text = pieceOf(segment).text.text();
    const int inLine = offset - pieceStart;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    auto pieceAt = [&](int at, int* from, int* to) {
        // The position is set anew before each search, because finding a boundary moves the
        // finder. A result of -1 means there is none on that side, and the edge of the piece is
        // used.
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
        // The piece before counts only if it ends exactly at the offset and is a word.
        if (beforeTo == inLine && isWordPart(QStringView(text).mid(beforeFrom, beforeTo - beforeFrom))) {
            from = beforeFrom;
            to = beforeTo;
        }
    }
    *start = pieceStart + from;
    *end = pieceStart + to;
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
    // A running timer would switch the caret on again at its next tick.
    m_blink.stop();
    m_caretOn = false;
    viewport()->update();
}

void ResultsBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_caretOn = !m_caretOn;
        // Only the caret's strip is repainted, two pixels wider on either side.
        viewport()->update(caretRect(m_caret).adjusted(-2, 0, 2, 0));
        return;
    }
    if (event->timerId() == m_autoScroll.timerId()) {
        autoScroll();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void ResultsBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // Qt reports the third click as an ordinary press, so it is told by its time and distance from
    // the double click.
    const bool tripleClick =
        m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
        (at - m_doubleClickPosition).manhattanLength() < QApplication::startDragDistance();
    // Used up by any left press, so a fourth click is a plain one.
    m_sinceDoubleClick.invalidate();
    if (tripleClick) {
        // One result line, its line end included.
        const int line = lineAt(offsetAt(at));
        // The last line has no line end to include. In "ab\ncd" the first line gives 0 to 3, the
        // second 3 to 5.
        const int end = isLastLine(line) ? lineEnd(line) : lineEnd(line) + 1;
        setSelection(lineStart(line), end);
        m_selecting = false;
        return;
    }
    const int offset = offsetAt(at);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // Moving the caret now would drop the selection that may be about to be dragged, so that waits
    // for the release.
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
    // The word first clicked is remembered so that it stays selected whichever way the pointer is
    // dragged.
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
        // Cleared before exec(), which runs until the drop, so that later moves do not start
        // another drag.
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
        // With 10 to 15 double-clicked, dragging to a word at 20 to 25 selects 10 to 25; dragging
        // back to one at 2 to 6 puts the anchor at 15 and the caret at 2.
        if (offset >= m_wordAnchorStart)
            setSelection(m_wordAnchorStart, qMax(end, m_wordAnchorEnd));
        else
            setSelection(m_wordAnchorEnd, start);
    } else {
        setSelection(m_anchor, offset);
    }
    const bool outside = m_dragAt.y() < 0 || m_dragAt.y() >= viewport()->height();
    // A timer already running is left alone, as restarting it on every move would keep putting off
    // its tick.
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
    // With a line spacing of 16, a distance of 1 scrolls one row a tick and a distance of 40
    // scrolls three.
    const int rows = 1 + distance / qMax(1, fontMetrics().lineSpacing());
    scrollByRows(m_dragAt.y() < 0 ? -rows : rows);
    // Looked up after scrolling: the same point now lies over other text, so the selection grows
    // even while the mouse is still.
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
    // The press was on the selection and no drag came of it, so it counts as a plain click and
    // drops the selection.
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
    // Small deltas add up until they make a row. At three lines a notch, deltas of 15 give 45, 90,
    // then 135: one row, with 15 carried over.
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
    // The translation context is Qt's own, so Qt's translations of these entries apply.
    QAction* copyAction = menu->addAction(
        withAccelerator(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QKeySequence::Copy), this,
        &ResultsBox::copy);
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    // Set once, when the menu is made; showMenuAt() makes a new menu each time, so the state fits
    // the selection.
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
    if (event->reason() != QContextMenuEvent::Keyboard) {
        showMenuAt(event->globalPos());
        return;
    }
    // From the keyboard the menu opens at the caret, or at the box's top when the caret is out of view.
    const QRect caret = caretRect(m_caret);
    QPoint at(caret.left(), caret.bottom() + 1);
    if (!viewport()->rect().contains(caret.center()))
        at = QPoint(int(viewport()->width() / 2), 0);
    showMenuAt(viewport()->mapToGlobal(at));
}

void ResultsBox::showMenuAt(const QPoint& global)
{
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
}
