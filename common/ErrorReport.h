#pragma once

#include <QString>

// The one report a trapped procedure shows for a failure.
namespace ErrorReport {

inline constexpr int style = 48;
QString title();

// description, CR LF, location text, "at line ", the line number, CR CR, the request with the support
// address. The location text already ends with a space.
QString text(const QString& description, const QString& location, int line, const QString& supportEmail);

// The location text of a procedure of the main window, e.g. locationOf("PushButton2_Click").
QString locationOf(const char* procedureName);

} // namespace ErrorReport
