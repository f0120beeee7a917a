// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/WindowPlacement.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

// Where the main window opens: centred in the available area, its title bar on the screen when the
// window is larger than the area.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void frameTopLeft_data();
    void frameTopLeft();
    void largerWindowKeepsItsTitleBarOnScreen();
};

void TestWindowPlacement::frameTopLeft_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("fits: centred") << QSize(800, 600) << QRect(0, 0, 1920, 1080) << QPoint(560, 240);
    QTest::newRow("below a top panel") << QSize(538, 550) << QRect(0, 27, 1366, 741) << QPoint(414, 122);
    QTest::newRow("on a second screen") << QSize(538, 550) << QRect(1920, 0, 1280, 1024) << QPoint(2291, 237);
    QTest::newRow("as tall as the area") << QSize(538, 512) << QRect(0, 0, 910, 512) << QPoint(186, 0);
    // 1366 × 768 at a scale of 1.5 is 910 × 512 (less a panel) in the window's own pixels.
    QTest::newRow("taller: top at the area's top")
        << QSize(538, 546) << QRect(0, 0, 910, 512) << QPoint(186, 0);
    QTest::newRow("taller, below a panel") << QSize(538, 546) << QRect(0, 18, 910, 494) << QPoint(186, 18);
    QTest::newRow("wider: left at the area's left")
        << QSize(1000, 400) << QRect(100, 0, 910, 512) << QPoint(100, 56);
    QTest::newRow("larger both ways") << QSize(1000, 600) << QRect(10, 20, 910, 512) << QPoint(10, 20);
}

void TestWindowPlacement::frameTopLeft()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, topLeft);
    QCOMPARE(WindowPlacement::frameTopLeft(frame, available), topLeft);
}

// The window itself on a screen too small for it (this test's screen is scaled by 2: see main).
void TestWindowPlacement::largerWindowKeepsItsTitleBarOnScreen()
{
    TestWindow<> window;
    window.form.show();
    window.form.centreOnScreen();
    const QRect available = window.form.screen()->availableGeometry();
    QVERIFY2(window.form.frameGeometry().height() > available.height(),
             qPrintable(QStringLiteral("the screen's area is %1 high").arg(available.height())));
    QCOMPARE(window.form.frameGeometry().topLeft(), available.topLeft());
}

int main(int argc, char* argv[])
{
    // The offscreen screen (800 × 600) at twice the scale: 400 × 300, smaller than the window.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestWindowPlacement test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
