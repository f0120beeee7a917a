// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/Services.h"

#include <QString>
#include <QStringList>

// The window's file dialog component. Flags, DialogTitle and Filter are set before each use; ShowSave()
// shows the save dialog through the platform and leaves the chosen path in FileName (empty after a
// cancel, and empty when the dialog fails to show). The filter is the
// "description|pattern|description|pattern|" list; its first entry is the one in force. The dialog never asks
// before replacing a file and adds no extension.
class CommonDialog {
public:
    explicit CommonDialog(FileDialogService& service) : m_service(service) {}

    qint32 Flags = 0;
    QString DialogTitle;
    QString Filter;
    QString FileName;

    void ShowSave();

    // The Qt name filters for a "|" list: "Text Files (*.txt)|*.txt|" gives "Text Files (*.txt)".
    // A description that does not already name its pattern gets it appended in parentheses. Off Windows
    // the pattern "*.*" (every file) becomes "*", so that names without a dot are listed too.
    // Throws Failure when a description has no pattern.
    static QStringList nameFilters(const QString& filter);

private:
    FileDialogService& m_service;
};
