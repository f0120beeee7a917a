// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QPushButton>

// The push button of the window: a QPushButton that reports every mouse move over it, so that a hover
// procedure can run on each move, as the background and frame handlers do for their areas. Enter or
// Return clicks the button that has the focus, as Space does; it is never a default button, so Enter
// elsewhere in the window clicks nothing.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString& caption, QWidget* parent = nullptr);

signals:
    void mouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
