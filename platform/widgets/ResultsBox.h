// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/ResultsText.h"
#include "platform/widgets/ResultsLayout.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QMenu;
class ResultsBoxAccessibleEvents;

// The read-only results box (Text1). It keeps the exact UTF-8 text last given to it, CR LF line ends
// included, for saving and copying, and shows that text with each line end as a line break, every
// result line wrapped at the box's width at word boundaries and aligned to the side its direction
// reads from.
//
// The box is its own view over a ResultsText (the bytes as given and their line index, no display) and a
// ResultsLayout (the layouts of what is on screen, a long line in pieces of bounded length); it keeps
// the caret, the selection and the view's place, and handles keys, the mouse and painting. Only what
// is on screen is laid out, so an assignment costs no more than its line index and any event no more
// than a screen, however long a line is.
//
// The view moves by screen rows: the scroll bar counts rows (estimated for what was never laid out),
// a step is a row and a page the rows the box shows.
//
// Offsets (the caret, the selection, the accessible text) are those of the displayed text, in UTF-16
// units, in which each line end (a CR LF, a bare CR or a bare LF) counts as one character. A screen
// reader reads a screen row a line and a result line a paragraph (see ResultsBoxAccessible).
class ResultsBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ResultsBox(QWidget* parent = nullptr);
    ~ResultsBox() override;

    // Replace everything the box shows and holds, in one assignment; the selection goes and the caret
    // goes to the start. Throw (std::bad_alloc) only when memory runs out, and then leave the box empty:
    // the old text is let go before the new one is indexed, so that the two are never held at once
    // (unless a screen reader listens for the removed text and is yet to be told it).
    void setResults(const QString& text);
    // Takes the bytes as they are, without a copy.
    void setResultsUtf8(QByteArray utf8);
    // Takes the text and its index as they are (see ResultsTextBuilder): nothing is read again.
    void setResultsText(ResultsText text);

    // The exact text last given; empty at first.
    QString results() const { return m_text.results(); }
    const ResultsText& text() const { return m_text; }
    // What a screen reader is told as the text changes.
    ResultsBoxAccessibleEvents& accessibleEvents() { return *m_accessibleEvents; }

    static constexpr bool isReadOnly() { return true; }

    // The displayed text: the results with each line end as "\n".
    QString displayedText() const { return displayedText(0, displayedLength()); }
    QString displayedText(int start, int end) const { return m_text.text(start, end); }
    int displayedLength() const { return m_text.length(); }
    // The result lines: one more than the line ends.
    int lineCount() const { return m_text.lineCount(); }
    // The line holding `offset`, and where it starts and ends (before its line end).
    int lineAt(int offset) const { return m_text.lineAt(offset); }
    int lineStart(int line) const { return m_text.lineStart(line); }
    int lineEnd(int line) const { return m_text.lineEnd(line); }
    bool isLastLine(int line) const { return m_text.isLastLine(line); }

    // The caret and the selection (the anchor is where the selection started).
    int caretPosition() const { return m_caret; }
    bool hasSelection() const { return m_caret != m_anchor; }
    int selectionStart() const { return qMin(m_caret, m_anchor); }
    int selectionEnd() const { return qMax(m_caret, m_anchor); }
    // The selected text with each line end "\n"; and as Copy puts it on the clipboard, with the
    // system's line ends (CR LF on Windows).
    QString selectedText() const;
    QString copiedText() const;
    void setSelection(int anchor, int caret);
    void setCaretPosition(int offset) { setSelection(offset, offset); }
    void selectAll();
    void copy() const;

    // Where the character at `offset` is drawn, in viewport coordinates (one pixel wide).
    QRect caretRect(int offset) const;
    // The offset nearest to `point`, in viewport coordinates.
    int offsetAt(const QPoint& point) const;
    void ensureVisible(int offset);
    // The result line at the top of the view, and the row of its top piece there.
    int topLine() const;
    int topRow() const { return m_top.row; }
    // The visual rows `line` takes at the current width (it lays the whole line out).
    int rowCount(int line) const;
    // The screen row holding `offset`: where it starts and ends, its line end included when it is a
    // line's last row.
    void rowAround(int offset, int* start, int* end) const;
    // The piece of its line that `offset` is laid out in (the whole line unless it is long), its line
    // end included when it ends the line; with the pieces next to it that a word runs on into (up to
    // two each side), so that the word is found whole.
    void pieceAround(int offset, int* start, int* end) const;

    // The menu the box shows on a right click: "Copy" and "Select All".
    QMenu* createStandardContextMenu();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The margin around the text, as a plain text box's document has.
    static constexpr qreal margin = 4;

    // A place in the view: a segment of the layout and one of its rows.
    struct Row {
        int segment = 0;
        int row = 0;
    };

    void clearText() noexcept;
    const ResultsLayout::Piece& pieceOf(int segment) const;
    int rowsOf(int segment) const { return qMax(1, pieceOf(segment).text.lineCount()); }
    qreal availableWidth() const;
    // The y of the top of `segment` in the viewport; estimated for segments far from the view.
    qreal segmentTop(int segment) const;
    int lastVisibleSegment() const;

    Row bottomRow() const;
    // The top that shows `target` as the lowest row of the view.
    Row topShowingAtBottom(Row target, bool withBottomMargin) const;
    static bool before(Row a, Row b)
    {
        return a.segment < b.segment || (a.segment == b.segment && a.row < b.row);
    }
    int rowIndex(Row at) const { return m_layouts.rowsBefore(at.segment) + at.row; }
    void scrollTo(Row top);
    void scrollByRows(int rows);
    Row rowOf(int offset) const;
    Row stepRows(Row from, int rows) const;
    void updateScrollBar();

    int visibleRows() const;
    qreal topOrigin() const;
    int moveVertically(int offset, int rows);
    int horizontalStep(int offset, bool right) const;
    int wordStep(int offset, bool next) const;
    // Whether `offset` is where two pieces of a line meet inside a word.
    bool isCutInsideAWord(int offset) const;
    int rowEdge(int offset, bool end) const;
    void wordAround(int offset, int* start, int* end) const;
    void moveCaret(int offset, bool extend, bool keepX = false);
    void selectionChanged(int oldAnchor, int oldCaret);
    void copyToSelectionClipboard() const;
    void showMenuAt(const QPoint& global);
    void showCaret();
    void autoScroll();

    ResultsText m_text;
    // The layouts of what is on screen.
    mutable ResultsLayout m_layouts;
    // The top of the view scrolled to the end, found from the last segments alone; unset when unknown.
    mutable std::optional<Row> m_bottom;
    // What a screen reader is told of a new text.
    ResultsBoxAccessibleEvents* m_accessibleEvents = nullptr;

    Row m_top;
    bool m_settingScrollBar = false;

    int m_caret = 0;
    int m_anchor = 0;
    qreal m_wantedX = -1;
    bool m_caretOn = false;
    QBasicTimer m_blink;

    bool m_selecting = false;
    // A press inside the selection: a drag carries the selected text away, a click puts the caret.
    bool m_mightDrag = false;
    QPoint m_pressAt;
    bool m_selectingWords = false;
    int m_wordAnchorStart = 0;
    int m_wordAnchorEnd = 0;
    QPoint m_dragAt;
    QBasicTimer m_autoScroll;
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPosition;
    int m_wheelRemainder = 0;
};
