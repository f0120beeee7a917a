#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>

class QTextDocument;

// The read-only results box (Text1). It keeps the exact text last given to it, CR LF line ends
// included, for saving and copying, and shows that text with each line end as a line break, wrapped
// at the box's width. Selection, copying, scrolling and keyboard moves are the plain text box's own.
//
// A text box holding tens of thousands of paragraphs spends most of an assignment building them, so
// the display groups a few lines into one paragraph, separated by line breaks inside it. A triple click
// still selects the one line under the pointer, and a screen reader reads one line a line and one line
// a paragraph, each ending with a plain line end (see ResultsBoxAccessible).
class ResultsBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ResultsBox(QWidget* parent = nullptr);
    ~ResultsBox() override;

    // Replace everything the box shows and holds, in one assignment. Throw (std::bad_alloc) only when
    // memory runs out, and then leave the box empty: the old text is let go before the new one is built,
    // so that the two are never held at once.
    void setResults(const QString& text);
    void setResultsUtf8(QByteArray utf8);

    // The exact text last given; empty at first.
    QString results() const;

    // The text the box displays for `text`: each CR LF, bare CR or bare LF becomes one line break;
    // every linesPerParagraph-th of them ends a paragraph, the others are line separators (U+2028).
    static QString displayTextOf(const QString& text);
    static constexpr int linesPerParagraph = 8;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTextDocument* newDocument();
    // Returns true when every line end of `utf8` was a CR LF.
    bool fillDocument(QTextDocument& document, const QByteArray& utf8);
    void selectLineAt(const QPoint& position);

    // The exact text, kept only when the document cannot give it back: when a line end is a bare CR or
    // LF, or the text holds a character the document takes as a break of its own.
    QByteArray m_results;
    bool m_resultsInDocument = true;
    // An empty document shown only inside setResultsUtf8(), while the next one is built detached from
    // the box: the old one is freed first, and the box reports no change for every character inserted.
    QPointer<QTextDocument> m_standIn;
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPosition;
};
