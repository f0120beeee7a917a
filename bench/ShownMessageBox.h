// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "BenchClock.h"

#include "platform/widgets/QtServices.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include <cstdint>
#include <functional>

// The program's own message box (QtMessageBox), pressed by the bench as soon as it is painted, so that
// a search is timed to the box the user waits for and "Done." never waits for a hand. onShow(prompt)
// runs as a box is asked for, onClosed() once it is closed; shownAt() is when the last one was first painted.
class ShownMessageBox : public QObject, public MessageBoxService {
public:
    explicit ShownMessageBox(const ApplicationObject& application) : m_box(application) {}

    void setParentWindow(QWidget* parent) { m_box.setParentWindow(parent); }
    void show(const QString& prompt, int style, const std::optional<QString>& title) override
    {
        if (onShow)
            onShow(prompt);
        m_shownAt = 0;
        qApp->installEventFilter(this);
        m_box.show(prompt, style, title);
        qApp->removeEventFilter(this);
        if (onClosed)
            onClosed();
    }
    std::int64_t shownAt() const { return m_shownAt; }

    std::function<void(const QString&)> onShow;
    // Runs once the box is closed.
    std::function<void()> onClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_shownAt == 0) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                m_shownAt = monotonicNanoseconds();
                QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QtMessageBox m_box;
    std::int64_t m_shownAt = 0;
};
