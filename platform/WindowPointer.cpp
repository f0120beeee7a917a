/*
 * Maps the pointer setting onto Qt's stack of override cursors. This object holds at most one
 * entry there, recorded in m_overriding, and takes it off when the default returns or the object
 * is destroyed.
 */
#include "platform/WindowPointer.h"

#include "common/Failure.h"

#include <QGuiApplication>

WindowPointer::~WindowPointer()
{
    if (m_overriding && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

void WindowPointer::setValue(int value)
{
    if (value != defaultPointer && value != hourglass && value != custom)
        throw Failure(QStringLiteral("Invalid property value"));
    if (value == m_value)
        return;
    // Stored before showing, so the setting holds even without an application object.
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
    if (!qGuiApp)
        return;
    if (m_value == defaultPointer) {
        if (m_overriding)
            QGuiApplication::restoreOverrideCursor();
        m_overriding = false;
        return;
    }
    // A custom pointer without an image shows the default arrow.
    const QCursor cursor =
        m_value == hourglass ? QCursor(Qt::WaitCursor) : m_custom.value_or(QCursor(Qt::ArrowCursor));
    if (m_overriding) {
        // Replaces the entry already held; pushing a second would leave one behind after the
        // single restore.
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        m_overriding = true;
    }
}
