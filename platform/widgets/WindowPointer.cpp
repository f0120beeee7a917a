// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/WindowPointer.h"

#include "common/Failure.h"

#include <QWidget>

#include <algorithm>

// Spreads one pointer setting over the window and the controls in it, and takes it off again. A
// change of value or image leads to show(), which sets the cursor widget by widget or, at the
// default, hands over to restore(). The two share m_covered: show() records there what each widget
// had before, and restore() puts that back and empties the list.
void WindowPointer::setValue(int value)
{
    if (value != defaultPointer && value != hourglass && value != custom)
        throw Failure(QStringLiteral("Invalid property value"));
    if (value == m_value)
        return;
    m_value = value;
    show();
}

void WindowPointer::setCustomImage(const QCursor& cursor)
{
    m_custom = cursor;
    if (m_value == custom)
        show();
}

void WindowPointer::show()
{
    if (m_value == defaultPointer) {
        restore();
        return;
    }
    // A custom pointer without an image shows the default arrow.
    const QCursor cursor =
        m_value == hourglass ? QCursor(Qt::WaitCursor) : m_custom.value_or(QCursor(Qt::ArrowCursor));
    QList<QWidget*> widgets = m_window.findChildren<QWidget*>();
    widgets.prepend(&m_window);
    for (QWidget* widget : std::as_const(widgets)) {
        // A dialog parented to the window is found too, but is its own window().
        if (widget->window() != &m_window)
            continue;
        // Going from 11 to 99 comes here again, when the widget's cursor is already the hourglass;
        // recording it twice would restore that.
        const bool known = std::any_of(m_covered.cbegin(), m_covered.cend(),
                                       [widget](const Covered& covered) { return covered.widget == widget; });
        if (!known) {
            m_covered.push_back({widget, widget->testAttribute(Qt::WA_SetCursor)
                                             ? std::optional<QCursor>(widget->cursor())
                                             : std::nullopt});
        }
        widget->setCursor(cursor);
    }
}

void WindowPointer::restore()
{
    for (const Covered& covered : m_covered) {
        if (!covered.widget)
            continue;
        if (covered.own)
            covered.widget->setCursor(*covered.own);
        else
            covered.widget->unsetCursor();
    }
    m_covered.clear();
}
