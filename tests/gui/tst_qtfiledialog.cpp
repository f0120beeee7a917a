// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/CommonDialog.h"
#include "platform/widgets/QtServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {

struct SeenDialog {
    bool found = false;
    QString title;
    QStringList filters;
    QString selectedFilter;
    bool questionAsked = false;
};

// Types `name` into the save dialog once it is up and presses Return, as a user would.
void answerDialogWith(const QString& folder, const QString& name, SeenDialog& seen)
{
    QTimer::singleShot(0, [folder, name, &seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.found = true;
        seen.title = dialog->windowTitle();
        seen.filters = dialog->nameFilters();
        seen.selectedFilter = dialog->selectedNameFilter();
        dialog->setDirectory(folder);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// Records and dismisses a question box over the dialog, then closes the dialog, so that a question the
// dialog should not ask fails the test instead of hanging it.
class QuestionWatcher {
public:
    explicit QuestionWatcher(SeenDialog& seen)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [&seen] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.questionAsked = true;
                box->done(QMessageBox::No);
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && seen.questionAsked) {
                dialog->reject();
            }
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

} // namespace

class TestQtFileDialog : public QObject {
    Q_OBJECT
private slots:
    void keepsNoSettings_data();
    void keepsNoSettings();
    void returnsTheTypedNameAsItIs_data();
    void returnsTheTypedNameAsItIs();
    void cancelGivesAnEmptyName();
};

void TestQtFileDialog::returnsTheTypedNameAsItIs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("new name without extension") << QStringLiteral("results") << false;
    QTest::newRow("existing file") << QStringLiteral("old results.txt") << true;
}

void TestQtFileDialog::returnsTheTypedNameAsItIs()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    if (exists) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QtFileDialog service;
    CommonDialog dialog(service);
    dialog.DialogTitle = QStringLiteral("Save");
    dialog.Filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    SeenDialog seen;
    QuestionWatcher watcher(seen);
    answerDialogWith(dir.path(), name, seen);

    dialog.ShowSave();

    QVERIFY(seen.found);
    QVERIFY(!seen.questionAsked);
    QCOMPARE(dialog.FileName, dir.filePath(name));
    QCOMPARE(seen.title, QStringLiteral("Save"));
    QCOMPARE(seen.filters,
#ifdef Q_OS_WIN
             QStringList({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")}));
#else
             QStringList({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")}));
#endif
    QCOMPARE(seen.selectedFilter, QStringLiteral("Text Files (*.txt)"));
}

void TestQtFileDialog::cancelGivesAnEmptyName()
{
    QtFileDialog service;
    CommonDialog dialog(service);
    dialog.FileName = QStringLiteral("/tmp/earlier.txt");
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            QTest::keyClick(modal, Qt::Key_Escape);
    });

    dialog.ShowSave();

    QCOMPARE(dialog.FileName, QString());
}

void TestQtFileDialog::keepsNoSettings_data()
{
    QTest::addColumn<bool>("earlierFile"); // a settings file left by another program of the same toolkit
    QTest::newRow("no settings file") << false;
    QTest::newRow("settings file from elsewhere") << true;
}

void TestQtFileDialog::keepsNoSettings()
{
    QFETCH(bool, earlierFile);
    const QString configFolder = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(QDir(configFolder).removeRecursively());
    QVERIFY(QDir().mkpath(configFolder));
    QTemporaryDir earlier;
    const QString settingsFile = configFolder + QStringLiteral("/QtProject.conf");
    QByteArray settings;
    if (earlierFile) {
        const QByteArray url = QUrl::fromLocalFile(earlier.path()).toEncoded();
        settings = "[FileDialog]\nhistory=" + url + "\nlastVisited=" + url + "\n";
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    QTemporaryDir dir;
    QtFileDialog service;
    CommonDialog dialog(service);
    dialog.DialogTitle = QStringLiteral("Save");
    dialog.Filter = QStringLiteral("Text Files (*.txt)|*.txt|");
    SeenDialog seen;
    answerDialogWith(dir.path(), QStringLiteral("results.txt"), seen);

    dialog.ShowSave();

    QCOMPARE(dialog.FileName, dir.filePath(QStringLiteral("results.txt")));
    // Nothing written to the settings folder, and a file found there is left as it was.
    QStringList made = QDir(configFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(made, earlierFile ? QStringList{QStringLiteral("QtProject.conf")} : QStringList());
    if (earlierFile) {
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settings);
    }
}

int main(int argc, char* argv[])
{
    // Whatever Qt would keep in the user's settings goes to a home of the test's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication application(argc, argv);
    TestQtFileDialog test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qtfiledialog.moc"
