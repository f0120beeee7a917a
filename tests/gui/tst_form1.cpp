// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/PushButton.h"
#include "platform/widgets/ResultsBox.h"
#include "support/TestWindow.h"

#include <Settings.h>

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// The window on the sample database, with the program's own hand pointer.
struct Window : TestWindow<> {
    Window() : TestWindow({.cursor = TestFolder::shippedCursor()}) {}
};

// The pointer Qt shows over `widget`: its own, or else the nearest one set on a parent in its window.
Qt::CursorShape shownOver(const QWidget* widget)
{
    // A widget without a parent is itself a window, so parentWidget() is not null inside the loop.
    // Stopping at the window keeps a dialog from taking the pointer of the window it belongs to.
    while (!widget->testAttribute(Qt::WA_SetCursor) && !widget->isWindow())
        widget = widget->parentWidget();
    // The loop can also end at a window with no pointer of its own, which shows the arrow.
    return widget->testAttribute(Qt::WA_SetCursor) ? widget->cursor().shape() : Qt::ArrowCursor;
}

} // namespace

// Each test builds its own Window, so no text, focus or pointer setting carries over from one test
// or data row to the next. A slot ending in _data fills the table for the slot of the same name,
// which then runs once per row.
class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void windowSettings();
    void tabOrderAndFocus();
    void captionsAndFonts();
    void pointerFeedback_data();
    void pointerFeedback();
    void pointerCoversTheWindowAlone_data();
    void pointerCoversTheWindowAlone();
    void helpShowsOneUntitledBox();
    void enterInTheSearchBoxStartsNothing();
    void keysClickTheFocusedButton_data();
    void keysClickTheFocusedButton();
    void resultsBoxIsReadOnlyButKeepsItsExactText();
};

// Positions are kept in twips and turned into pixels in geometry(), so a row can be compared with
// the form's layout without converting it by hand.
void TestForm1::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips"); // left, top, width, height; inside a frame relative to it
    QTest::newRow("Frame2") << "Frame2" << QRect(120, 120, 7800, 810);
    QTest::newRow("Text2") << "Text2" << QRect(240, 300, 7275, 345);
    QTest::newRow("Frame1") << "Frame1" << QRect(120, 1020, 7800, 1500);
    QTest::newRow("Option1") << "Option1" << QRect(240, 300, 2340, 285);
    QTest::newRow("Option2") << "Option2" << QRect(240, 650, 2580, 285);
    QTest::newRow("cboBookTitle") << "cboBookTitle" << QRect(480, 990, 6810, 345);
    QTest::newRow("PushButton1") << "PushButton1" << QRect(120, 2655, 7800, 405);
    QTest::newRow("Text1") << "Text1" << QRect(120, 3195, 7800, 3510);
    QTest::newRow("PushButton2") << "PushButton2" << QRect(120, 6810, 3840, 405);
    QTest::newRow("PushButton18") << "PushButton18" << QRect(4080, 6810, 3840, 405);
    QTest::newRow("PushButton9") << "PushButton9" << QRect(120, 7320, 3840, 405);
    QTest::newRow("PushButton12") << "PushButton12" << QRect(4080, 7320, 3840, 405);
}

void TestForm1::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    Window window;
    auto* widget = window.form.findChild<QWidget*>(name);
    // A missing control ends the row here, before the pointer is used.
    QVERIFY(widget);
    // There are 15 twips to a pixel at 96 dpi. Each value is rounded by itself: Option2's top of
    // 650 is 43.33 and becomes 43, while its height of 285 is exactly 19.
    const auto px = [](int t) { return qRound(t / 15.0); };
    QCOMPARE(widget->geometry(), QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
}

void TestForm1::windowSettings()
{
    Window window;
    window.form.show();
    // Centred after show(), since the check below uses frameGeometry(), which includes the title
    // bar and borders the window system adds.
    window.form.centreOnScreen();
    // The width is 8040 twips: the 7800 of the frames and a margin of 120 on both sides, divided
    // by 15.
    QCOMPARE(window.form.size(), QSize(536, 522));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window.form.minimumSize(), window.form.maximumSize());
    QVERIFY(!(window.form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window.form.windowFlags() & Qt::WindowCloseButtonHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of slack, because the centre of a rectangle is cut to whole pixels when a side is
    // even.
    QVERIFY(qAbs(window.form.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window.form.frameGeometry().center().y() - screen.center().y()) <= 1);
    QVERIFY(window.control<QRadioButton>("Option1")->isChecked());
    QVERIFY(!window.control<QRadioButton>("Option2")->isChecked());
    QCOMPARE(window.form.resultsText(), QString());
    QCOMPARE(window.form.mousePointer(), 0);
    // A QLineEdit stops at 32767 characters unless told otherwise, so this limit has to be set
    // explicitly.
    QCOMPARE(window.control<QLineEdit>("Text2")->maxLength(), std::numeric_limits<int>::max());
    QCOMPARE(window.form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(window.control<QGroupBox>("Frame1")->palette().color(QPalette::Window), QColor(Qt::white));
}

void TestForm1::tabOrderAndFocus()
{
    Window window;
    window.form.show();
    // Without an active window there is no focus widget, and the key clicks below would have no
    // target.
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    // Focus may arrive a little after activation, so this waits for it instead of comparing once.
    QTRY_COMPARE(QApplication::focusWidget(), window.control<QWidget>("Text2"));
    // The walk starts in Text2 and ends there after nine presses, which shows that the order
    // closes into a ring. Text1 must let Tab through, or its name would appear twice in a row.
    const QStringList expected = {"Option1", "cboBookTitle", "PushButton1", "PushButton2", "PushButton18",
                                  "Text1",   "PushButton12", "PushButton9", "Text2"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whichever control has the focus now, so each press carries on from the
        // last.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // Option2 is skipped while Option1 is the selected one of the pair.
    QCOMPARE(visited, expected);
    // Checking Option2 unchecks Option1, and Tab should now enter the pair at Option2 and pass
    // over Option1.
    window.control<QRadioButton>("Option2")->setChecked(true);
    window.control<QWidget>("Text2")->setFocus();
    QStringList second;
    // Four presses are enough to go through the pair and reach the controls known from the first
    // walk.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        second << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(second, QStringList({"Option2", "cboBookTitle", "PushButton1", "PushButton2"}));
    // Backwards the same rule holds: from the book list into the pair at the checked Option2, then
    // straight out to Text2 without stopping at Option1.
    window.control<QWidget>("cboBookTitle")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text2"));
}

void TestForm1::captionsAndFonts()
{
    Window window;
    const QList<QPair<const char*, const char*>> captions = {{"PushButton1", "Start Searching"},
                                                             {"PushButton2", "Save Results As Text File"},
                                                             {"PushButton18", "Copy Results To Clipboard"},
                                                             {"PushButton9", "Clear Search"},
                                                             {"PushButton12", "Help"}};
    for (const auto& [name, caption] : captions) {
        // The lookup is by class as well as by name, so a plain QPushButton of this name would not
        // be found. The name doubles as the failure message.
        auto* button = window.control<PushButton>(name);
        QVERIFY2(button, name);
        QCOMPARE(button->text(), QLatin1String(caption));
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
        // Compared as a real number, since pointSize() would lose the fraction.
        QCOMPARE(button->font().pointSizeF(), 11.25);
        QCOMPARE(button->font().weight(), QFont::Bold);
        // With no default button, Return pressed in another control has no button to set off.
        // enterInTheSearchBoxStartsNothing() checks the effect.
        QVERIFY(!button->isDefault() && !button->autoDefault());
    }
    QCOMPARE(window.control<QGroupBox>("Frame2")->title(), QStringLiteral("Search For This Text"));
    QCOMPARE(window.control<QGroupBox>("Frame1")->title(), QStringLiteral("What To Search"));
    QCOMPARE(window.control<QRadioButton>("Option1")->text(), QStringLiteral("Search entire Bible"));
    QCOMPARE(window.control<QRadioButton>("Option2")->text(), QStringLiteral("Search within this book:"));
    QCOMPARE(window.form.font().pointSizeF(), 9.0);
    QCOMPARE(window.form.font().weight(), QFont::Bold);
    QCOMPARE(window.control<ResultsBox>("Text1")->font().pointSizeF(), 11.25);
    // Only a title from the list can be chosen, not typed.
    QVERIFY(!window.control<QComboBox>("cboBookTitle")->isEditable());
}

// Moves run in order from pointer 0; the pointer after the last one is compared.
void TestForm1::pointerFeedback_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("moves"); // object names, "Form1" for the background
    QTest::addColumn<int>("expected");
    // 99 is the setting that shows the hand, 11 the hourglass and 0 each control's own pointer;
    // the test below maps them to Qt's shapes.
    QTest::newRow("button shows the hand") << 0 << QStringList{"PushButton1"} << 99;
    QTest::newRow("every button") << 0 << QStringList{"PushButton18"} << 99;
    // Two moves are needed: the first brings the hand, the second must take it away.
    QTest::newRow("background restores") << 0 << QStringList{"PushButton2", "Form1"} << 0;
    QTest::newRow("frame restores") << 0 << QStringList{"PushButton12", "Frame1"} << 0;
    QTest::newRow("other frame restores") << 0 << QStringList{"PushButton9", "Frame2"} << 0;
    // The text boxes do not reset the pointer, so the hand from the button before them stays at
    // 99.
    QTest::newRow("results box keeps the hand") << 0 << QStringList{"PushButton2", "Text1"} << 99;
    QTest::newRow("search box keeps the hand") << 0 << QStringList{"PushButton2", "Text2"} << 99;
    // Hovering must neither replace the hourglass with the hand nor, in the next row, clear it.
    QTest::newRow("hourglass over a button") << 11 << QStringList{"PushButton1"} << 11;
    QTest::newRow("hourglass over the background") << 11 << QStringList{"Form1", "Frame2"} << 11;
}

void TestForm1::pointerFeedback()
{
    QFETCH(int, start);
    QFETCH(QStringList, moves);
    QFETCH(int, expected);
    Window window;
    window.form.show();
    // Set directly, so that the hourglass rows need no search in progress.
    window.form.setMousePointer(start);
    for (const QString& name : moves) {
        QWidget* target = window.control(name);
        QVERIFY(target);
        // A scroll area gets its mouse events on its viewport, so a move sent to the outer widget
        // would miss it.
        if (auto* text = qobject_cast<QAbstractScrollArea*>(target))
            target = text->viewport();
        // The background of the window and of the frames: a corner no control covers.
        window.moveOver(target, name == "Form1" ? QPoint(2, 2) : QPoint(3, target->height() - 3));
    }
    QCOMPARE(window.form.mousePointer(), expected);
    // The setting shows over every control of the window; at 0 each shows its own pointer.
    QVERIFY(!QGuiApplication::overrideCursor());
    // The search goes through all levels but leaves out the form itself, so the form is put in
    // front.
    QList<QWidget*> controls = window.form.findChildren<QWidget*>();
    controls.prepend(&window.form);
    for (QWidget* control : controls) {
        // A child can be a window of its own, such as a combo box's drop-down list, and the
        // setting does not cover those.
        if (control->window() != &window.form)
            continue;
        // In the results box the I-beam belongs to the viewport; the widget around it has the
        // arrow.
        const bool textBox = control == window.control<QWidget>("Text2") ||
                             control == window.control<ResultsBox>("Text1")->viewport();
        const Qt::CursorShape own = textBox ? Qt::IBeamCursor : Qt::ArrowCursor;
        QCOMPARE(shownOver(control), expected == 11   ? Qt::WaitCursor
                                     : expected == 99 ? Qt::BitmapCursor
                                                      : own);
    }
}

void TestForm1::pointerCoversTheWindowAlone_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("hourglass") << 11;
    QTest::newRow("hand") << 99;
    QTest::newRow("default") << 0;
}

// Through the window system: the pointer the window shows as the mouse goes over its controls, and the
// one a dialog opened over it shows.
void TestForm1::pointerCoversTheWindowAlone()
{
    QFETCH(int, value);
    Window window;
    window.form.show();
    // The native window behind windowHandle() must exist and be on screen before its pointer can
    // be read.
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    // A box the window opens is a child of it, and may be open when the setting changes.
    QDialog dialog(&window.form);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A new window starts at 0, so the "default" row would change nothing without this. Going
    // through 99 first makes it a real return from the hand.
    window.form.setMousePointer(99);
    window.form.setMousePointer(value);

    // Controls that have no mouse-move procedure, so that the setting stays as it is.
    for (const char* name : {"Text2", "Text1", "cboBookTitle", "Option1"}) {
        QWidget* control = window.control<QWidget>(name);
        if (auto* text = qobject_cast<QAbstractScrollArea*>(control))
            control = text->viewport();
        // Moving over the control makes Qt choose a pointer for the native window, which is what
        // is compared below. shownOver() only reads the widgets' attributes.
        QTest::mouseMove(control, control->rect().center());
        // Text1 and Text2 are the two whose own pointer is the I-beam, which shows only when the
        // value is 0.
        const bool textBox = QLatin1String(name).startsWith(QLatin1String("Text"));
        const Qt::CursorShape expected = value == 11   ? Qt::WaitCursor
                                         : value == 99 ? Qt::BitmapCursor
                                         : textBox     ? Qt::IBeamCursor
                                                       : Qt::ArrowCursor;
        QCOMPARE(window.form.windowHandle()->cursor().shape(), expected);
    }
    QTest::mouseMove(&dialog, dialog.rect().center());
    // The arrow is expected in every row: though the dialog is a child of the form, the form's
    // hourglass or hand must not reach it.
    QCOMPARE(dialog.windowHandle()->cursor().shape(), Qt::ArrowCursor);
    // An override pointer would cover the whole program, the dialog included, so the setting must
    // not be made that way.
    QVERIFY(!QGuiApplication::overrideCursor());

    // Back to the default, the text box shows its I-beam again.
    window.form.setMousePointer(0);
    QTest::mouseMove(window.control<QWidget>("Text2"), QPoint(5, 5));
    QCOMPARE(window.form.windowHandle()->cursor().shape(), Qt::IBeamCursor);
}

void TestForm1::helpShowsOneUntitledBox()
{
    Window window;
    // click() presses the button without moving the mouse or the focus, which is why the pointer
    // is still expected to be 0 at the end.
    window.control<PushButton>("PushButton12")->click();
    QCOMPARE(window.fake.messages.shown.size(), std::size_t(1));
    // Element 0 exists here, because a failed size check has already left the test.
    const ShownMessage& message = window.fake.messages.shown[0];
    QCOMPARE(message.prompt, QStringLiteral("Questions? Please contact Team Kelvarant at ") +
                                 QString::fromUtf8(Settings::contactPageAddress));
    QCOMPARE(message.style, 0);
    // No title was passed at all, which is different from passing an empty one.
    QCOMPARE(message.title, std::nullopt);
    // The address is only shown as text; asking for help opens no page.
    QVERIFY(window.fake.browser.opened.isEmpty());
    QCOMPARE(window.form.mousePointer(), 0);
}

void TestForm1::enterInTheSearchBoxStartsNothing()
{
    Window window;
    window.form.show();
    auto* text2 = window.control<QLineEdit>("Text2");
    QTest::keyClicks(text2, QStringLiteral("wept"));
    // Return and the keypad's Enter have different key codes in Qt, so both are tried.
    QTest::keyClick(text2, Qt::Key_Return);
    QTest::keyClick(text2, Qt::Key_Enter);
    QVERIFY(window.fake.messages.shown.empty());
    QCOMPARE(window.form.resultsText(), QString());
}

// The table compares types exactly, so keys are cast to int and a single modifier is wrapped in
// Qt::KeyboardModifiers to match its column.
void TestForm1::keysClickTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("repeats"); // auto-repeated presses after the first one
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return on Help") << "PushButton12" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 0
                                    << 1;
    QTest::newRow("keypad Enter on Help")
        << "PushButton12" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0 << 1;
    QTest::newRow("Space on Help") << "PushButton12" << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 0
                                   << 1;
    QTest::newRow("Return on Clear Search")
        << "PushButton9" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 0 << 1;
    // One real press and three repeats still make a single click.
    QTest::newRow("held Return clicks once")
        << "PushButton12" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 3 << 1;
    QTest::newRow("Ctrl+Return is not a click")
        << "PushButton12" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0;
}

void TestForm1::keysClickTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, repeats);
    QFETCH(int, clicks);
    Window window;
    window.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    // A QSignalSpy is a QObject and cannot be copied or moved, so the map holds it by pointer.
    // Declared after the window, the spies are destroyed before the buttons they watch.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    // Every button is watched, not just the focused one, so that a key which sets off a different
    // button is noticed.
    for (PushButton* each : window.form.findChildren<PushButton*>())
        spies[each->objectName()] = std::make_unique<QSignalSpy>(each, &QPushButton::clicked);
    auto* focused = window.form.findChild<PushButton*>(button);
    focused->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), focused);

    // Press and release are sent separately so that the repeats fall between them, as with a key
    // held down.
    QTest::keyPress(focused, Qt::Key(key), modifiers);
    for (int i = 0; i < repeats; ++i) {
        // The last argument marks the event as an auto-repeat; without it this would count as a
        // new press.
        QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
        QApplication::sendEvent(focused, &repeat);
    }
    // A Qt button is clicked by Space on release, so the clicks are counted only after this.
    QTest::keyRelease(focused, Qt::Key(key), modifiers);

    // The focused button must have the row's count and the others none.
    for (const auto& [name, spy] : spies)
        QCOMPARE(spy->count(), name == button ? clicks : 0);
    // Help shows one message per click, so the messages recorded confirm the count: 1 for the held
    // Return, 0 for Ctrl+Return.
    if (button == QLatin1String("PushButton12"))
        QCOMPARE(window.fake.messages.shown.size(), std::size_t(clicks));
}

void TestForm1::resultsBoxIsReadOnlyButKeepsItsExactText()
{
    Window window;
    window.form.show();
    // The lines end in CR LF, the form that has to survive being put in the box and read back.
    const QString text =
        QStringLiteral("John 11:35 Jesus wept.\r\nJohn 3:16 For God so loved the world.\r\n");
    window.form.setResultsText(text);
    auto* text1 = window.control<ResultsBox>("Text1");
    QVERIFY(text1->isReadOnly());
    text1->setFocus();
    // Typed with the focus in the box, so only its read-only state keeps the letters out.
    QTest::keyClicks(text1, QStringLiteral("typed"));
    QCOMPARE(window.form.resultsText(), text);
    // The box shows each CR LF as a single line feed. The first line has 22 characters, so the
    // second starts at position 23 here but at 24 in resultsText().
    QVERIFY(text1->displayedText().startsWith(QStringLiteral("John 11:35 Jesus wept.\nJohn 3:16")));
    text1->selectAll();
    // Lengths are compared with the displayed text, since the kept text is longer by one character
    // for each line end.
    QCOMPARE(text1->selectedText().size(), text1->displayedText().size());
}

// Makes a main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
