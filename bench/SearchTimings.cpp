// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "SearchTimings.h"

#include "BenchClock.h"
#include "Memory.h"
#include "ShownMessageBox.h"

#include "app/Form1.h"

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Notes the first paint of a widget after it is armed.
class PaintWatch : public QObject {
public:
    // Clears the old time as well, so paintedAt() stays 0 until a paint comes after this call.
    void arm() { m_armed = true, m_paintedAt = 0; }
    void reset() { m_armed = false, m_paintedAt = 0; }
    std::int64_t paintedAt() const { return m_paintedAt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Disarms itself, so later paints leave the time alone. A filter runs before the widget
        // gets the event, so this is the moment the paint begins. The event is passed on and the
        // widget still draws.
        if (event->type() == QEvent::Paint && m_armed) {
            m_armed = false;
            m_paintedAt = monotonicNanoseconds();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_armed = false;
    std::int64_t m_paintedAt = 0;
};

// Lets repaints and other queued work of the previous search run out, so that they do not fall
// into the next measurement.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

} // namespace

std::vector<SearchTiming> timeSearches(Form1& form, ShownMessageBox& messages,
                                       const std::vector<BenchQuery>& queries, int runs)
{
    // The widgets are found by object name and used straight away, so the form must keep these
    // names.
    auto* text2 = form.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* option1 = form.findChild<QRadioButton*>(QStringLiteral("Option1"));
    auto* option2 = form.findChild<QRadioButton*>(QStringLiteral("Option2"));
    auto* books = form.findChild<QComboBox*>(QStringLiteral("cboBookTitle"));
    auto* button = form.findChild<QPushButton*>(QStringLiteral("PushButton1"));
    auto* text1 = form.findChild<QAbstractScrollArea*>(QStringLiteral("Text1"));

    PaintWatch watch;
    // A scroll area draws its content on its viewport, so the paint events have to be caught
    // there.
    text1->viewport()->installEventFilter(&watch);
    // Every event pass wakes the dispatcher: note when, while a click runs.
    std::vector<std::int64_t> passes;
    bool clicking = false;
    const QMetaObject::Connection awake =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
            if (clicking)
                passes.push_back(monotonicNanoseconds());
        });
    std::int64_t doneAt = 0;
    // Arming the watch only at "Done." leaves out paints of Text1 made while the search is still
    // running.
    messages.onShow = [&](const QString& prompt) {
        if (prompt == QLatin1String("Done.")) {
            doneAt = monotonicNanoseconds();
            watch.arm();
        }
    };

    std::vector<SearchTiming> timings;
    for (const BenchQuery& query : queries) {
        text2->setText(query.text);
        if (query.book.isEmpty()) {
            option1->setChecked(true);
        } else {
            option2->setChecked(true);
            books->setCurrentIndex(books->findText(query.book));
        }
        std::vector<std::int64_t> toDone;
        std::vector<std::int64_t> toPainted;
        std::vector<std::int64_t> toBoxShown;
        std::vector<std::int64_t> walkGaps;
        std::vector<std::int64_t> lastGaps;
        for (int run = 0; run < runs; ++run) {
            // Each click replaces the results of the one before, as a repeated search does.
            settle();
            // Cleared after settle(), whose own event passes and paints would otherwise leave
            // traces.
            watch.reset();
            doneAt = 0;
            passes.clear();
            clicking = true;
            const std::int64_t clickedAt = monotonicNanoseconds();
            // The search runs inside this call, so doneAt and the passes are complete when it
            // returns.
            button->click();
            clicking = false;
            std::int64_t previous = clickedAt;
            std::int64_t longest = 0;
            // Finds the longest gap up to the last pass before "Done.". With the click at 0,
            // passes at 4, 9 and 11 ms and "Done." at 18 ms, the longest gap is 5 ms and the last
            // one, kept apart below, is 7 ms.
            for (std::int64_t pass : passes) {
                if (pass > doneAt)
                    break;
                longest = std::max(longest, pass - previous);
                previous = pass;
            }
            walkGaps.push_back(longest);
            lastGaps.push_back(doneAt - previous);
            if (doneAt == 0)
                qFatal("the search for \"%s\" ended without \"Done.\"", qPrintable(query.text));
            // The paint may come only after the click has returned, so events are handled until it
            // does, sleeping in between.
            while (watch.paintedAt() == 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            toDone.push_back(doneAt - clickedAt);
            toPainted.push_back(watch.paintedAt() - clickedAt);
            if (messages.shownAt() == 0)
                qFatal("the \"Done.\" box for \"%s\" was never painted", qPrintable(query.text));
            toBoxShown.push_back(messages.shownAt() - clickedAt);
        }
        // The peak belongs to the whole process and never falls, so a later query's figure
        // includes what earlier queries needed.
        SearchTiming timing;
        // Before the bench itself reads the results.
        timing.peakKilobytes = peakResidentKilobytes();
        timing.query = query;
        // Counts line ends in the results of the last run, taking one for each verse.
        timing.verses = int(form.resultsText().count(QLatin1String("\r\n")));
        timing.resultBytes = form.resultsText().toUtf8().size();
        // The worst run counts here, not the median, so a single long stall stays visible. At
        // least one run is needed, as an empty list has no largest element.
        timing.walkGapMs = double(*std::max_element(walkGaps.begin(), walkGaps.end())) / 1e6;
        timing.lastPassToDoneMs = medianMilliseconds(lastGaps);
        timing.toDoneMs = medianMilliseconds(toDone);
        timing.toPaintedMs = medianMilliseconds(toPainted);
        timing.toBoxShownMs = medianMilliseconds(toBoxShown);
        timings.push_back(timing);
    }
    // The connection, the event filter and onShow all refer to local variables of this function,
    // so they must be undone before it returns.
    QObject::disconnect(awake);
    text1->viewport()->removeEventFilter(&watch);
    messages.onShow = nullptr;
    return timings;
}
