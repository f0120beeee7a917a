// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// What the main window looks like when it opens: the hand pointer with its hotspot, the white surfaces
// and button faces, the results box's scroll bars and the faces its fonts resolve to.

#include "platform/widgets/ResultsBox.h"
#include "support/TestWindow.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <optional>

namespace {

// The shipped hand pointer, its hotspot bytes (10 to 13) rewritten when given.
QByteArray handPointer(std::optional<QPoint> hotspot)
{
    QByteArray bytes = TestFolder::shippedCursor();
    if (hotspot) {
        bytes[10] = char(hotspot->x());
        bytes[11] = 0;
        bytes[12] = char(hotspot->y());
        bytes[13] = 0;
    }
    return bytes;
}

// A program folder with the sample database and the hand pointer; then start-up.
struct Window : TestWindow<> {
    explicit Window(std::optional<QPoint> hotspot = std::nullopt)
        : TestWindow({.cursor = handPointer(hotspot)})
    {
    }
};

// The widget's own drawing, without its children.
QImage ownDrawing(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

} // namespace

class TestFormLook : public QObject {
    Q_OBJECT
private slots:
    void handPointerKeepsTheFilesHotspot_data();
    void handPointerKeepsTheFilesHotspot();
    void surfacesAndButtonFacesAreWhite_data();
    void surfacesAndButtonFacesAreWhite();
    void resultsBoxAlwaysHasAVerticalScrollBarAndNoHorizontal();
    void fontsResolveToTheRequestedFace_data();
    void fontsResolveToTheRequestedFace();
};

void TestFormLook::handPointerKeepsTheFilesHotspot_data()
{
    QTest::addColumn<std::optional<QPoint>>("written"); // none: the shipped file as it is
    QTest::addColumn<QPoint>("hotspot");
    QTest::newRow("shipped hand, tip of the finger") << std::optional<QPoint>() << QPoint(7, 0);
    QTest::newRow("hotspot moved") << std::optional<QPoint>(QPoint(3, 12)) << QPoint(3, 12);
    QTest::newRow("hotspot in the last pixel") << std::optional<QPoint>(QPoint(31, 31)) << QPoint(31, 31);
}

void TestFormLook::handPointerKeepsTheFilesHotspot()
{
    QFETCH(std::optional<QPoint>, written);
    QFETCH(QPoint, hotspot);
    Window window(written);
    QVERIFY(window.fake.messages.shown.empty());
    auto* button = window.control<QPushButton>(QStringLiteral("PushButton1"));
    Window::moveOver(button);
    QCOMPARE(window.form.mousePointer(), 99);
    // The pointer over the button: the program-wide one while the setting shows, else the button's own.
    const QCursor shown =
        QGuiApplication::overrideCursor() ? *QGuiApplication::overrideCursor() : button->cursor();
    QCOMPARE(shown.shape(), Qt::BitmapCursor);
    QCOMPARE(shown.pixmap().size(), QSize(32, 32));
    QCOMPARE(shown.hotSpot(), hotspot);
}

void TestFormLook::surfacesAndButtonFacesAreWhite_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPalette::ColorRole>("role");
    QTest::addColumn<QPointF>("blankSpot"); // where the widget draws only its background, as a fraction
    QTest::newRow("Form1") << "Form1" << QPalette::Window << QPointF(0.5, 0.5);
    QTest::newRow("Frame2") << "Frame2" << QPalette::Window << QPointF(0.5, 0.5);
    QTest::newRow("Frame1") << "Frame1" << QPalette::Window << QPointF(0.5, 0.5);
    QTest::newRow("Option1") << "Option1" << QPalette::Window << QPointF(0.99, 0.95);
    QTest::newRow("Option2") << "Option2" << QPalette::Window << QPointF(0.99, 0.95);
    for (const char* button : {"PushButton1", "PushButton2", "PushButton18", "PushButton9", "PushButton12"})
        QTest::newRow(button) << button << QPalette::Button << QPointF(0.03, 0.5);
}

void TestFormLook::surfacesAndButtonFacesAreWhite()
{
    QFETCH(QString, name);
    QFETCH(QPalette::ColorRole, role);
    QFETCH(QPointF, blankSpot);
    Window window;
    QWidget* widget = window.control(name);
    QVERIFY(widget);
    QCOMPARE(widget->palette().color(role), QColor(Qt::white));
    if (role == QPalette::Window)
        QCOMPARE(widget->backgroundRole(), QPalette::Window);
    // The style may shade a face or a frame's inside by a step or two; a grey palette is darker than that.
    const QImage image = ownDrawing(widget);
    const QColor pixel = image.pixelColor(int(blankSpot.x() * (widget->width() - 1)),
                                          int(blankSpot.y() * (widget->height() - 1)));
    QVERIFY2(pixel.red() >= 250 && pixel.green() >= 250 && pixel.blue() >= 250, qPrintable(pixel.name()));
}

void TestFormLook::resultsBoxAlwaysHasAVerticalScrollBarAndNoHorizontal()
{
    Window window;
    window.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    auto* text1 = window.control<ResultsBox>(QStringLiteral("Text1"));
    QVERIFY(text1);
    // Empty, and then one line far wider than the box: the vertical bar shows, the long line wraps.
    QTRY_VERIFY(text1->verticalScrollBar()->isVisible());
    QVERIFY(!text1->horizontalScrollBar()->isVisible());
    window.form.setResultsText(QStringLiteral("Psalms 119:1 ") + QString(400, QLatin1Char('x')) +
                               QStringLiteral(" end\r\n"));
    QCoreApplication::processEvents();
    QVERIFY(text1->verticalScrollBar()->isVisible());
    QVERIFY(!text1->horizontalScrollBar()->isVisible());
    QCOMPARE(text1->horizontalScrollBar()->maximum(), 0);
}

void TestFormLook::fontsResolveToTheRequestedFace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points");
    QTest::newRow("window") << "Form1" << 9.0;
    QTest::newRow("search box, the window's font") << "Text2" << 9.0;
    QTest::newRow("option, the window's font") << "Option1" << 9.0;
    QTest::newRow("button") << "PushButton1" << 11.25;
    QTest::newRow("results box") << "Text1" << 11.25;
}

void TestFormLook::fontsResolveToTheRequestedFace()
{
    QFETCH(QString, name);
    QFETCH(qreal, points);
#ifdef Q_OS_WIN
    // Every Windows has Arial; Wine has not, and the offscreen platform takes no substitutes.
    if (!QFontDatabase::families().contains(QStringLiteral("Arial")))
        QSKIP("No Arial on this system");
#endif
    Window window;
    QWidget* widget = window.control(name);
    QVERIFY(widget);
    // What is drawn, not what was asked for: Arial itself or its metric twin, bold, upright, that size.
    const QFontInfo drawn(widget->font());
    QVERIFY2(drawn.family() == QLatin1String("Arial") || drawn.family() == QLatin1String("Liberation Sans"),
             qPrintable(drawn.family()));
    QCOMPARE(drawn.styleName(), QStringLiteral("Bold"));
    QVERIFY(drawn.bold());
    QVERIFY(!drawn.italic());
    QCOMPARE(drawn.pointSizeF(), points);
}

QTEST_MAIN(TestFormLook)
#include "tst_formlook.moc"
