// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/ResultsBox.h"

#include "platform/widgets/ResultsSelectionData.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

// Turns key presses into caret moves, selections, copies and page turns. event() claims the box's
// own keys before the window's shortcuts see them, and keyPressEvent() then picks a step method,
// which works out the new offset and leaves the selection alone. moveCaret() applies that offset
// through setSelection(), which clamps it and hands the old values to selectionChanged() for the
// repaint and the screen reader events. m_wantedX is the column that vertical moves aim for, -1
// when there is none, so moveVertically() has to run before moveCaret() to have its column kept.
void ResultsBox::setSelection(int anchor, int caret)
{
    const int oldAnchor = m_anchor;
    const int oldCaret = m_caret;
    // Both ends are held within the text: with 10 characters, (-3, 50) becomes (0, 10).
    m_anchor = qBound(0, anchor, m_text.length());
    m_caret = qBound(0, caret, m_text.length());
    // A new selection forgets the column for Up and Down; moveCaret() puts it back when the move
    // was itself vertical.
    m_wantedX = -1;
    selectionChanged(oldAnchor, oldCaret);
}

// The caret ends up at the end of the text, but the view stays where it is, since setSelection()
// does not scroll.
void ResultsBox::selectAll()
{
    setSelection(0, m_text.length());
    copyToSelectionClipboard();
}

// With nothing selected the clipboard keeps what it had.
void ResultsBox::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(copiedText(), QClipboard::Clipboard);
}

// Hands over the text object and the two offsets rather than a finished string. The clipboard
// takes ownership of the data object, so it is created only once a selection and a platform with a
// primary selection are certain.
void ResultsBox::copyToSelectionClipboard() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(new ResultsSelectionData(m_text, selectionStart(), selectionEnd()),
                               QClipboard::Selection);
}

// Expects m_anchor and m_caret to hold the new values already; the old ones are passed in to find
// out what has to be told.
void ResultsBox::selectionChanged(int oldAnchor, int oldCaret)
{
    if (oldAnchor == m_anchor && oldCaret == m_caret)
        return;
    showCaret();
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    // Losing a selection is told as well. Going from anchor 2, caret 5 to both at 5 sends a
    // selection event with 5 and 5, and no caret event, as the caret did not move.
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

// Without `extend` the anchor goes along with the caret, which drops the selection; with it the
// anchor stays put.
void ResultsBox::moveCaret(int offset, bool extend, bool keepX)
{
    // Saved first because setSelection() resets it to -1.
    const qreal wantedX = m_wantedX;
    setSelection(extend ? m_anchor : offset, offset);
    if (keepX)
        m_wantedX = wantedX;
    // Done even if the offset did not change, so a key pressed at the end of the text still brings
    // the caret back into view.
    ensureVisible(m_caret);
    // A selection made with the keys is the primary selection too, as one made with the mouse is.
    if (extend)
        copyToSelectionClipboard();
}

// Starting the timer again on each change keeps the caret lit for a full half period after a move,
// so it does not vanish while it travels.
void ResultsBox::showCaret()
{
    m_caretOn = hasFocus();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one whole on and off cycle: 1000 ms toggles the caret every 500 ms. A
    // time of 0 means no blinking, and the caret then stays on.
    if (m_caretOn && flash >= 2)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

// One step in the visual direction of the arrow key. The layout of the piece does it while it can;
// a result equal to the start position means that the edge of the piece was reached.
int ResultsBox::horizontalStep(int offset, bool right) const
{
    const int segment = m_layouts.segmentAt(offset);
    const QTextLayout& layout = pieceOf(segment).text;
    const int start = m_layouts.segmentStart(segment);
    const int inPiece = offset - start;
    const bool rightToLeft = m_layouts.isRightToLeft(segment);
    const int moved = right ? layout.rightCursorPosition(inPiece) : layout.leftCursorPosition(inPiece);
    // In right-to-left text the left arrow goes forward: `right` is false and `rightToLeft` true,
    // so `forward` is true.
    if (moved != inPiece)
        return start + moved;
    // Past the piece's edge: on to the piece or line after or the one before, in reading order.
    const bool forward = right != rightToLeft;
    const int line = m_layouts.lineOf(segment);
    if (forward) {
        if (!m_layouts.endsLine(segment))
            return m_layouts.segmentEnd(segment);
        // A line end is crossed in one step. In "ab\ncd", Right at 2 gives 3, the start of the
        // second line, and Left at 3 gives 2.
        return isLastLine(line) ? offset : lineStart(line + 1);
    }
    // The end of the piece before is the same offset as the start of this one, so the step has to
    // go one cursor position further back or the caret would stand still.
    if (segment > 0 && m_layouts.lineOf(segment - 1) == line) {
        const QTextLayout& before = pieceOf(segment - 1).text;
        return m_layouts.segmentStart(segment - 1) + before.previousCursorPosition(int(before.text().size()));
    }
    return line == 0 ? offset : lineEnd(line - 1);
}

namespace {

// How far either side of a place a word boundary is looked for: enough for the rules of every script.
constexpr int boundaryReach = 32;

} // namespace

// True when `offset` is where two pieces of one line meet and no word boundary lies there. The
// start of a line never counts, since the piece before it belongs to another line.
bool ResultsBox::isCutInsideAWord(int offset) const
{
    const int segment = m_layouts.segmentAt(offset);
    if (segment == 0 || m_layouts.segmentStart(segment) != offset ||
        m_layouts.lineOf(segment - 1) != m_layouts.lineOf(segment))
        return false;
    // Only a short stretch around the place is read, however long the line is. Offset 100 reads
    // from 68 and tests position 32; offset 10 reads from 0 and tests position 10.
    const int from = qMax(0, offset - boundaryReach);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, m_text.text(from, offset + boundaryReach));
    finder.setPosition(offset - from);
    return !finder.isAtBoundary();
}

// Repeats a step until it ends somewhere other than a cut inside a word, or stops moving at either
// end of the text.
int ResultsBox::wordStep(int offset, bool next) const
{
    // One step within the piece of the line that `offset` is laid out in, or over its edge.
    const auto step = [this, next](int from) {
        const int segment = m_layouts.segmentAt(from);
        const int start = m_layouts.segmentStart(segment);
        const int inPiece = from - start;
        const int line = m_layouts.lineOf(segment);
        // An offset where two pieces meet belongs to the later one, so this is the end of a line
        // and the step goes over the line end.
        if (next && from >= m_layouts.segmentEnd(segment))
            return isLastLine(line) ? from : lineStart(line + 1);
        if (!next && inPiece == 0) {
            if (segment > 0 && m_layouts.lineOf(segment - 1) == line) {
                const QTextLayout& before = pieceOf(segment - 1).text;
                return m_layouts.segmentStart(segment - 1) +
                       before.previousCursorPosition(int(before.text().size()), QTextLayout::SkipWords);
            }
            return line == 0 ? from : lineEnd(line - 1);
        }
        const QTextLayout& layout = pieceOf(segment).text;
        const int moved = next ? layout.nextCursorPosition(inPiece, QTextLayout::SkipWords)
                               : layout.previousCursorPosition(inPiece, QTextLayout::SkipWords);
        return start + moved;
    };
    // Where two pieces of a line meet inside a word (a word longer than a row), the step goes on: the
    // pieces are the layout's own matter, and the word is one word.
    int moved = step(offset);
    // If a 300 letter word is cut at 200, a forward step from 50 stops at 200, and the loop steps
    // again from there.
    while (moved != offset && isCutInsideAWord(moved)) {
        offset = moved;
        moved = step(offset);
    }
    return moved;
}

// Works on the row on screen, not on the whole result line, so Home and End stay within a wrapped
// row.
int ResultsBox::rowEdge(int offset, bool end) const
{
    const int segment = m_layouts.segmentAt(offset);
    const QTextLayout& layout = pieceOf(segment).text;
    const int start = m_layouts.segmentStart(segment);
    const QTextLine row = layout.lineForTextPosition(offset - start);
    if (!row.isValid())
        return offset;
    if (!end)
        return start + row.textStart();
    // For a wrapped row "hello " starting at 0 this is 6, which is already the start of the next
    // row; taking off the space gives 5 and keeps the caret on this row.
    int at = row.textStart() + row.textLength();
    // A wrapped row ends before the space it was broken at.
    if (row.lineNumber() + 1 < layout.lineCount() && at > row.textStart() &&
        layout.text().at(at - 1).isSpace())
        --at;
    return start + at;
}

// Returns `offset` itself when there is no other row to go to, which the page keys rely on.
int ResultsBox::moveVertically(int offset, int rows)
{
    const Row from = rowOf(offset);
    // The column is measured on the first vertical move and then reused, so passing through a
    // short row does not pull the caret to the left for good.
    if (m_wantedX < 0) {
        const QTextLine row = pieceOf(from.segment).text.lineAt(from.row);
        m_wantedX = row.cursorToX(offset - m_layouts.segmentStart(from.segment));
    }
    const Row to = stepRows(from, rows);
    if (to.segment == from.segment && to.row == from.row)
        return offset;
    const QTextLine row = pieceOf(to.segment).text.lineAt(to.row);
    const int inPiece = row.xToCursor(m_wantedX, QTextLine::CursorBetweenCharacters);
    const int start = m_layouts.segmentStart(to.segment);
    // Keeps the result within the piece that the target row belongs to.
    return start + qBound(0, inPiece, m_layouts.segmentEnd(to.segment) - start);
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
        // Accepting the override makes Qt deliver the key as an ordinary press, which then reaches
        // keyPressEvent().
        if (std::any_of(std::begin(own), std::end(own), [key](auto k) { return key->matches(k); })) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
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
    if ((event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) ||
        (event->key() == Qt::Key_Menu && !(event->modifiers() & ~Qt::KeypadModifier))) {
        // The Menu key and Shift+F10 open the menu at the caret.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        // The event carries empty positions; for the keyboard reason the handler works out the
        // place from the caret.
        contextMenuEvent(&menu);
        return;
    }
    if (event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::ShiftModifier)) {
        // As a read-only text box does, the space bar turns a page.
        const int rows = visibleRows();
        // The view moves but the caret stays, unlike with the page keys below.
        scrollByRows(event->modifiers() & Qt::ShiftModifier ? -rows : rows);
        return;
    }
    enum Move { Left, Right, WordBack, WordOn, Up, Down, RowStart, RowEnd, Start, End, PageUp, PageDown };
    struct Key {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Move what;
    };
    // Each row pairs the plain key with its selecting form, and both lead to the same move.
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
        // The selecting form sets `extend`; a key that matches neither form goes on to the next
        // row.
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
            // The last argument keeps the column that moveVertically() has just stored.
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
            // The caret must be on screen before the view turns, or it would have no place there
            // to keep.
            ensureVisible(m_caret);
            const int moved = moveVertically(m_caret, rows);
            scrollByRows(rows);
            // With no row left in that direction, the caret goes to the very end or start of the
            // text.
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
