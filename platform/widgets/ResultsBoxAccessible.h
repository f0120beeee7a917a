// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QAccessibleWidget>

class ResultsBox;

// What a screen reader reads of the results box: a read-only, multi-line text named "Results", whose
// text is the text shown with every line end a plain "\n". A line is a row on screen (a wrapped result
// line is several), a paragraph is one result line; the end of the text is in the last line (empty
// after a last line end). The text has one format: an attribute run is a result line's text, or its
// line end alone. Offsets are the box's own (one character per line
// end), so the caret, the selection and the character boxes are the box's; a caret or a selection set
// through the interface is scrolled into view.
class ResultsBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ResultsBoxAccessible(ResultsBox* box);

    // Registers the interface for every ResultsBox. Safe to call again.
    static void install();

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    ResultsBox* box() const;
    // The start and end (after its line end) of the result line holding `offset`.
    void lineAround(int offset, int* start, int* end) const;
};
