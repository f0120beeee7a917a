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

// Where the real message box appears: over the main window once it is shown, on its own and centred
// on the screen before (a box at start-up).
class TestBoxPlacement : public QObject {
    Q_OBJECT
private slots:
    void boxPlacement_data();
    void boxPlacement();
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

    bool seen = false;
    QWindow* transientParent = nullptr;
    QWidget* parent = nullptr;
    QRect frame;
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
        QVERIFY2((frame.center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box centred at %1,%2, screen at %3,%4")
                                .arg(frame.center().x())
                                .arg(frame.center().y())
                                .arg(centre.x())
                                .arg(centre.y())));
    }
}

// The same under a real X server of the test's own, where a box's final size differs from the one Qt
// places it by.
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
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("boxPlacement")});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(
                 QStringLiteral("PASS   : TestBoxPlacement::boxPlacement(before the window is shown)")),
             qPrintable(output));
}

QTEST_MAIN(TestBoxPlacement)
#include "tst_boxplacement.moc"
