// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/ApplySkin.h"

#include "common/AppPaths.h"
#include "common/Failure.h"
#include "platform/core/FileProbe.h"
#include "platform/widgets/SkinFramework.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// The button-face colour of the window's look.
QColor buttonFaceColour(const QWidget& window)
{
    return window.palette().color(QPalette::Active, QPalette::Button);
}

// Decides which of the two treatments ApplySkin gives a control. The casts match derived classes
// too and give null for other controls.
bool isSurface(const QWidget* control)
{
    const bool optionButton = qobject_cast<const QRadioButton*>(control);
    const bool checkBox = qobject_cast<const QCheckBox*>(control);
    const bool frame = qobject_cast<const QGroupBox*>(control);
    const bool label = qobject_cast<const QLabel*>(control);
    return optionButton || checkBox || frame || label;
}

void setBackColor(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    // Without a colour group the call sets the active, inactive and disabled colours alike.
    palette.setColor(QPalette::Window, colour);
    control->setPalette(palette);
    // A child widget does not otherwise fill its own background, so the new colour might not show.
    control->setAutoFillBackground(true);
}

// A child takes its background from its parent unless it has its own; a control that is not a surface
// is given the background it shows now as its own, so that it keeps it when the surfaces change.
void keepBackground(QWidget* control)
{
    QPalette palette = control->palette();
    // Writing a brush back unchanged still matters: it marks the role as set on this control, and
    // a role so marked is no longer taken from the parent.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Window, palette.brush(group, QPalette::Window));
    control->setPalette(palette);
}

} // namespace

void ApplySkin(QWidget& window, SkinFramework& skinFramework1, const QString& applicationFolder)
{
    const QString skinFile = AppPaths::skinFile(applicationFolder);
    if (!FileProbe::isOrdinaryFile(skinFile))
        return;

    const QColor face = buttonFaceColour(window);
    // The search is recursive, so controls inside the frames are included.
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    // This pass must end before any surface is coloured. In a single pass a combo box inside a
    // frame would be reached after the frame, and would then keep the new colour instead of its
    // old one.
    for (QWidget* control : controls) {
        if (!isSurface(control))
            keepBackground(control);
    }
    setBackColor(&window, face);
    for (QWidget* control : controls) {
        if (isSurface(control))
            setBackColor(control, face);
    }

    skinFramework1.invoke(SkinFramework::LoadSkin, DispatchKind::Method, {skinFile, QString()});
    bool isNumber = false;
    const qint32 options =
        skinFramework1.invoke(SkinFramework::Options, DispatchKind::PropertyGet).toInt(&isNumber);
    if (!isNumber)
        throw Failure(QStringLiteral("Type mismatch"));
    // Sets the lowest bit and leaves the others as they were read: 6 becomes 7, and 7 stays 7.
    skinFramework1.invoke(SkinFramework::Options, DispatchKind::PropertyPut, {options | 1});
    skinFramework1.invoke(SkinFramework::SkinOtherWindows, DispatchKind::PropertyPut, {true});
    skinFramework1.invoke(SkinFramework::FollowSystemColours, DispatchKind::PropertyPut, {true});
    // winId() makes the native window if there is none yet, so there is a handle to pass even
    // before the window is shown.
    skinFramework1.invoke(SkinFramework::ApplyWindow, DispatchKind::Method,
                          {static_cast<qint32>(window.winId())});
}
