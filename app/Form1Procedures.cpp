// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/Form1.h"

#include "app/AppIcon.h"
#include "app/ApplicationTitle.h"
#include "app/ApplySkin.h"
#include "common/AppPaths.h"
#include "common/Failure.h"
#include "common/Procedure.h"
#include "export/ExportProcedures.h"
#include "platform/core/FileProbe.h"
#include "platform/widgets/CursorFile.h"
#include "search/SearchProcedures.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"

#include <Settings.h>

#include <QComboBox>
#include <QTime>

#include <cmath>

// Carries out the window's events: load, unload, button clicks and pointer movement. Load, unload
// and the contact message are built as listings of numbered steps, which a Procedure then runs
// under the handler's name; the search and export buttons hand the form straight to
// SearchProcedures and ExportProcedures. Form_Load makes and opens the store that FillBookList
// reads, and Form_QueryUnload closes and drops it. Once the program has ended, the handlers other
// than Form_Load do nothing.
void Form1::Form_Load()
{
    const QString folder = m_application.folder();
    Listing listing;
    // The first condition is true when the database is missing, so an existing file makes it false
    // and the run goes on at 106. A missing one falls through to the message and to step 104,
    // which ends the run before a store is made.
    listing
        .test(100, [&] { return !FileProbe::isOrdinaryFile(AppPaths::databaseFile(folder)); },
              {.ifFalse = Target::line(106)})
        .step(102,
              [&] {
                  m_platform.messages.show(AppPaths::databaseFile(folder) + QStringLiteral(" not found."),
                                           MessageStyle::okOnly, std::nullopt);
              })
        .step(
            104, [&] { m_platform.program.endProgram(); }, Target::end())
        .step(106, [&] { ApplySkin(*this, *m_skinFramework1, folder); })
        .step(108, [&] { m_scriptureStore = std::make_unique<ScriptureStore>(m_storeBackend); })
        .step(110, [&] { store().Open(ConnectionText::forFolder(folder)); })
        .step(114, [&] { setWindowTitle(QString::fromUtf8(Settings::productName)); })
        .step(114, [&] { setWindowIcon(AppIcon::load()); })
        .step(114, [&] { SetApplicationTitle(); })
        .test(116, [&] { return FileProbe::hasModificationTime(AppPaths::handCursorFile(folder)); },
              {.ifFalse = Target::line(120)})
        .step(118, [&] { m_pointer.setCustomImage(CursorFile::load(AppPaths::handCursorFile(folder))); })
        .step(120, [&] { VisitHomePage(); })
        .step(
            138, [&] { FillBookList(); }, Target::end());
    // The steps hold folder by reference, so the listing must run before this function returns.
    Procedure procedure(*this, "Form_Load", std::move(listing));
    procedure.run();
}

void Form1::Form_QueryUnload()
{
    if (programEnded())
        return;
    Listing listing;
    // A state of 0 skips the close and goes on at 102. The reset comes after the close, which
    // still needs the store object.
    listing.test(100, [&] { return store().State() != 0; }, {.ifFalse = Target::line(102)})
        .step(100, [&] { store().Close(); })
        .step(102, [&] { m_scriptureStore.reset(); })
        .step(104, [&] { m_platform.events.processEvents(); })
        .step(106, [&] { m_platform.events.processEvents(); })
        .step(
            108, [&] { m_platform.program.endProgram(); }, Target::end());
    Procedure procedure(*this, "Form_QueryUnload", std::move(listing));
    procedure.run();
}

void Form1::SetApplicationTitle()
{
    m_application.setTitle(applicationTitleFrom(QString::fromUtf8(Settings::productName)));
}

void Form1::VisitHomePage()
{
    constexpr int trigger = 7;
    if constexpr (!Settings::homePageVisit)
        return; // a build without the visit draws nothing and opens nothing
    // Seconds since midnight with a fraction: 01:00:00.500 seeds 3600.5.
    m_platform.random.seed(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
    const double r = m_platform.random.next();
    // For r from 0 up to but not including 1 this gives 1 to 100; r = 0.065 gives 6 + 1 = 7, the
    // trigger, so about one start in a hundred opens the page.
    const int n = static_cast<int>(std::floor(r * 100)) + 1;
    if (n == trigger)
        m_platform.browser.openAddress(QString::fromUtf8(Settings::homePageAddress));
}

void Form1::FillBookList()
{
    const std::unique_ptr<RecordSet> result = newRecordSet();
    setMousePointer(WindowPointer::hourglass);
    try {
        result->Open(Statement::bookTitleList(), store(), RecordSet::adOpenStatic, RecordSet::adLockReadOnly);
        m_cboBookTitle->clear();
        // Eof is tested before the first read, so an empty result adds nothing and is caught by
        // the count below.
        while (!result->Eof()) {
            m_cboBookTitle->addItem(result->Fields(0).Value().toText());
            result->MoveNext();
        }
        if (result->State() != 0)
            result->Close();
        // An empty list has no entry 0 to select; the failure goes through the catch block, which
        // also puts the pointer back.
        if (m_cboBookTitle->count() == 0)
            throw Failure(QStringLiteral("Invalid property value"));
        m_cboBookTitle->setCurrentIndex(0);
    } catch (...) {
        // A combo box selects its first entry by itself; a fill that failed leaves nothing selected.
        m_cboBookTitle->setCurrentIndex(-1);
        setMousePointer(WindowPointer::defaultPointer);
        // Passed on so that the Procedure running step 138 learns of the failure.
        throw;
    }
    setMousePointer(WindowPointer::defaultPointer);
}

void Form1::PushButton1_Click()
{
    if (!programEnded())
        SearchProcedures::startSearching(*this);
}

void Form1::PushButton9_Click()
{
    if (!programEnded())
        SearchProcedures::clearSearch(*this);
}

void Form1::PushButton2_Click()
{
    if (!programEnded())
        ExportProcedures::saveResultsAsTextFile(*this);
}

void Form1::PushButton18_Click()
{
    if (!programEnded())
        ExportProcedures::copyResultsToClipboard(*this);
}

void Form1::PushButton12_Click()
{
    if (programEnded())
        return;
    Listing listing;
    listing.step(100, [&] {
        m_platform.messages.show(QStringLiteral("Questions? Please contact Team Kelvarant at ") +
                                     QString::fromUtf8(Settings::contactPageAddress),
                                 MessageStyle::okOnly, std::nullopt);
    });
    Procedure procedure(*this, "PushButton12_Click", std::move(listing));
    procedure.run();
}

void Form1::PushButtonHover()
{
    // The hourglass stands for work in progress, so hovering must not replace it. The custom image
    // is the one step 118 of Form_Load sets.
    if (!programEnded() && m_pointer.value() != WindowPointer::hourglass)
        m_pointer.setValue(WindowPointer::custom);
}

void Form1::BackgroundMouseMove()
{
    if (!programEnded() && m_pointer.value() != WindowPointer::hourglass)
        m_pointer.setValue(WindowPointer::defaultPointer);
}
