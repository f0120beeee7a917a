#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>

// The read-only results box (Text1). It keeps the exact text last given to it, CR LF line ends
// included, for saving and copying, and shows that text with each line end as a line break, wrapped
// at the box's width. Selection, copying, scrolling, keyboard moves and accessibility are the plain
// text box's own.
//
// A text box holding tens of thousands of paragraphs spends most of an assignment building them, so
// the display groups a few lines into one paragraph, separated by line breaks inside it. A triple click
// still selects the one line under the pointer.
class ResultsBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ResultsBox(QWidget* parent = nullptr);

    // Replaces everything the box shows and holds, in one assignment. Throws (std::bad_alloc) only when
    // memory runs out, and then holds its previous text.
    void setResults(const QString& text);

    // The exact text last given to setResults(); empty at first.
    const QString& results() const { return m_results; }

    // The text the box displays for `text`: each CR LF, bare CR or bare LF becomes one line break;
    // every linesPerParagraph-th of them ends a paragraph, the others are line separators (U+2028).
    static QString displayTextOf(const QString& text);
    static constexpr int linesPerParagraph = 8;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void selectLineAt(const QPoint& position);

    QString m_results;
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPosition;
};
