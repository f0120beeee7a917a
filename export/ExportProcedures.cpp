// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "export/ExportProcedures.h"

#include "common/MousePointer.h"
#include "common/Procedure.h"
#include "export/ExportForm.h"
#include "platform/core/CommonDialog.h"
#include "platform/core/OutputFile.h"
#include "platform/core/Services.h"

namespace ExportProcedures {

namespace {

constexpr int hourglass = MousePointer::hourglass;
constexpr int defaultPointer = MousePointer::defaultPointer;

// The save dialog's flags, hexadecimal 280201, in the common dialog's numbering:
//   0x200000  long file names
//   0x080000  Explorer-style dialog
//   0x000200  multiple selection allowed
//   0x000001  the read-only box starts ticked
// 0x000002 (confirm before replacing an existing file) is not among them: a save overwrites silently.
// Qt's save dialog does not read the value, and it asks nothing before replacing a file either.
constexpr qint32 saveDialogFlags = 0x200000 | 0x080000 | 0x000200 | 0x000001;
static_assert(saveDialogFlags == 2621953);
constexpr int clipboardAttempts = 1000;

// Tries `operation` until it succeeds, at most clipboardAttempts times, back to back. Every failure of a
// try is absorbed; the caller learns nothing of the outcome.
template <typename Operation> void tryRepeatedly(Operation operation)
{
    for (int attempt = 0; attempt < clipboardAttempts; ++attempt) {
        try {
            operation();
            return;
        } catch (...) {
        }
    }
}

// Empties the clipboard of every format. Never throws.
void ClearClipboard(ClipboardService& clipboard)
{
    tryRepeatedly([&] { clipboard.clear(); });
}

// Puts `text` on the clipboard as plain text. Never throws.
void SetClipboardText(ClipboardService& clipboard, const QString& text)
{
    tryRepeatedly([&] { clipboard.setText(text); });
}

} // namespace

void saveResultsAsTextFile(ExportForm& form)
{
    QString chosenFileName;
    const std::unique_ptr<OutputFile> file = form.files().newOutputFile();

    Listing listing;
    listing.step(106, [&] { form.commonDialog().Flags = saveDialogFlags; })
        .step(108, [&] { form.commonDialog().DialogTitle = QStringLiteral("Save"); })
        .step(110,
              [&] {
                  form.commonDialog().Filter =
                      QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
              })
        .step(112, [&] { form.commonDialog().ShowSave(); })
        .step(114, [&] { chosenFileName = form.commonDialog().FileName; })
        // A cancel leaves without touching the pointer or any file.
        .test(116, [&] { return chosenFileName.isEmpty(); }, {.ifTrue = Target::end()})
        .step(118, [&] { form.setMousePointer(hourglass); })
        .step(120, [&] { file->open(chosenFileName); })
        .step(122, [&] { file->print(form.resultsText()); })
        .step(124, [&] { file->close(); })
        .step(126, [&] { form.setMousePointer(defaultPointer); });
    Procedure procedure(form, "PushButton2_Click", std::move(listing));
    procedure.run();
}

void copyResultsToClipboard(ExportForm& form)
{
    Listing listing;
    listing.step(106, [&] { ClearClipboard(form.clipboard()); })
        .step(108, [&] { SetClipboardText(form.clipboard(), form.resultsText()); })
        .step(110, [&] {
            form.messages().show(
                QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area "
                               "where you normally type and press Ctrl+V to paste the clipboard."),
                MessageStyle::okOnly, std::nullopt);
        });
    Procedure procedure(form, "PushButton18_Click", std::move(listing));
    procedure.run();
}

} // namespace ExportProcedures
