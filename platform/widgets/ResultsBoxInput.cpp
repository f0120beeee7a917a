/*
 * Turns keys, mouse, wheel and timers into changes of the caret, the selection and the view's
 * place. Caret and anchor are changed here through setSelection, which clamps them and has
 * selectionChanged repaint and tell screen readers; moveCaret adds the scrolling and the primary
 * selection. The step helpers return a target offset and leave it to the caller to move or extend.
 * A mouse selection runs from press through moves and auto-scroll ticks to release, sharing
 * m_selecting, m_mightDrag and m_dragAt. m_wantedX holds the column across vertical moves, so
 * other moves must clear it.
 */
#include "platform/widgets/ResultsBox.h"

#include "platform/widgets/ResultsSelectionData.h"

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
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// In milliseconds, the time between two scroll steps while the pointer is held above or below the
// box.
constexpr int autoScrollInterval = 50;

QString withAccelerator(const QString& text, QKeySequence::StandardKey key)
{
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return text;
    // The tab puts the key's name in the menu's shortcut column. It is display only: no shortcut
    // is set on the action, and keyPressEvent handles the key.
    return text + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
}

// One letter, digit, mark or underscore is enough: "a_1" is a word part, while "--" or a space is
// not. Marks count so that a combining accent does not break a word.
bool isWordPart(QStringView piece)
{
    return std::any_of(piece.begin(), piece.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'_'; });
}

} // namespace

void ResultsBox::setSelection(int anchor, int caret)
{
    const int oldAnchor = m_anchor;
    const int oldCaret = m_caret;
    // Anchor and caret are clamped separately and not put in order, since the caret may stand
    // before the anchor. The length itself is allowed: it is the place after the last character.
    m_anchor = qBound(0, anchor, m_text.length());
    m_caret = qBound(0, caret, m_text.length());
    // A new place means a new column. moveCaret puts the old one back for vertical moves.
    m_wantedX = -1;
    selectionChanged(oldAnchor, oldCaret);
}

void ResultsBox::selectAll()
{
    setSelection(0, m_text.length());
    copyToSelectionClipboard();
}

void ResultsBox::copy() const
{
    // With nothing selected the clipboard keeps what it has.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(copiedText(), QClipboard::Clipboard);
}

void ResultsBox::copyToSelectionClipboard() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Platforms without a primary selection are skipped. The clipboard takes ownership of the data
    // object, so it is not deleted here.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(new ResultsSelectionData(m_text, selectionStart(), selectionEnd()),
                               QClipboard::Selection);
}

void ResultsBox::selectionChanged(int oldAnchor, int oldCaret)
{
    // When neither end moved, the blink goes on undisturbed and readers are told nothing.
    if (oldAnchor == m_anchor && oldCaret == m_caret)
        return;
    showCaret();
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    const bool hadSelection = oldAnchor != oldCaret;
    // The event is also sent when a selection has just gone, or a reader would go on believing in
    // the old one.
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
    // Saved first, because setSelection clears m_wantedX.
    const qreal wantedX = m_wantedX;
    setSelection(extend ? m_anchor : offset, offset);
    if (keepX)
        m_wantedX = wantedX;
    ensureVisible(m_caret);
    // A selection made with the keys is the primary selection too, as one made with the mouse is.
    if (extend)
        copyToSelectionClipboard();
}

void ResultsBox::showCaret()
{
    // The caret is shown at once and its blink starts afresh, so it stays visible while it moves.
    // A flash time of 1000 gives 500 ms on and 500 off. Below 2, half of it would be a zero
    // interval, so the caret stays lit without a timer.
    m_caretOn = hasFocus();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_caretOn && flash >= 2)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

int ResultsBox::horizontalStep(int offset, bool right) const
{
    const int segment = m_layouts.segmentAt(offset);
    const QTextLayout& layout = pieceOf(segment).text;
    const int start = m_layouts.segmentStart(segment);
    const int inPiece = offset - start;
    const bool rightToLeft = m_layouts.isRightToLeft(segment);
    // The arrow keys move by what is seen, so in mixed-direction text a step to the right can
    // lower the offset. An unchanged position means that the piece's edge was reached.
    const int moved = right ? layout.rightCursorPosition(inPiece) : layout.leftCursorPosition(inPiece);
    if (moved != inPiece)
        return start + moved;
    // Past the piece's edge: on to the piece or line after or the one before, in reading order.
    const bool forward = right != rightToLeft;
    const int line = m_layouts.lineOf(segment);
    if (forward) {
        if (!m_layouts.endsLine(segment))
            return m_layouts.segmentEnd(segment);
        // The line end is passed in one step, to the start of the next line. On the last line the
        // caret stays.
        return isLastLine(line) ? offset : lineStart(line + 1);
    }
    if (segment > 0 && m_layouts.lineOf(segment - 1) == line) {
        const QTextLayout& before = pieceOf(segment - 1).text;
        // The end of the piece before and the start of this one are the same offset, so the step
        // goes one cursor position further back. Returning the end itself would leave the caret
        // where it is.
        return m_layouts.segmentStart(segment - 1) + before.previousCursorPosition(int(before.text().size()));
    }
    return line == 0 ? offset : lineEnd(line - 1);
}

// Words are stepped through in text order, not by what is seen. A line end is a step of its own:
// in "ab\ncd", next from 2 gives 3, and back from 3 gives 2.
int ResultsBox::wordStep(int offset, bool next) const
{
    const int segment = m_layouts.segmentAt(offset);
    const int start = m_layouts.segmentStart(segment);
    const int inPiece = offset - start;
    const int line = m_layouts.lineOf(segment);
    if (next && offset >= m_layouts.segmentEnd(segment))
        return isLastLine(line) ? offset : lineStart(line + 1);
    if (!next && inPiece == 0) {
        // At a cut within a long line the search for the word goes on from the end of the piece
        // before.
        if (segment > 0 && m_layouts.lineOf(segment - 1) == line) {
            const QTextLayout& before = pieceOf(segment - 1).text;
            return m_layouts.segmentStart(segment - 1) +
                   before.previousCursorPosition(int(before.text().size()), QTextLayout::SkipWords);
        }
        return line == 0 ? offset : lineEnd(line - 1);
    }
    const QTextLayout& layout = pieceOf(segment).text;
    const int moved = next ? layout.nextCursorPosition(inPiece, QTextLayout::SkipWords)
                           : layout.previousCursorPosition(inPiece, QTextLayout::SkipWords);
    return start + moved;
}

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
    // The end of a wrapped row is also the start of the next one. For "foo bar" broken after the
    // space, the first row is 4 long and the result is 3, which keeps the caret on that row.
    int at = row.textStart() + row.textLength();
    // A wrapped row ends before the space it was broken at.
    if (row.lineNumber() + 1 < layout.lineCount() && at > row.textStart() &&
        layout.text().at(at - 1).isSpace())
        --at;
    return start + at;
}

int ResultsBox::moveVertically(int offset, int rows)
{
    const Row from = rowOf(offset);
    // A negative value means that no column is held. The first vertical step takes it from the
    // caret and later ones reuse it, so a caret at x 200 that passes through a short row comes
    // back to 200 on the next long one.
    if (m_wantedX < 0) {
        const QTextLine row = pieceOf(from.segment).text.lineAt(from.row);
        m_wantedX = row.cursorToX(offset - m_layouts.segmentStart(from.segment));
    }
    const Row to = stepRows(from, rows);
    // With no row to go to, the offset comes back unchanged. The page keys read that as having
    // reached an end of the text.
    if (to.segment == from.segment && to.row == from.row)
        return offset;
    const QTextLine row = pieceOf(to.segment).text.lineAt(to.row);
    const int inPiece = row.xToCursor(m_wantedX, QTextLine::CursorBetweenCharacters);
    const int start = m_layouts.segmentStart(to.segment);
    // The result is kept within the target piece, so a column beyond its text lands at its end.
    return start + qBound(0, inPiece, m_layouts.segmentEnd(to.segment) - start);
}

void ResultsBox::wordAround(int offset, int* start, int* end) const
{
    // Words are looked for in the piece the offset is laid out in: a long line is never read whole.
    const int segment = m_layouts.segmentAt(offset);
    const int pieceStart = m_layouts.segmentStart(segment);
    const QString text = pieceOf(segment).text.text();
    const int inLine = offset - pieceStart;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // Finds the boundaries on both sides of a position. toNextBoundary moves the finder, so the
    // position is set again before looking back. A negative result means there is no boundary, and
    // the edge of the text is used.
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
        // In "foo, bar", offset 3 is on the comma, and the piece before it ends there and is a
        // word, so "foo" is taken. At offset 4 the piece before is the comma, so the space itself
        // stays chosen.
        if (beforeTo == inLine && isWordPart(QStringView(text).mid(beforeFrom, beforeTo - beforeFrom))) {
            from = beforeFrom;
            to = beforeTo;
        }
    }
    *start = pieceStart + from;
    *end = pieceStart + to;
}

bool ResultsBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The box's own keys win over the window's shortcuts while it has the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt send the key on as a normal key press. The list has to
        // match the sequences handled in keyPressEvent: one missing here could be taken by a
        // shortcut of the window.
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
        // A blink repaints just the caret's strip. caretRect is one pixel wide while the style
        // sets the width of the drawn caret, hence the two extra pixels on each side.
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
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // Shift+F10 opens the menu as the Menu key does.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        contextMenuEvent(&menu);
        return;
    }
    // Space is taken alone or with Shift, which turns the page back. With another modifier it
    // falls through. The view moves and the caret stays.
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
    // Each entry pairs the sequence that moves with the one that selects, so both share one action
    // and differ in the extend flag alone.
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
            // The last argument keeps the column that moveVertically has just set or reused, which
            // setSelection would clear.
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
            // The wheel may have left the caret out of view. It is brought back first, so that
            // caret and view then move by the same rows from a common place.
            ensureVisible(m_caret);
            const int moved = moveVertically(m_caret, rows);
            scrollByRows(rows);
            // An unchanged offset means there was no row to move to, so the caret goes to the very
            // end or start of the text. Page Down on the last row therefore ends at the text's
            // length.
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
    // Qt reports a third click as an ordinary press, so it is recognised by its time and distance
    // from the last double click.
    const bool tripleClick =
        m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
        (at - m_doubleClickPosition).manhattanLength() < QApplication::startDragDistance();
    // Cleared on every left press, so a fourth quick click counts as a new single click.
    m_sinceDoubleClick.invalidate();
    if (tripleClick) {
        // One result line, its line end included.
        const int line = lineAt(offsetAt(at));
        const int end = isLastLine(line) ? lineEnd(line) : lineEnd(line) + 1;
        setSelection(lineStart(line), end);
        // With m_selecting off, small moves before the release do not shrink the selected line.
        // The release still copies it to the primary selection.
        m_selecting = false;
        return;
    }
    const int offset = offsetAt(at);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // A press inside the selection leaves it as it is until the mouse tells which is meant: a move
    // far enough starts a drag, a release is a click. The end is excluded, as the character there
    // is no longer selected.
    if (!extend && hasSelection() && offset >= selectionStart() && offset < selectionEnd()) {
        m_mightDrag = true;
        m_pressAt = at;
        return;
    }
    // With Shift the anchor stays, so the press extends the selection from there.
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
    // The word is remembered apart from the anchor, because moves can change which of its ends
    // serves as the anchor.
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
        // The text is read only, so the drag offers a copy and no move.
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
        // The first word stays selected on both sides. With it at 10 to 15, the pointer in a word
        // at 20 to 25 selects 10 to 25, while one at 2 to 6 puts the anchor at 15 and the caret at
        // 2.
        if (offset >= m_wordAnchorStart)
            setSelection(m_wordAnchorStart, qMax(end, m_wordAnchorEnd));
        else
            setSelection(m_wordAnchorEnd, start);
    } else {
        setSelection(m_anchor, offset);
    }
    // A pointer held still outside the box sends no more moves, so a timer carries the selection
    // on. Leaving by the sides does not start it.
    const bool outside = m_dragAt.y() < 0 || m_dragAt.y() >= viewport()->height();
    if (outside && !m_autoScroll.isActive())
        m_autoScroll.start(autoScrollInterval, this);
    else if (!outside)
        m_autoScroll.stop();
}

void ResultsBox::autoScroll()
{
    const int height = viewport()->height();
    // Ends the timer once the selection is over or the pointer is back within the box's height.
    if (!m_selecting || (m_dragAt.y() >= 0 && m_dragAt.y() < height)) {
        m_autoScroll.stop();
        return;
    }
    // Faster the further the pointer is from the box.
    const int distance = m_dragAt.y() < 0 ? -m_dragAt.y() : m_dragAt.y() - height + 1;
    // In a box 200 high with rows of 16, a pointer at y 239 is 40 away, which gives 1 + 40 / 16 =
    // 3 rows a tick. The lower bound of 1 guards the division.
    const int rows = 1 + distance / qMax(1, fontMetrics().lineSpacing());
    scrollByRows(m_dragAt.y() < 0 ? -rows : rows);
    // After the scroll other text lies under the same pointer, so the caret is found anew without
    // a mouse move.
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
    // The press inside the selection never became a drag, so it was a click: the selection goes
    // and the caret is put there.
    if (m_mightDrag) {
        m_mightDrag = false;
        moveCaret(offsetAt(event->position().toPoint()), false);
        return;
    }
    // The primary selection is set once at the release, not on every move.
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
            // The new font arrives in changeEvent, which renews the layouts and the scroll bar.
            setFont(zoomed);
        }
        event->accept();
        return;
    }
    // Small turns are saved up. At 3 lines a notch, a turn of 30 gives 90 and no row; another 30
    // makes 180, which is one row with 60 left over. The division rounds toward zero, so this
    // works in both directions.
    m_wheelRemainder += event->angleDelta().y() * QApplication::wheelScrollLines();
    const int rows = m_wheelRemainder / 120;
    m_wheelRemainder -= rows * 120;
    if (rows != 0)
        scrollByRows(-rows);
    event->accept();
}

QMenu* ResultsBox::createStandardContextMenu()
{
    // The box is the parent and deletes the menu with itself if nobody has done so before.
    auto* menu = new QMenu(this);
    // The translation context is that of Qt's own text control, so the entries can take their
    // wording from Qt's translations.
    QAction* copyAction = menu->addAction(
        withAccelerator(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QKeySequence::Copy), this,
        &ResultsBox::copy);
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    // Set once, when the menu is built, so a fresh menu is needed each time one is shown.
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
    // One pixel below the caret, so that the menu does not cover it.
    QPoint at(caret.left(), caret.bottom() + 1);
    if (!viewport()->rect().contains(caret.center()))
        at = QPoint(int(viewport()->width() / 2), 0);
    showMenuAt(viewport()->mapToGlobal(at));
}

void ResultsBox::showMenuAt(const QPoint& global)
{
    QMenu* menu = createStandardContextMenu();
    // popup returns at once, so the menu has to outlive this call, and it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
}
