// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "app/Form1.h"
#include "platform/core/ApplicationObject.h"
#include "support/FakePlatform.h"
#include "support/FaultyForm1.h"
#include "support/FixtureDatabase.h"
#include "support/ReportLines.h"
#include "support/TestFolder.h"
#include "support/TestWindowOptions.h"

#include <Settings.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStringList>

#include <type_traits>

// The main window of a widget test with everything it stands on: a program folder of its own with the
// files the options ask for, the recording platform, the application object and the window (Form = Form1,
// or FaultyForm1 for a window whose every operation can be made to fail through fake.faults), started
// up unless the options say otherwise.
template <typename Form = Form1> class TestWindow {
public:
    explicit TestWindow(TestWindowOptions options = {})
        : folder(options.folderName), platform(options.platformOn(fake)),
          application(folder.path(), QString::fromUtf8(Settings::productName)),
          form(makeForm(fake, platform, application))
    {
        options.writeFiles(folder);
        if (options.backend)
            form.useStoreBackend(std::move(options.backend));
        if (options.load)
            form.Form_Load();
    }
    // The folder's database holds `books` and `verses` (FixtureDatabase::write).
    TestWindow(const QStringList& books, const QList<FixtureDatabase::Verse>& verses,
               TestWindowOptions options = {})
        : TestWindow(withDatabase(books, verses, std::move(options)))
    {
    }

    TestFolder folder;
    FakePlatform fake;
    Platform platform;
    ApplicationObject application;
    Form form;

    // The window's control of that designer name, or the window itself for "Form1"; null when there is
    // none of that type.
    template <typename T = QWidget> T* control(const QString& name)
    {
        if (name == form.objectName())
            return qobject_cast<T*>(static_cast<QWidget*>(&form));
        return form.template findChild<T*>(name);
    }
    QLineEdit* text2() { return control<QLineEdit>(QStringLiteral("Text2")); }
    // The entries of the book selector, in order.
    QStringList bookTitles()
    {
        const auto* box = control<QComboBox>(QStringLiteral("cboBookTitle"));
        QStringList titles;
        for (int i = 0; i < box->count(); ++i)
            titles << box->itemText(i);
        return titles;
    }

    // A mouse move over `widget` to `at`, in its own coordinates, as the window system sends it.
    static void moveOver(QWidget* widget, QPoint at = QPoint(2, 2))
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    // Start Searching for `text` as typed into Text2, over the whole Bible or whatever is selected.
    void search(const QString& text)
    {
        text2()->setText(text);
        form.PushButton1_Click();
    }
    // Start Searching for `text` within the book at `bookIndex` of the selector (-1: none selected).
    void searchBook(const QString& text, int bookIndex)
    {
        control<QRadioButton>(QStringLiteral("Option2"))->setChecked(true);
        control<QComboBox>(QStringLiteral("cboBookTitle"))->setCurrentIndex(bookIndex);
        search(text);
    }

    // The reports and boxes shown so far, read as ReportLines reads them.
    QList<int> reportedLines(const char* procedure = "PushButton1_Click")
    {
        return ReportLines::all(fake.messages, procedure);
    }
    QList<int> reportsOf(const char* procedure) { return ReportLines::of(fake.messages, procedure); }
    QStringList reportTexts() { return ReportLines::texts(fake.messages); }
    QStringList reportLog(const char* procedure) { return ReportLines::log(fake.messages, procedure); }
    QStringList plainPrompts() { return ReportLines::plainPrompts(fake.messages); }

private:
    static Form makeForm(FakePlatform& fake, Platform& platform, ApplicationObject& application)
    {
        if constexpr (std::is_constructible_v<Form, FakePlatform&, ApplicationObject&>)
            return Form(fake, application);
        else
            return Form(platform, application);
    }
    static TestWindowOptions withDatabase(const QStringList& books,
                                          const QList<FixtureDatabase::Verse>& verses,
                                          TestWindowOptions options)
    {
        options.database = [books, verses](const QString& path) {
            FixtureDatabase::write(path, books, verses);
        };
        return options;
    }
};

// A started window whose every operation can be made to fail through fake.faults, for driving the
// procedures after start-up as the user does: the boxes start-up showed and the pointer settings it made
// are forgotten.
struct FaultyWindow : TestWindow<FaultyForm1> {
    explicit FaultyWindow(TestWindowOptions options = {}) : TestWindow(std::move(options))
    {
        forgetStartup();
    }
    FaultyWindow(const QStringList& books, const QList<FixtureDatabase::Verse>& verses)
        : TestWindow(books, verses)
    {
        forgetStartup();
    }

private:
    void forgetStartup()
    {
        fake.messages.shown.clear();
        form.pointerSettings.clear();
    }
};
