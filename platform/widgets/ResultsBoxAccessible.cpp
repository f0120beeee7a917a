// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/ResultsBoxAccessible.h"

#include "platform/widgets/ResultsBox.h"

namespace {

// The cast relies on the name check, so the string must match the class name in Qt's meta-object.
// Null for other classes lets Qt try its other factories.
QAccessibleInterface* resultsBoxFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ResultsBox") && object && object->isWidgetType())
        return new ResultsBoxAccessible(static_cast<ResultsBox*>(object));
    return nullptr;
}

// One result line as a text of its own, so that characters, words and sentences are found by Qt's
// own rules without handing them the whole results text.
class LineText : public QAccessibleTextInterface {
public:
    explicit LineText(QString text) : m_text(std::move(text)) {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // This and characterCount are what the base class's boundary search reads. The other overrides
    // are needed because the interface is abstract, and they describe a text with no selection and
    // no place on screen.
    QString text(int start, int end) const override { return m_text.mid(start, end - start); }
    int characterCount() const override { return int(m_text.size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return QString();
    }

private:
    QString m_text;
};

} // namespace

ResultsBoxAccessible::ResultsBoxAccessible(ResultsBox* box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

void ResultsBoxAccessible::install()
{
    // Each box's constructor calls install, but a static local is initialised once, so the factory
    // is registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(resultsBoxFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ResultsBox* ResultsBoxAccessible::box() const
{
    return static_cast<ResultsBox*>(widget());
}

QAccessible::State ResultsBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The role given in the constructor is that of editable text, so the state has to say that
    // this one cannot be changed.
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

QString ResultsBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(t);
}

void* ResultsBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // With two base classes the text interface lies at its own address in the object. The caller
    // casts the void pointer back to that type, so it must be converted here first.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void ResultsBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    if (selectionIndex != 0 || !box()->hasSelection()) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = box()->selectionStart();
    *endOffset = box()->selectionEnd();
}

int ResultsBoxAccessible::selectionCount() const
{
    return box()->hasSelection() ? 1 : 0;
}

void ResultsBoxAccessible::addSelection(int startOffset, int endOffset)
{
    // The box has one selection, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void ResultsBoxAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    // Setting the caret where it already is moves the anchor onto it, which drops the selection
    // without moving the caret.
    box()->setCaretPosition(box()->caretPosition());
}

void ResultsBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The start becomes the anchor and the end the caret. The box clamps both, so the place to
    // scroll to is read back from it and not taken from endOffset.
    box()->setSelection(startOffset, endOffset);
    box()->ensureVisible(box()->caretPosition());
}

int ResultsBoxAccessible::cursorPosition() const
{
    return box()->caretPosition();
}

void ResultsBoxAccessible::setCursorPosition(int position)
{
    box()->setCaretPosition(position);
    box()->ensureVisible(box()->caretPosition());
}

QString ResultsBoxAccessible::text(int startOffset, int endOffset) const
{
    return box()->displayedText(startOffset, endOffset);
}

void ResultsBoxAccessible::lineAround(int offset, int* start, int* end) const
{
    // In "ab\ncd", offset 1 gives 0 to 3, line end included, and offset 4 gives 3 to 5.
    const int line = box()->lineAt(offset);
    *start = box()->lineStart(line);
    // The line end belongs to the line; the last line of the text has none.
    *end = box()->isLastLine(line) ? box()->lineEnd(line) : box()->lineEnd(line) + 1;
}

QString ResultsBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const
{
    const int count = characterCount();
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > count)
        return QString();
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = count;
        return text(0, count);
    }
    // The end of the text is in its last line, which is empty after a last line end; a word or a
    // sentence there is the one before it.
    const bool lineOrParagraph =
        boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary;
    if (offset == count && count > 0 && boundaryType != QAccessible::CharBoundary && !lineOrParagraph)
        offset = count - 1;
    int start = 0;
    int end = 0;
    // A line is a row on screen, a paragraph a result line; the rest is found in the piece of the line
    // that the offset is laid out in, so that a long line is never read whole for a word.
    if (boundaryType == QAccessible::LineBoundary)
        box()->rowAround(offset, &start, &end);
    else if (boundaryType == QAccessible::ParagraphBoundary)
        lineAround(offset, &start, &end);
    else
        box()->pieceAround(offset, &start, &end);
    QString piece = text(start, end);
    if (lineOrParagraph) {
        *startOffset = start;
        *endOffset = end;
        return piece;
    }
    int from = -1;
    int to = -1;
    QString found = LineText(piece).textAtOffset(offset - start, boundaryType, &from, &to);
    if (from >= 0) {
        *startOffset = start + from;
        *endOffset = start + to;
    }
    return found;
}

QString ResultsBoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const
{
    int start = -1;
    int end = -1;
    *startOffset = *endOffset = -1;
    textAtOffset(offset, boundaryType, &start, &end);
    // A start of -1 means nothing was found and 0 means the first unit, so neither has one before
    // it. Otherwise the character before the start lies in the wanted unit: by paragraph in
    // "ab\ncd", offset 4 gives start 3, and offset 2 then gives "ab\n".
    if (start <= 0 || boundaryType == QAccessible::NoBoundary)
        return QString();
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString ResultsBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const
{
    int start = -1;
    int end = -1;
    *startOffset = *endOffset = -1;
    textAtOffset(offset, boundaryType, &start, &end);
    // A unit reaching the end has none after it. Without this test textAtOffset would pull the end
    // back by one and return the last word or line again.
    if (end < 0 || end >= characterCount() || boundaryType == QAccessible::NoBoundary)
        return QString();
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int ResultsBoxAccessible::characterCount() const
{
    return box()->displayedLength();
}

QRect ResultsBoxAccessible::characterRect(int offset) const
{
    QRect rect = box()->caretRect(offset);
    const QString character = text(offset, offset + 1);
    // caretRect is one pixel wide, so the width comes from the character itself. At the end of the
    // text there is none, and one pixel remains.
    rect.setWidth(character.isEmpty() ? 1 : box()->fontMetrics().horizontalAdvance(character));
    return QRect(box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int ResultsBoxAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inViewport = box()->viewport()->mapFromGlobal(point);
    // offsetAt gives the nearest offset even for a point outside, so such points are turned away
    // first.
    if (!box()->viewport()->rect().contains(inViewport))
        return -1;
    return box()->offsetAt(inViewport);
}

void ResultsBoxAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The substring is selected as well as shown, which moves the caret to its end.
    setSelection(0, startIndex, endIndex);
    box()->ensureVisible(box()->caretPosition());
}

QString ResultsBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // As a plain text box answers: the whole text has one format, and a run is the text of the result
    // line holding the offset, or that line's line end alone. The caret (-2) and the end of the text
    // (-1, or the count) read as the character before it.
    const int count = characterCount();
    if (offset == -2)
        offset = cursorPosition();
    if (offset == -1 || offset == count)
        offset = count - 1;
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    const int line = box()->lineAt(offset);
    const int start = box()->lineStart(line);
    const int end = box()->lineEnd(line);
    if (offset < end) {
        *startOffset = start;
        *endOffset = end;
    } else {
        *startOffset = end;
        *endOffset = box()->isLastLine(line) ? end : end + 1;
    }
    return QString();
}
