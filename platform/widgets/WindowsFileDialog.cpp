// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/WindowsFileDialog.h"

#include <QDir>
#include <QRegularExpression>

#include <windows.h>

#include <commdlg.h>

#include <vector>

// Shows the system's save dialog and turns Qt name filters into the list it takes. The dialog
// structure holds bare pointers, so getSaveFileName() keeps the filter, caption and folder in
// locals that live until the call returns.
std::wstring WindowsFileDialog::filterList(const QStringList& filters)
{
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    std::wstring list;
    for (const QString& filter : filters) {
        const QRegularExpressionMatch match = patterns.match(filter);
        // "Images (*.png *.jpg)" gives "*.png;*.jpg"; a filter without closing parentheses gives
        // "*".
        const QString shown = match.hasMatch() ? match.captured(1) : QStringLiteral("*");
        list += filter.toStdWString() + L'\0' +
                shown.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(';')).toStdWString() +
                L'\0';
    }
    return list + L'\0';
}

QString WindowsFileDialog::getSaveFileName(const QString& title, const QStringList& filters,
                                           const QString& selectedFilter)
{
    const std::wstring filter = filterList(filters);
    const std::wstring caption = title.toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(QDir::currentPath()).toStdWString();
    // The dialog also reads this buffer as the suggested name, so the leading null means none.
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner =
        m_parent && m_parent->isVisible() ? reinterpret_cast<HWND>(m_parent->winId()) : nullptr;
    dialog.lpstrFilter = filter.c_str();
    // The index counts from 1: position 2 gives 3, and an unknown filter (-1) gives 1, the first.
    dialog.nFilterIndex = DWORD(std::max<qsizetype>(0, filters.indexOf(selectedFilter)) + 1);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Zero means an error as well as a cancel, so both return an empty text.
    if (!GetSaveFileNameW(&dialog))
        return QString();
    return QString::fromWCharArray(file.data());
}
