// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/QtTranslations.h"
#include "support/TestWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Qt's texts in the user's language, the program's own as they are.
class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, so the skip is decided anew for each of them
    // and none fails where the catalogue is absent.
    void init();
    void spanishButtonsWithTheProgramsOwnTexts();
    void laterFolderIsLookedIn();
    void languageWithoutCatalogueLeavesQtsTexts();

private:
    QString m_spanish; // Qt's Spanish catalogue
};

void TestQtTranslations::init()
{
    m_spanish = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
    if (!QFile::exists(m_spanish))
        QSKIP("Qt's catalogues are not installed (Debian's qt6-translations-l10n)");
}

void TestQtTranslations::spanishButtonsWithTheProgramsOwnTexts()
{
    const auto translator =
        QtTranslations::install(QLocale(QStringLiteral("es_ES")), QtTranslations::folders());
    QVERIFY(translator);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));

    // The save dialog as the program opens it: Qt's labels translated, the program's title kept.
    QFileDialog dialog(nullptr, QStringLiteral("Save"));
    // A native dialog gets its labels from the platform. Only Qt's own widget dialog shows button
    // labels that come from the installed catalogue.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save"));
    QCOMPARE(dialog.labelText(QFileDialog::Reject), QStringLiteral("Cancelar"));

    TestWindow<> window;
    QCOMPARE(window.control<QPushButton>("PushButton1")->text(), QStringLiteral("Start Searching"));
    QCOMPARE(window.control<QPushButton>("PushButton9")->text(), QStringLiteral("Clear Search"));
}

void TestQtTranslations::laterFolderIsLookedIn()
{
    QTemporaryDir empty;
    QTemporaryDir beside;
    // The copy puts a real catalogue in the second folder, while the first stays empty, so success
    // depends on the search going on past a folder without a match.
    QVERIFY(QFile::copy(m_spanish, beside.filePath(QStringLiteral("qtbase_es.qm"))));
    // There is no es_MX file in either folder: the locale has to fall back to its language, which
    // gives qtbase_es.qm.
    const auto translator =
        QtTranslations::install(QLocale(QStringLiteral("es_MX")), {empty.path(), beside.path()});
    QVERIFY(translator);
    QCOMPARE(translator->filePath(), beside.filePath(QStringLiteral("qtbase_es.qm")));
}

void TestQtTranslations::languageWithoutCatalogueLeavesQtsTexts()
{
    QTemporaryDir empty;
    // A null result stands for "no catalogue found". Qt Test runs the slots in the order they are
    // declared, so "Cancel" below also needs the translators of the earlier tests to be out of
    // effect by now.
    QVERIFY(!QtTranslations::install(QLocale(QStringLiteral("es_ES")), {empty.path()}));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
