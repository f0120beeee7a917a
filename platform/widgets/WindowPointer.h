// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "common/MousePointer.h"

#include <QCursor>
#include <QPointer>

#include <optional>
#include <vector>

class QWidget;

// The main window's one pointer setting: 0 default, 11 hourglass, 99 the custom image. While it is 11 or
// 99 it shows over the window and every control in it, the text boxes too (it is set on each of them,
// since their own I-beam would win over a pointer set on the window alone); other windows of the
// program (dialogs, message boxes) keep their own pointers. Back at 0, every control shows its own
// pointer again. The setting is kept even where no display can show it.
class WindowPointer {
public:
    static constexpr int defaultPointer = MousePointer::defaultPointer;
    static constexpr int hourglass = MousePointer::hourglass;
    static constexpr int custom = MousePointer::custom;

    // `window` must outlive the setting.
    explicit WindowPointer(QWidget& window) : m_window(window) {}

    int value() const { return m_value; }
    // Throws Failure for a value other than 0, 11 and 99.
    void setValue(int value);

    void setCustomImage(const QCursor& cursor);
    bool hasCustomImage() const { return m_custom.has_value(); }

private:
    void show();
    void restore();

    // A control the setting covers, and the pointer it had of its own before.
    struct Covered {
        QPointer<QWidget> widget;
        std::optional<QCursor> own;
    };

    QWidget& m_window;
    int m_value = defaultPointer;
    std::optional<QCursor> m_custom;
    std::vector<Covered> m_covered;
};
