// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/ResultsText.h"
#include "platform/widgets/AccessibilityListeners.h"

#include <QBasicTimer>
#include <QObject>

// What the results box tells a screen reader when its whole text is replaced: as a text box tells it,
// the old text removed (the removed text itself, not blanks of its length), the new one inserted, and
// where the caret is; only what someone listens for, and nothing at all while nobody does.
//
// A long text is told in pieces (at most `pieceLength` characters, none of them 1,000 characters or
// fewer when the whole is longer, which a reader would speak), one piece an event pass, so that the
// window answers while a long text is told. A new assignment while pieces are still to come starts
// from what the reader has been told so far: that part is removed, then the new text inserted.
class ResultsBoxAccessibleEvents : public QObject {
    Q_OBJECT
public:
    static constexpr int pieceLength = 65536;

    // `box` is the object the events name.
    explicit ResultsBoxAccessibleEvents(QObject* box);

    // The box's text `shown` is about to go. Kept (its bytes shared) only while someone listens for
    // removed text and it is not told yet.
    void textGoing(const ResultsText& shown);
    // The box now holds `text`, with the caret at `caret`.
    void textCame(const ResultsText& text, int caret);
    // True while pieces are still to be told.
    bool telling() const { return m_timer.isActive(); }

    // The listeners asked; exposed so that a test can wait for a reader's registration to be seen.
    AccessibilityListeners& listeners() { return m_listeners; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Tells the next piece; false when nothing is left.
    bool tellPiece();
    void tellCaret();
    void reset();

    QObject* m_box;
    AccessibilityListeners m_listeners;
    QBasicTimer m_timer;
    // What is still to be removed: the part [m_goneFrom, m_goneTo) of m_gone, which the reader believes
    // is the whole text.
    ResultsText m_gone;
    int m_goneFrom = 0;
    int m_goneTo = 0;
    // What is still to be inserted: m_coming from m_comingFrom on; what comes before it is told.
    ResultsText m_coming;
    int m_comingFrom = 0;
    bool m_inserting = false;
    int m_caret = 0;
};
