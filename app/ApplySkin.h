#pragma once

#include <QString>

class QWidget;

// Skins the main window when "x/o.cjs" lies below the program's folder. Throws Failure when the skin
// cannot be used; colours set before the failure stay.
void ApplySkin(QWidget& window, const QString& applicationFolder);
