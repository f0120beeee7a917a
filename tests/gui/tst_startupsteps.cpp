// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// The order of start-up line 114 (caption, icon, application title) and the seed of the home-page draw.

#include "support/TestWindow.h"

#include <Settings.h>

#include <QTime>
#include <QtTest>

namespace {

// What the window and the application object held when the window's caption or icon changed.
struct Change {
    QEvent::Type type;
    QString caption;
    bool hasIcon;
    QString applicationTitle;
    // Compares member by member, which lets the test compare whole lists of changes at once.
    bool operator==(const Change&) const = default;
};

// Qt delivers these two events from within the setter calls, so reading the window and application
// in the filter captures the state between two steps of start-up.
class ChangeRecorder : public QObject {
public:
    // Holds references only: the window and the application object must outlive the recorder.
    // Changes made before it is constructed are not seen.
    ChangeRecorder(QWidget& window, const ApplicationObject& application)
        : m_window(window), m_application(application)
    {
        window.installEventFilter(this);
    }
    QList<Change> changes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window &&
            (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowIconChange))
            changes.append({event->type(), m_window.windowTitle(), !m_window.windowIcon().isNull(),
                            m_application.title()});
        // False lets the event continue to the window, so recording does not alter what is being
        // observed.
        return false;
    }

private:
    QWidget& m_window;
    const ApplicationObject& m_application;
};

// Keeps the milliseconds as a fraction: 00:01:30.250 gives 90.25.
double secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

} // namespace

class TestStartupSteps : public QObject {
    Q_OBJECT
private slots:
    void captionThenIconThenApplicationTitle();
    void homePageDrawIsSeededFromTheClock();
};

void TestStartupSteps::captionThenIconThenApplicationTitle()
{
    // Loading is held back so that the recorder is in place before the first change.
    TestWindow window({.load = false});
    ChangeRecorder recorder(window.form, window.application);

    window.form.Form_Load();

    QVERIFY(window.fake.messages.shown.empty());
    // At both events the application title is still the full name. Cutting it raises neither
    // event, so the check after Form_Load that it became "Lumenquill" places the cut last.
    const QList<Change> expected = {
        {QEvent::WindowTitleChange, QStringLiteral("Lumenquill Software"), false,
         QStringLiteral("Lumenquill Software")},
        {QEvent::WindowIconChange, QStringLiteral("Lumenquill Software"), true,
         QStringLiteral("Lumenquill Software")},
    };
    QStringList seen;
    for (const Change& change : recorder.changes)
        seen << QStringLiteral("%1 (caption \"%2\", icon %3, application title \"%4\")")
                    .arg(change.type == QEvent::WindowTitleChange ? QStringLiteral("caption set")
                                                                  : QStringLiteral("icon set"),
                         change.caption, change.hasIcon ? QStringLiteral("set") : QStringLiteral("none"),
                         change.applicationTitle);
    // The lists must match exactly, so a repeated or additional change fails too; `seen` spells
    // out the recorded order for the failure message.
    QVERIFY2(recorder.changes == expected, qPrintable(seen.join(QStringLiteral("; "))));
    QCOMPARE(window.application.title(), QStringLiteral("Lumenquill"));
}

void TestStartupSteps::homePageDrawIsSeededFromTheClock()
{
    if constexpr (!Settings::homePageVisit)
        QSKIP("this build never opens the home page and draws nothing");
    TestWindow window({.load = false});

    // The two readings enclose the one made in Form_Load, so the seed must lie between them. A
    // seed cut to whole seconds could fall below `before`: 100 against 100.6.
    const double before = secondsSinceMidnight();
    window.form.Form_Load();
    const double after = secondsSinceMidnight();

    // Past midnight the count starts again, say 86399.9 before and 0.2 after, and no seed could
    // then satisfy both bounds.
    if (after < before)
        QSKIP("the clock passed midnight during start-up");
    QCOMPARE(window.fake.random.seeds.size(), std::size_t(1));
    const double seed = window.fake.random.seeds[0];
    QVERIFY2(seed >= before && seed <= after,
             qPrintable(QStringLiteral("seed %1 outside [%2, %3]").arg(seed).arg(before).arg(after)));
}

QTEST_MAIN(TestStartupSteps)
#include "tst_startupsteps.moc"
