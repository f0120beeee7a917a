#pragma once

#include "support/FakePlatform.h"
#include "support/FaultyForm1.h"
#include "support/FixtureDatabase.h"
#include "support/ReportLines.h"

#include <Settings.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>

// A program folder with its own database, platform doubles and window, started up, for driving the
// search through the window as the user does. Any operation can be made to fail through fake.faults.
struct SearchWindow {
    explicit SearchWindow(
        const std::function<void(const QString&)>& writeDatabase = FixtureDatabase::writeSample,
        std::shared_ptr<StoreBackend> backend = nullptr)
    {
        writeDatabase(dir.path() + QStringLiteral("/bible.mdb"));
        if (backend)
            form.useStoreBackend(std::move(backend));
        form.Form_Load();
        fake.messages.shown.clear();
        form.pointerSettings.clear();
    }
    SearchWindow(const QStringList& books, const QList<FixtureDatabase::Verse>& verses)
        : SearchWindow([&](const QString& path) { FixtureDatabase::write(path, books, verses); })
    {
    }

    QTemporaryDir dir;
    FakePlatform fake;
    ApplicationObject application{dir.path(), QString::fromUtf8(Settings::productName)};
    FaultyForm1 form{fake, application};

    template <typename T> T* control(const char* name) { return form.findChild<T*>(QLatin1String(name)); }
    QLineEdit* text2() { return control<QLineEdit>("Text2"); }
    void search(const QString& text)
    {
        text2()->setText(text);
        form.PushButton1_Click();
    }
    void searchBook(const QString& text, int bookIndex)
    {
        control<QRadioButton>("Option2")->setChecked(true);
        control<QComboBox>("cboBookTitle")->setCurrentIndex(bookIndex);
        search(text);
    }
    // The line numbers of the reports, in order; every report must name Start Searching.
    QList<int> reportedLines()
    {
        return ReportLines::all(fake.messages,
                                QStringLiteral("in Tessaryn2021/08/31.Form1.PushButton1_Click "));
    }
    QStringList plainPrompts() { return ReportLines::plainPrompts(fake.messages); }
};
