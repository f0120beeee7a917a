// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

#include <optional>

// Modal message boxes: the one platform piece the error trap needs, so it lives with the trap and the
// platform layer above implements it (platform/core/Services.h gathers it with the others).
// Style is the message-box numbering the program uses throughout: 0 is OK alone with no icon, 48 is OK
// with the exclamation (warning) icon. A box shown without a title of its own carries the application
// title. A bare CR, or CR LF, shows as one line break.
// show() returns when the user has dismissed the box; it may throw when the box cannot be shown.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual void show(const QString& prompt, int style, const std::optional<QString>& title) = 0;
};

namespace MessageStyle {
inline constexpr int okOnly = 0;
inline constexpr int exclamation = 48;
} // namespace MessageStyle
