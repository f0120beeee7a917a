// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// The Qt implementations of the message box and the random generator, as the program uses them.

#include "common/ErrorReport.h"
#include "platform/core/Services.h"
#include "platform/widgets/QtServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <optional>

namespace {

// Holds what one showing looked like, copied while the box was on screen. The values have to be
// copies because the same box can be refilled by the next message or be gone once the call
// returns; `box` is the one live link to it.
struct SeenBox {
    bool seen = false;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    Qt::TextFormat format = Qt::AutoText;
    QList<QMessageBox::StandardButton> buttons;
    QPointer<QMessageBox> box; // null once the box is gone
    int labelHeight = 0;       // the height the label's text takes at the label's width
    int unwrappedHeight = 0;   // the height of the same text with no line wrapped
    // Stays false when no label is found. Both heights are then 0 and compare equal, so it takes
    // this flag to make the line test fail.
    bool labelFitsBox = false;
    int width = 0;
    QFont font;
};

// Shows the box, reads it while it is on screen and presses its OK button.
SeenBox showAndRead(QtMessageBox& messages, const QString& prompt, int style,
                    const std::optional<QString>& title)
{
    SeenBox seen;
    QTimer poll;
    poll.setInterval(0);
    // Nothing here runs the event loop until show() does, so the timer has to be connected and
    // started before that call. With interval 0 it then fires on each pass of the box's own loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Too early: no modal box yet, or one not on screen, whose sizes would not be settled.
        // Returning leaves the timer running for another try.
        if (!box || !box->isVisible())
            return;
        poll.stop();
        seen.seen = true;
        seen.text = box->text();
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.format = box->textFormat();
        // Maps every button back to its standard value, so that a test can compare the whole list
        // and notice an extra one.
        for (QAbstractButton* button : box->buttons())
            seen.buttons << box->standardButton(button);
        seen.box = box;
        seen.width = box->width();
        seen.font = box->font();
        // This is the object name Qt itself gives the label with the message text.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.labelHeight = label->heightForWidth(label->contentsRect().width());
            // With flags 0 only the newlines in the text break lines, and the huge rectangle
            // leaves room for any line. If the label wraps a line, labelHeight comes out larger
            // than this.
            seen.unwrappedHeight =
                label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, label->text()).height();
            seen.labelFitsBox = box->rect().contains(label->geometry());
        }
        // Comes last, since the click closes the box and lets show() return; everything must have
        // been read by then.
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    messages.show(prompt, style, title);
    return seen;
}

} // namespace

// Each message box test builds its own application object and message service, so a title or a
// kept box from one row is not what the next row starts with.
class TestQtServices : public QObject {
    Q_OBJECT
private slots:
    void messageBox_data();
    void messageBox();
    void untitledBoxTakesTheTitleAsItIsWhenShown();
    void eachLineOfTheTextStaysOneLine_data();
    void eachLineOfTheTextStaysOneLine();
    void titleHasRoomInATitleBar_data();
    void titleHasRoomInATitleBar();
    void oneBoxIsShownAgainForEachMessage();
    void aMessageWhileTheBoxIsShownGetsABoxOfItsOwn();
    void randomDrawsFollowTheSeed();
};

void TestQtServices::messageBox_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("style");
    // An empty optional stands for a caller that gives no title; the rows then expect the
    // application's title.
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QString>("shownTitle");
    const std::optional<QString> untitled;
    QTest::newRow("bare CR is a line break")
        << "C:\\Lumenquill\r\\bible.mdb not found." << MessageStyle::okOnly << untitled
        << "C:\\Lumenquill\n\\bible.mdb not found." << QMessageBox::NoIcon << "Lumenquill";
    // The pair has to be recognised before a lone CR is: replacing each CR first would turn
    // "one\r\ntwo" into "one\n\ntwo". The double pair gives two breaks, not four.
    QTest::newRow("CR LF is one line break") << "one\r\ntwo\r\n\r\nthree" << MessageStyle::okOnly << untitled
                                             << "one\ntwo\n\nthree" << QMessageBox::NoIcon << "Lumenquill";
    // In this order the characters are no pair, so each one counts as a break of its own.
    QTest::newRow("LF CR is two") << "one\n\rtwo" << MessageStyle::okOnly << untitled << "one\n\ntwo"
                                  << QMessageBox::NoIcon << "Lumenquill";
    QTest::newRow("markup is shown as typed") << "<b>Done.</b> & more" << MessageStyle::okOnly << untitled
                                              << "<b>Done.</b> & more" << QMessageBox::NoIcon << "Lumenquill";
    // Gives its own title, so "Application Error" is expected in place of the application's. The
    // expected text is written out in full, so a change to the report's wording or to the location
    // prefix shows up here.
    QTest::newRow("error report") << ErrorReport::text(QStringLiteral("Disk full"),
                                                       ErrorReport::locationOf("PushButton2_Click"), 120,
                                                       QStringLiteral("support@example.com"))
                                  << ErrorReport::style << std::optional<QString>(ErrorReport::title())
                                  << "Disk full\nin Tessaryn2021/08/31.Form1.PushButton2_Click at line "
                                     "120\n\nPlease email screenshot of "
                                     "this message to support@example.com"
                                  << QMessageBox::Warning << "Application Error";
    QTest::newRow("style 48 without a title") << "Careful." << MessageStyle::exclamation << untitled
                                              << "Careful." << QMessageBox::Warning << "Lumenquill";
}

void TestQtServices::messageBox()
{
    QFETCH(QString, prompt);
    QFETCH(int, style);
    QFETCH(std::optional<QString>, title);
    QFETCH(QString, shown);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QString, shownTitle);
    ApplicationObject application(QStringLiteral("/opt/lumenquill"), QStringLiteral("Lumenquill"));
    QtMessageBox messages(application);

    const SeenBox box = showAndRead(messages, prompt, style, title);

    QVERIFY(box.seen);
    QCOMPARE(box.text, shown);
    // text() returns the same string whether or not it is rendered as markup, so the "markup is
    // shown as typed" row depends on this check: under AutoText the tags could be taken as
    // formatting.
    QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.title, shownTitle);
    QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

void TestQtServices::untitledBoxTakesTheTitleAsItIsWhenShown()
{
    ApplicationObject application(QStringLiteral("/opt/lumenquill"), QStringLiteral("Lumenquill Software"));
    QtMessageBox messages(application);
    QCOMPARE(showAndRead(messages, QStringLiteral("first"), MessageStyle::okOnly, std::nullopt).title,
             QStringLiteral("Lumenquill Software"));
    // The title changes after the service was built and has already shown a box, so the second
    // showing passes only if the title is looked up again for each message.
    application.setTitle(QStringLiteral("Lumenquill"));
    QCOMPARE(showAndRead(messages, QStringLiteral("second"), MessageStyle::okOnly, std::nullopt).title,
             QStringLiteral("Lumenquill"));
}

// The rows run from long lines, which a message box would be likely to wrap, down to a single
// short word.
void TestQtServices::eachLineOfTheTextStaysOneLine_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("style");
    QTest::newRow("copy confirmation") << "Results have been copied to the clipboard.\r\rClick a text area "
                                          "where you normally type and press Ctrl+V to paste the clipboard."
                                       << MessageStyle::okOnly;
    QTest::newRow("error report") << ErrorReport::text(
                                         QStringLiteral("'/home/someone/lumenquill/bible.mdb' cannot be read "
                                                        "as a Jet database: the file is truncated"),
                                         ErrorReport::locationOf("Form_Load"), 110,
                                         QStringLiteral("support@example.com"))
                                  << ErrorReport::style;
    QTest::newRow("Done.") << "Done." << MessageStyle::okOnly;
}

void TestQtServices::eachLineOfTheTextStaysOneLine()
{
    QFETCH(QString, prompt);
    QFETCH(int, style);
    ApplicationObject application(QStringLiteral("/opt/lumenquill"), QStringLiteral("Lumenquill"));
    QtMessageBox messages(application);
    const SeenBox box = showAndRead(messages, prompt, style, std::nullopt);
    QVERIFY(box.seen);
    // The copy confirmation has three lines, one of them blank. Were its last sentence wrapped,
    // the label would need the height of at least four and the two values would differ.
    QCOMPARE(box.labelHeight, box.unwrappedHeight);
    // A label wide enough to avoid wrapping could still stick out of the box and be cut off, which
    // the heights alone would not show.
    QVERIFY(box.labelFitsBox);
}

// These texts are so short that the title, not the text, has to decide the width.
void TestQtServices::titleHasRoomInATitleBar_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("style");
    QTest::addColumn<std::optional<QString>>("title");
    QTest::newRow("Done.") << "Done." << MessageStyle::okOnly << std::optional<QString>();
    QTest::newRow("short report") << "Disk full" << ErrorReport::style
                                  << std::optional<QString>(ErrorReport::title());
    QTest::newRow("one letter") << "x" << MessageStyle::okOnly << std::optional<QString>();
}

// However short its text, a box is as wide as its title in a title bar's bold font and what a title
// bar shows beside it (its icon and three buttons take 130 pixels under Openbox), so that the window
// manager shows the title whole rather than "...".
void TestQtServices::titleHasRoomInATitleBar()
{
    QFETCH(QString, prompt);
    QFETCH(int, style);
    QFETCH(std::optional<QString>, title);
    ApplicationObject application(QStringLiteral("/opt/lumenquill"), QStringLiteral("Lumenquill"));
    QtMessageBox messages(application);
    const SeenBox box = showAndRead(messages, prompt, style, title);
    QVERIFY(box.seen);
    QFont bold = box.font;
    bold.setBold(true);
    // For example, a title 80 pixels wide in bold needs a box of at least 210.
    const int needed = QFontMetrics(bold).horizontalAdvance(box.title) + 130;
    QVERIFY2(box.width >= needed,
             qPrintable(QStringLiteral("%1 wide, %2 needed").arg(box.width).arg(needed)));
    QVERIFY(box.labelFitsBox);
}

void TestQtServices::oneBoxIsShownAgainForEachMessage()
{
    ApplicationObject application(QStringLiteral("/opt/lumenquill"), QStringLiteral("Lumenquill"));
    QtMessageBox messages(application);
    // A plain message, then one with an icon and a title, then the plain one again: the third
    // showing reveals whatever the second left behind in the shared box.
    const SeenBox first = showAndRead(messages, QStringLiteral("Done."), MessageStyle::okOnly, std::nullopt);
    const SeenBox second = showAndRead(messages, QStringLiteral("Careful."), MessageStyle::exclamation,
                                       QStringLiteral("Application Error"));
    const SeenBox third = showAndRead(messages, QStringLiteral("Done."), MessageStyle::okOnly, std::nullopt);
    // The box outlives its showing, and the next message shows in it.
    QVERIFY(first.box);
    // Means something only because first.box was found non-null above; two null pointers would
    // compare equal as well.
    QCOMPARE(second.box.data(), first.box.data());
    QCOMPARE(third.box.data(), first.box.data());
    QCOMPARE(second.text, QStringLiteral("Careful."));
    QCOMPARE(second.icon, QMessageBox::Warning);
    QCOMPARE(second.title, QStringLiteral("Application Error"));
    // Icon and title must be set for every message, also when there is none to show, or the
    // warning of the second would still be here.
    QCOMPARE(third.icon, QMessageBox::NoIcon);
    QCOMPARE(third.title, QStringLiteral("Lumenquill"));
}

void TestQtServices::aMessageWhileTheBoxIsShownGetsABoxOfItsOwn()
{
    ApplicationObject application(QStringLiteral("/opt/lumenquill"), QStringLiteral("Lumenquill"));
    QtMessageBox messages(application);
    SeenBox inner;
    QPointer<QMessageBox> outer;
    QString outerTextAfterInner;
    QTimer poll;
    poll.setInterval(0);
    // Runs inside the outer box's event loop and sends a second message from there, so the two
    // show() calls are nested.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Must stop before the inner message: that one runs an event loop too, in which this timer
        // would fire again, find the inner box and start yet another message.
        poll.stop();
        outer = box;
        // The inner box opened last and is the active modal widget, so the helper presses its OK
        // and leaves the outer box open.
        inner = showAndRead(messages, QStringLiteral("inner"), MessageStyle::okOnly, std::nullopt);
        // Read before the outer box is dismissed, to show that the inner message did not replace
        // its text while it was still up.
        outerTextAfterInner = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    messages.show(QStringLiteral("outer"), MessageStyle::okOnly, std::nullopt);
    QVERIFY(inner.seen);
    QCOMPARE(inner.text, QStringLiteral("inner"));
    QVERIFY(!inner.box); // a box of its own, gone with its message
    QCOMPARE(outerTextAfterInner, QStringLiteral("outer"));
    QVERIFY(outer); // the kept one
    // After the nested message the service still goes back to the box it kept.
    QCOMPARE(showAndRead(messages, QStringLiteral("again"), MessageStyle::okOnly, std::nullopt).box.data(),
             outer.data());
}

// The start-up draw comes from a generator seeded with the seconds since midnight: the same seed gives
// the same draw, different seeds (fractions of a second apart too) give different draws.
void TestQtServices::randomDrawsFollowTheSeed()
{
    auto firstDraws = [](double seed) {
        // A new generator for every call, so equal draws can come only from the seed and not from
        // state left by an earlier call.
        StdRandomSource random;
        random.seed(seed);
        QList<double> draws;
        for (int i = 0; i < 4; ++i) {
            draws << random.next();
            // The range is half open: 0.0 is allowed, 1.0 is not. A draw outside it empties the
            // whole list.
            if (draws.last() < 0.0 || draws.last() >= 1.0)
                return QList<double>();
        }
        return draws;
    };
    QCOMPARE(firstDraws(43200.25), firstDraws(43200.25));
    // Needed beside the comparison above, which two empty lists would pass.
    QVERIFY(!firstDraws(43200.25).isEmpty());
    QSet<QList<double>> distinct;
    // The pairs 0.0 and 0.5, and 43200.25 and 43200.75, differ only in the fraction. A seed cut to
    // whole seconds would merge each pair and leave 4 distinct lists instead of 6.
    for (double seed : {0.0, 0.5, 1.0, 43200.25, 43200.75, 86399.9})
        distinct.insert(firstDraws(seed));
    QCOMPARE(distinct.size(), 6);
}

// Creates the application object before any test runs; the message boxes cannot exist without it.
QTEST_MAIN(TestQtServices)
#include "tst_qtservices.moc"
