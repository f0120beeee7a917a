// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "common/Failure.h"
#include "export/ExportForm.h"
#include "platform/core/CommonDialog.h"
#include "support/FakePlatform.h"

#include <QString>

#include <vector>

// The window as the export procedures see it, without a window: the results text is a plain value (or
// unreadable on request), the save dialog is CommonDialog over the recording file dialog, and the pointer
// settings and the pointer at each report are recorded.
class ExportFormDouble : public ExportForm {
public:
    ExportFormDouble() : dialog(fake.fileDialog)
    {
        fake.messages.onShow = [this](const ShownMessage&) { pointerAtReports.push_back(pointer); };
    }
    MessageBoxService& messages() override { return fake.messages; }
    bool programEnded() const override { return false; }
    QString resultsText() const override
    {
        if (resultsUnreadable)
            throw Failure(QStringLiteral("Text1 cannot be read"));
        return results;
    }
    void setMousePointer(int value) override
    {
        pointer = value;
        pointerSettings.push_back(value);
    }
    CommonDialog& commonDialog() override { return dialog; }
    ClipboardService& clipboard() override { return fake.clipboard; }
    FileService& files() override { return fake.files; }

    FakePlatform fake;
    CommonDialog dialog;
    QString results;
    bool resultsUnreadable = false;
    int pointer = 0;
    std::vector<int> pointerSettings;
    std::vector<int> pointerAtReports;
};
