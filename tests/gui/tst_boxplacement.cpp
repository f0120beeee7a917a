// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/OwnXServer.h"
#include "platform/core/ApplicationObject.h"
#include "platform/widgets/QtServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

struct ShownBox {
    bool seen = false;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    QRect geometry;
};

// Shows a message and reads the box while it is on screen; then moves it by `dragBy`, as a user who
// drags it away, and closes it.
ShownBox showAndRead(QtMessageBox& messages, const QString& prompt, QPoint dragBy = QPoint())
{
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.seen = true;
        shown.parent = box->parentWidget();
        shown.transientParent = box->windowHandle()->transientParent();
        shown.geometry = box->geometry();
        if (!dragBy.isNull())
            box->move(box->pos() + dragBy);
        box->accept();
    });
    messages.show(prompt, 0, std::nullopt);
    return shown;
}

QString centres(const QRect& box, const QRect& window)
{
    return QStringLiteral("box centred at %1,%2, window at %3,%4")
        .arg(box.center().x())
        .arg(box.center().y())
        .arg(window.center().x())
        .arg(window.center().y());
}

} // namespace

// Where the real message box appears: over the main window once it is shown, on its own and centred
// on the screen before (a box at start-up).
class TestBoxPlacement : public QObject {
    Q_OBJECT
private slots:
    void boxPlacement_data();
    void boxPlacement();
    void boxAfterTheWindowIsShownIsTheWindows();
    void reusedBoxIsCentredOverTheMovedWindow();
    void underAnXServer();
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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Set only when the callback has found a box. The null defaults below would otherwise satisfy
    // the comparisons of the row without a shown window.
    bool seen = false;
    QWindow* transientParent = nullptr;
    QWidget* parent = nullptr;
    QRect frame;
    // The timer is queued before show(), which opens the modal box, so the callback runs in the
    // box's event loop. It must read everything before accept() closes the box and lets show()
    // return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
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
        // manhattanLength() adds the two offsets: one pixel off on both axes gives 2 and passes,
        // while 2 and 1 give 3 and fail.
        QVERIFY2((frame.center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box centred at %1,%2, screen at %3,%4")
                                .arg(frame.center().x())
                                .arg(frame.center().y())
                                .arg(centre.x())
                                .arg(centre.y())));
    }
}

// A report shown before the window (at start-up) stands on its own; every box after the window is
// shown is the window's, over it.
void TestBoxPlacement::boxAfterTheWindowIsShownIsTheWindows()
{
    ApplicationObject application(QStringLiteral("/nowhere"), QStringLiteral("Lumenquill"));
    QtMessageBox messages(application);
    QWidget window;
    window.resize(300, 200);
    messages.setParentWindow(&window);
    const ShownBox before = showAndRead(messages, QStringLiteral("Application Error"));
    QVERIFY(before.seen);
    QCOMPARE(before.parent, nullptr);

    window.move(10, 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QString& prompt : {QStringLiteral("Done."), QStringLiteral("Done.")}) {
        const ShownBox after = showAndRead(messages, prompt);
        QVERIFY(after.seen);
        QCOMPARE(after.parent, &window);
        QCOMPARE(after.transientParent, window.windowHandle());
    }
}

// The box kept from the last message is placed anew, wherever it was left: over the window where it is
// now.
void TestBoxPlacement::reusedBoxIsCentredOverTheMovedWindow()
{
    ApplicationObject application(QStringLiteral("/nowhere"), QStringLiteral("Lumenquill"));
    QtMessageBox messages(application);
    QWidget window;
    window.setGeometry(20, 20, 300, 200);
    messages.setParentWindow(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QPoint& at : {QPoint(20, 20), QPoint(300, 240), QPoint(40, 200)}) {
        window.move(at);
        QTRY_COMPARE(window.pos(), at);
        const ShownBox shown = showAndRead(messages, QStringLiteral("Done."), QPoint(60, 45));
        QVERIFY(shown.seen);
        const QRect over = window.geometry();
        QVERIFY2((shown.geometry.center() - over.center()).manhattanLength() <= 4,
                 qPrintable(centres(shown.geometry, over)));
    }
}

// The same under a real X server of the test's own, where a box's final size differs from the one Qt
// places it by, and where Qt places a box by a frame that is not there (the first box of a run stood
// 40 pixels above the middle, over the window's Start Searching).
void TestBoxPlacement::underAnXServer()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QSKIP("already under an X server");
    OwnXServer server;
    if (server.display().isEmpty())
        QSKIP(qPrintable(server.problem()));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), server.runtimeFolder());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList placements{QStringLiteral("boxPlacement"),
                                 QStringLiteral("boxAfterTheWindowIsShownIsTheWindows"),
                                 QStringLiteral("reusedBoxIsCentredOverTheMovedWindow")};
    child.start(QCoreApplication::applicationFilePath(), placements);
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    for (const QString& passed : {QStringLiteral("boxPlacement(before the window is shown)"),
                                  QStringLiteral("boxPlacement(over the shown window)"),
                                  QStringLiteral("boxAfterTheWindowIsShownIsTheWindows()"),
                                  QStringLiteral("reusedBoxIsCentredOverTheMovedWindow()")})
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestBoxPlacement::") + passed), qPrintable(output));
}

QTEST_MAIN(TestBoxPlacement)
#include "tst_boxplacement.moc"
