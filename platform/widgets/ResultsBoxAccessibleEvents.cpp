// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/ResultsBoxAccessibleEvents.h"

#include <QAccessible>
#include <QTimerEvent>

namespace {

const QString removedEvent = QStringLiteral("Object:TextChanged:Delete");
const QString insertedEvent = QStringLiteral("Object:TextChanged:Insert");

// The end of the piece of [from, to) that starts at `from`: pieces of equal length, each longer than a
// reader's limit for speaking an insertion when the whole is, never splitting a surrogate pair.
int pieceEnd(const ResultsText& text, int from, int to)
{
    const int left = to - from;
    if (left <= ResultsBoxAccessibleEvents::pieceLength)
        return to;
    const int pieces =
        (left + ResultsBoxAccessibleEvents::pieceLength - 1) / ResultsBoxAccessibleEvents::pieceLength;
    int end = from + (left + pieces - 1) / pieces;
    const QString last = text.text(end - 1, end);
    if (!last.isEmpty() && last.at(0).isHighSurrogate())
        ++end;
    return end;
}

} // namespace

ResultsBoxAccessibleEvents::ResultsBoxAccessibleEvents(QObject* box) : QObject(box), m_box(box) {}

void ResultsBoxAccessibleEvents::reset()
{
    m_timer.stop();
    m_gone = ResultsText();
    m_goneFrom = m_goneTo = 0;
    m_coming = ResultsText();
    m_comingFrom = 0;
    m_inserting = false;
}

void ResultsBoxAccessibleEvents::textGoing(const ResultsText& shown)
{
    if (!QAccessible::isActive()) {
        reset();
        return;
    }
    if (shown.length() == 0)
        return;
    if (m_goneTo > m_goneFrom) {
        // The reader still believes part of an earlier text: `shown` is told only once that is removed.
        m_coming = ResultsText();
        m_comingFrom = 0;
        m_inserting = false;
        return;
    }
    // The reader believes `shown`, or the part of it told so far.
    const int told = m_inserting ? m_comingFrom : shown.length();
    m_coming = ResultsText();
    m_comingFrom = 0;
    m_inserting = false;
    if (told > 0 && m_listeners.listens(removedEvent)) {
        m_gone = shown;
        m_goneFrom = 0;
        m_goneTo = told;
    } else {
        m_gone = ResultsText();
        m_goneFrom = m_goneTo = 0;
    }
}

void ResultsBoxAccessibleEvents::textCame(const ResultsText& text, int caret)
{
    m_caret = caret;
    if (!QAccessible::isActive()) {
        reset();
        return;
    }
    if (text.length() > 0 && m_listeners.listens(insertedEvent)) {
        m_coming = text;
        m_comingFrom = 0;
        m_inserting = true;
    }
    const bool shortGone = m_goneTo - m_goneFrom <= pieceLength;
    const bool shortComing = !m_inserting || m_coming.length() <= pieceLength;
    if (shortGone && shortComing) {
        // As a text box tells it: at once.
        m_timer.stop();
        while (tellPiece()) {
        }
        tellCaret();
        return;
    }
    if (!m_timer.isActive())
        m_timer.start(0, this);
}

bool ResultsBoxAccessibleEvents::tellPiece()
{
    if (m_goneTo > m_goneFrom) {
        const int end = pieceEnd(m_gone, m_goneFrom, m_goneTo);
        QAccessibleTextRemoveEvent removed(m_box, 0, m_gone.text(m_goneFrom, end));
        m_goneFrom = end;
        if (m_goneFrom >= m_goneTo)
            m_gone = ResultsText();
        QAccessible::updateAccessibility(&removed);
        return true;
    }
    if (m_inserting && m_comingFrom < m_coming.length()) {
        const int from = m_comingFrom;
        const int end = pieceEnd(m_coming, from, m_coming.length());
        QAccessibleTextInsertEvent inserted(m_box, from, m_coming.text(from, end));
        m_comingFrom = end;
        QAccessible::updateAccessibility(&inserted);
        return true;
    }
    m_coming = ResultsText();
    m_comingFrom = 0;
    m_inserting = false;
    return false;
}

void ResultsBoxAccessibleEvents::tellCaret()
{
    // Where the caret is now: it may have moved while a long text was told.
    int at = m_caret;
    if (QAccessibleInterface* box = QAccessible::queryAccessibleInterface(m_box)) {
        if (QAccessibleTextInterface* text = box->textInterface())
            at = text->cursorPosition();
    }
    QAccessibleTextCursorEvent caret(m_box, at);
    QAccessible::updateAccessibility(&caret);
}

void ResultsBoxAccessibleEvents::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (!QAccessible::isActive()) {
        reset();
        return;
    }
    if (!tellPiece()) {
        m_timer.stop();
        tellCaret();
    }
}
