#pragma once

#include "common/MousePointer.h"

#include <QCursor>

#include <optional>

// The main window's one pointer setting: 0 default, 11 hourglass, 99 the custom image. It shows over the
// window and every child while it is 11 or 99 (an application-wide override, since the line edit's and
// text box's own I-beam would win over a cursor set on the window). The setting is kept even where no
// display can show it.
class WindowPointer {
public:
    static constexpr int defaultPointer = MousePointer::defaultPointer;
    static constexpr int hourglass = MousePointer::hourglass;
    static constexpr int custom = MousePointer::custom;

    ~WindowPointer();

    int value() const { return m_value; }
    // Throws Failure for a value other than 0, 11 and 99.
    void setValue(int value);

    void setCustomImage(const QCursor& cursor);
    bool hasCustomImage() const { return m_custom.has_value(); }

private:
    void show();

    int m_value = defaultPointer;
    bool m_overriding = false;
    std::optional<QCursor> m_custom;
};
