// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/PushButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

// Follows the mouse even with no button held, so that hovering alone emits mouseMoved, and turns a
// plain Enter or Return into a click.
PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setMouseTracking(true);
    setAutoDefault(false);
    setDefault(false);
}

void PushButton::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved();
    QPushButton::mouseMoveEvent(event);
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is therefore ignored; with any other
    // modifier the key is left to QPushButton.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key clicks once.
    if (!event->isAutoRepeat())
        click();
}
