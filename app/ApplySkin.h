// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

class QWidget;
class SkinFramework;

// Skins the main window when "x/o.cjs" below the program's folder is an ordinary file (no folder "x", no
// file, a folder or a hidden file of that name: nothing at all changes). First the window and every
// option button, check box, frame and label on it take the button-face colour of the running style as
// their background (the other controls keep the colours they show); then the skin control loads the file
// and is set up and applied to the window, by dispatch identifier 2, 1, 5, 10, 3.
// Throws Failure when the skin cannot be used; the colours set before the failure stay.
void ApplySkin(QWidget& window, SkinFramework& skinFramework1, const QString& applicationFolder);
