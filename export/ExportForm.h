// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "common/TrapEnvironment.h"

#include <QString>

class CommonDialog;
class ClipboardService;
class FileService;

// What saving and copying the results touch on the main window, so that they run without one.
class ExportForm : public virtual TrapEnvironment {
public:
    // Text1's text exactly as last assigned (CR LF kept).
    virtual QString resultsText() const = 0;
    virtual void setMousePointer(int value) = 0;
    virtual CommonDialog& commonDialog() = 0; // CommonDialog1
    virtual ClipboardService& clipboard() = 0;
    virtual FileService& files() = 0;
};
