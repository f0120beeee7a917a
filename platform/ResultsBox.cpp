/*
 * Keeps the exact results beside a display version whose line ends are regrouped into fewer
 * paragraphs. Since a paragraph then holds several lines, a triple click is detected here from the
 * time and place of the last double click, and the line is found by its separators.
 */
#include "platform/ResultsBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTextBlock>

ResultsBox::ResultsBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QString ResultsBox::displayTextOf(const QString& text)
{
    // The display is never longer than the text, so one allocation is enough; "a\r\nb" fills three
    // of its four places and the rest is cut off.
    QString display(text.size(), Qt::Uninitialized);
    QChar* out = display.data();
    const QChar* in = text.constData();
    const QChar* const end = in + text.size();
    int lines = 0;
    while (in != end) {
        const QChar c = *in++;
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && in != end && *in == u'\n')
                ++in;
            *out++ = (++lines % linesPerParagraph == 0) ? QChar(u'\n') : QChar(QChar::LineSeparator);
        } else {
            *out++ = c;
        }
    }
    display.truncate(out - display.constData());
    return display;
}

void ResultsBox::setResults(const QString& text)
{
    // Both strings are made before the box changes, and the closing swap cannot throw.
    const QString display = displayTextOf(text);
    QString kept = text;
    setPlainText(display);
    m_results.swap(kept);
}

void ResultsBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    m_sinceDoubleClick.start();
    m_doubleClickPosition = event->position().toPoint();
}

void ResultsBox::mousePressEvent(QMouseEvent* event)
{
    const bool tripleClick = event->button() == Qt::LeftButton && m_sinceDoubleClick.isValid() &&
                             m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
                             (event->position().toPoint() - m_doubleClickPosition).manhattanLength() <
                                 QApplication::startDragDistance();
    // Any press uses up the double click, so a fourth quick press is not taken for another triple
    // click.
    m_sinceDoubleClick.invalidate();
    // The base handler goes first, as its own cursor change would otherwise replace the line
    // selection.
    QPlainTextEdit::mousePressEvent(event);
    if (tripleClick)
        selectLineAt(event->position().toPoint());
}

void ResultsBox::selectLineAt(const QPoint& position)
{
    const QTextCursor at = cursorForPosition(position);
    const QTextBlock block = at.block();
    const QString blockText = block.text();
    const int offset = at.positionInBlock();
    int start = offset;
    while (start > 0 && blockText.at(start - 1) != QChar(QChar::LineSeparator))
        --start;
    int end = offset;
    while (end < blockText.size() && blockText.at(end) != QChar(QChar::LineSeparator))
        ++end;
    QTextCursor line(document());
    line.setPosition(block.position() + start);
    // The line end is part of the selected line, as with a paragraph.
    const int last = qMin(block.position() + end + 1, document()->characterCount() - 1);
    // The last line has no line end to include: for a document "ab", 0 + 2 + 1 = 3 is limited to 3
    // - 1 = 2.
    line.setPosition(last, QTextCursor::KeepAnchor);
    setTextCursor(line);
}
