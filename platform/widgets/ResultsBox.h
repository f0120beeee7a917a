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

// The read-only results box (Text1). It keeps the exact UTF-8 text last given to it, CR LF line ends
// included, for saving and copying, and shows that text with each line end as a line break, every
// result line wrapped at the box's width at word boundaries.
//
// The box is its own view over a ResultsText (the bytes as given and their line index, no display) and a
// ResultsLayout (the layouts of the lines on screen); it keeps the caret, the selection and the view's
// place, and handles keys, the mouse and painting. A line becomes UTF-16 only when it is laid out,
// painted, read or copied, so that an assignment costs no more than its line index.
//
// Offsets (the caret, the selection, the accessible text) are those of the displayed text, in UTF-16
// units, in which each line end (a CR LF, a bare CR or a bare LF) counts as one character. A screen
// reader reads one result line a line and one line a paragraph (see ResultsBoxAccessible).
class ResultsBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ResultsBox(QWidget* parent = nullptr);
    ~ResultsBox() override;

    // Replace everything the box shows and holds, in one assignment; the selection goes and the caret
    // goes to the start. Throw (std::bad_alloc) only when memory runs out, and then leave the box empty:
    // the old text is let go before the new one is indexed, so that the two are never held at once.
    void setResults(const QString& text);
    // Takes the bytes as they are, without a copy.
    void setResultsUtf8(QByteArray utf8);
    // Takes the text and its index as they are (see ResultsTextBuilder).
    void setResultsText(ResultsText text);

    // The exact text last given; empty at first.
    QString results() const { return m_text.results(); }
    const ResultsText& text() const { return m_text; }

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
    int anchorPosition() const { return m_anchor; }
    bool hasSelection() const { return m_caret != m_anchor; }
    int selectionStart() const { return qMin(m_caret, m_anchor); }
    int selectionEnd() const { return qMax(m_caret, m_anchor); }
    // The selected text as it is copied: each line end "\n".
    QString selectedText() const;
    void setSelection(int anchor, int caret);
    void setCaretPosition(int offset) { setSelection(offset, offset); }
    void selectAll();
    void copy() const;

    // Where the character at `offset` is drawn, in viewport coordinates (one pixel wide).
    QRect caretRect(int offset) const;
    // The offset nearest to `point`, in viewport coordinates.
    int offsetAt(const QPoint& point) const;
    void ensureVisible(int offset);
    // The result line at the top of the view, and the wrapped row of it there.
    int topLine() const { return m_topLine; }
    int topRow() const { return m_topRow; }
    // The visual rows `line` takes at the current width.
    int rowCount(int line) const;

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
    // A place in the view: a result line and one of its wrapped rows.
    struct Row {
        int line = 0;
        int row = 0;
    };
    void clearText() noexcept;
    const ResultsLayout::Line& layoutOf(int line) const;
    qreal availableWidth() const;
    // The y of the top of `line` in the viewport; estimated for lines far from the view.
    qreal lineTop(int line) const;
    int lastVisibleLine() const;

    Row bottomRow() const;
    // The top that shows `target` as the lowest row of the view.
    Row topShowingAtBottom(Row target, bool withBottomMargin) const;
    bool before(Row a, Row b) const { return a.line < b.line || (a.line == b.line && a.row < b.row); }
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
    int rowEdge(int offset, bool end) const;
    void wordAround(int offset, int* start, int* end) const;
    void moveCaret(int offset, bool extend, bool keepX = false);
    void selectionChanged(int oldAnchor, int oldCaret);
    void copyToSelectionClipboard() const;
    void showCaret();
    void autoScroll();

    ResultsText m_text;
    // The layouts of the lines on screen.
    mutable ResultsLayout m_layouts;
    // The top of the view scrolled to the end, found from the last lines alone; unset when unknown.
    mutable std::optional<Row> m_bottom;

    int m_topLine = 0;
    int m_topRow = 0;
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
