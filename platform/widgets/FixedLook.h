// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QPalette>

class QStyle;
class QWidget;

// The main window's own look, the same whatever the desktop's theme or style: Qt's Fusion style with
// black text on white surfaces and white text boxes, the light grey button face Fusion gives buttons,
// and frames drawn as a line alone, so that a frame's inside is the colour of the surface it sits on.
// A skin's style sheet, put on the window later, still overrides any of it.
namespace FixedLook {

// The look's colours, every role of every colour group set, so that nothing falls through to the
// application's or the desktop's palette.
QPalette palette();

// The style the window draws with: one per application, owned by the application object.
QStyle* style();

// Gives `window` and every widget in it the style and the palette, its controls' pop-ups (a drop-down
// list) too. Dialogs and message boxes opened over it, and what they hold, are left alone.
void apply(QWidget& window);

} // namespace FixedLook
