// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/Services.h"

#include <QPointer>
#include <QWidget>

// Windows only: the system's own save dialog (GetSaveFileNameW, the common dialog), owned by the
// parent window when it is shown; no overwrite prompt (the program asks nothing more), no default
// suffix, opening in the current folder. Qt is not involved, so nothing of Qt's is written to the
// registry. Returns the chosen path with native separators, or an empty text when cancelled.
class WindowsFileDialog : public FileDialogService {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }
    QString getSaveFileName(const QString& title, const QStringList& filters,
                            const QString& selectedFilter) override;

    // The common dialog's filter list for Qt name filters: "Text Files (*.txt)" gives the pair
    // "Text Files (*.txt)", "*.txt" (patterns joined by ';'), each ending in a null, the whole list in two.
    static std::wstring filterList(const QStringList& filters);

private:
    QPointer<QWidget> m_parent;
};
