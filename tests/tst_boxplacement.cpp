/*
 * Shows the real message box with and without a visible main window and checks its parent and
 * position. The box holds up the caller until it is closed, so a timer set beforehand inspects and
 * accepts it from inside the box's own event loop. What it finds is left in local variables, which
 * the test checks once show has returned.
 */
#include "platform/ApplicationObject.h"
#include "platform/QtServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// Where the real message box appears: over the main window once it is shown, on its own and centred
// on the screen before (a box at start-up).
class TestBoxPlacement : public QObject {
    Q_OBJECT
private slots:
    void boxPlacement_data();
    void boxPlacement();
};

void TestBoxPlacement::boxPlacement_data()
{
    QTest::addColumn<bool>("windowShown");
    QTest::newRow("before the window is shown") << false;
    QTest::newRow("over the shown window") << true;
}

void TestBoxPlacement::boxPlacement()
{
    QFETCH(bool, windowShown);
    ApplicationObject application(QStringLiteral("/nowhere"), QStringLiteral("Lumenquill"));
    QtMessageBox messages(application);
    QWidget window;
    window.resize(300, 200);
    messages.setParentWindow(&window);
    if (windowShown) {
        window.move(10, 10);
        window.show();
        // The window must really be on the screen first, since the box's placement depends on the
        // window being shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    bool seen = false;
    QWindow* transientParent = nullptr;
    QWidget* parent = nullptr;
    QRect frame;
    // Set before show is called: a timer started afterwards would not run until somebody closed
    // the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        // Copied now, while the box is open, because the checks below run after it has closed.
        transientParent = box->windowHandle()->transientParent();
        parent = box->parentWidget();
        frame = box->frameGeometry();
        box->accept();
    });
    messages.show(QStringLiteral("bible.mdb not found."), 0, std::nullopt);

    QVERIFY(seen);
    if (windowShown) {
        QCOMPARE(parent, &window);
        QCOMPARE(transientParent, window.windowHandle());
    } else {
        QCOMPARE(parent, nullptr);
        QCOMPARE(transientParent, nullptr);
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // The distance is the sum of both offsets, so one pixel off in x and one in y still
        // passes; centring an odd size in an even one cannot be exact.
        QVERIFY2((frame.center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box centred at %1,%2, screen at %3,%4")
                                .arg(frame.center().x())
                                .arg(frame.center().y())
                                .arg(centre.x())
                                .arg(centre.y())));
    }
}

QTEST_MAIN(TestBoxPlacement)
#include "tst_boxplacement.moc"
