// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "common/MessageBoxService.h"

#include <QString>

// The one report a trapped procedure shows for a failure.
namespace ErrorReport {

// OK alone with the exclamation icon, titled "Application Error".
inline constexpr int style = MessageStyle::exclamation;
QString title();

// description, CR LF, location text, "at line ", the line number, CR CR, the request with the support
// address. The location text already ends with a space.
QString text(const QString& description, const QString& location, int line, const QString& supportEmail);

// The location text of a procedure of the main window, e.g. locationOf("PushButton2_Click") is
// "in Tessaryn2021/08/31.Form1.PushButton2_Click " (the trailing space included).
QString locationOf(const char* procedureName);

} // namespace ErrorReport
