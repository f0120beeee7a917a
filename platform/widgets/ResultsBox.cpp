#include "platform/widgets/ResultsBox.h"

#include "platform/widgets/ResultsBoxAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <cstring>

namespace {

// What the display conversion has seen so far, across the pieces of one text.
struct LineEnds {
    qsizetype count = 0;
    bool bare = false; // a CR without its LF, or an LF without its CR
};

// Turns the line ends of `text` into the display's breaks in place (a CR LF becomes one character) and
// returns the new length. The runs between line ends are found with Qt's vectorised search and moved
// whole.
qsizetype toDisplayInPlace(QChar* text, qsizetype length, LineEnds& seen)
{
    const QStringView all(text, length);
    qsizetype out = 0;
    qsizetype at = 0;
    qsizetype nextCr = all.indexOf(u'\r');
    qsizetype nextLf = all.indexOf(u'\n');
    while (at < length) {
        if (nextCr >= 0 && nextCr < at)
            nextCr = all.indexOf(u'\r', at);
        if (nextLf >= 0 && nextLf < at)
            nextLf = all.indexOf(u'\n', at);
        qsizetype end = length;
        if (nextCr >= 0)
            end = nextCr;
        if (nextLf >= 0 && nextLf < end)
            end = nextLf;
        if (end != at && out != at)
            std::memmove(text + out, text + at, std::size_t(end - at) * sizeof(QChar));
        out += end - at;
        if (end == length)
            break;
        const bool crLf = text[end] == u'\r' && end + 1 < length && text[end + 1] == u'\n';
        seen.bare = seen.bare || !crLf;
        at = end + (crLf ? 2 : 1);
        text[out++] =
            (++seen.count % ResultsBox::linesPerParagraph == 0) ? QChar(u'\n') : QChar(QChar::LineSeparator);
    }
    return out;
}

// The display is built from pieces of about this many bytes, each cut after a line feed so that no
// character and no CR LF is split.
constexpr qsizetype pieceBytes = qsizetype(64) * 1024;

// True when `utf8` holds no character the document reads as a break of its own (U+2028, U+2029,
// U+FDD0, U+FDD1).
bool holdsNoBreakCharacter(const QByteArray& utf8)
{
    const char* const begin = utf8.constData();
    const char* const end = begin + utf8.size();
    auto each = [&](char byte, auto&& test) {
        for (const char* at = begin;
             (at = static_cast<const char*>(std::memchr(at, byte, std::size_t(end - at)))); ++at) {
            if (!test(at))
                return false;
        }
        return true;
    };
    auto notBreak = [&](const char* at) {
        const QByteArrayView rest(at, qMin<qsizetype>(3, end - at));
        return rest != "\xE2\x80\xA8" && rest != "\xE2\x80\xA9" && rest != "\xEF\xB7\x90" &&
               rest != "\xEF\xB7\x91";
    };
    return each('\xE2', notBreak) && each('\xEF', notBreak);
}

} // namespace

ResultsBox::ResultsBox(QWidget* parent) : QPlainTextEdit(parent)
{
    ResultsBoxAccessible::install();
    setAccessibleName(QStringLiteral("Results"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

ResultsBox::~ResultsBox() = default;

QString ResultsBox::displayTextOf(const QString& text)
{
    QString display = text;
    LineEnds seen;
    display.truncate(toDisplayInPlace(display.data(), display.size(), seen));
    return display;
}

QTextDocument* ResultsBox::newDocument()
{
    const QTextDocument* shown = document();
    auto* fresh = new QTextDocument(this);
    fresh->setUndoRedoEnabled(false);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    fresh->setDefaultFont(shown->defaultFont());
    fresh->setDefaultTextOption(shown->defaultTextOption());
    fresh->setDocumentMargin(shown->documentMargin());
    fresh->setUseDesignMetrics(shown->useDesignMetrics());
    return fresh;
}

bool ResultsBox::fillDocument(QTextDocument& document, const QByteArray& utf8)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    LineEnds seen;
    const char* const begin = utf8.constData();
    for (qsizetype at = 0; at < utf8.size();) {
        qsizetype cut = qMin(at + pieceBytes, utf8.size());
        if (cut < utf8.size()) {
            const void* lineFeed = std::memchr(begin + cut, '\n', std::size_t(utf8.size() - cut));
            cut = lineFeed ? static_cast<const char*>(lineFeed) - begin + 1 : utf8.size();
        }
        QString piece = QString::fromUtf8(begin + at, cut - at);
        piece.truncate(toDisplayInPlace(piece.data(), piece.size(), seen));
        cursor.insertText(piece);
        at = cut;
    }
    cursor.endEditBlock();
    return !seen.bare;
}

void ResultsBox::setResults(const QString& text)
{
    setResultsUtf8(text.toUtf8());
}

void ResultsBox::setResultsUtf8(QByteArray utf8)
{
    if (!m_standIn)
        m_standIn = newDocument();
    QPointer<QTextDocument> old = document();
    QTextDocument* fresh = newDocument();
    // The old text goes before the new one is built, so the two are never held at once.
    setDocument(m_standIn);
    if (old && old != m_standIn)
        delete old.data();
    bool onlyCrLf = true;
    try {
        onlyCrLf = fillDocument(*fresh, utf8);
    } catch (...) {
        // Out of memory: the old text is gone already, so the box is left empty.
        delete fresh;
        m_results.clear();
        m_resultsInDocument = true;
        throw;
    }
    setDocument(fresh);
    m_resultsInDocument = onlyCrLf && holdsNoBreakCharacter(utf8);
    if (m_resultsInDocument)
        m_results.clear();
    else
        m_results.swap(utf8);
    if (QAccessible::isActive()) {
        // Readers ask for the text when they need it: tell them it changed, not what it is.
        QAccessibleEvent changed(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&changed);
        QAccessibleTextCursorEvent caret(this, textCursor().position());
        QAccessible::updateAccessibility(&caret);
    }
}

QString ResultsBox::results() const
{
    if (!m_resultsInDocument)
        return QString::fromUtf8(m_results);
    // Every break of the display stands for one CR LF.
    const QString raw = document()->toRawText();
    qsizetype breaks = 0;
    for (QChar c : raw)
        breaks += (c == QChar(QChar::LineSeparator) || c == QChar(QChar::ParagraphSeparator)) ? 1 : 0;
    QString text(raw.size() + breaks, Qt::Uninitialized);
    QChar* out = text.data();
    for (QChar c : raw) {
        if (c == QChar(QChar::LineSeparator) || c == QChar(QChar::ParagraphSeparator)) {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = c;
        }
    }
    return text;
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
    m_sinceDoubleClick.invalidate();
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
    line.setPosition(last, QTextCursor::KeepAnchor);
    setTextCursor(line);
}
