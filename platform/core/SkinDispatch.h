// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QVariant>
#include <QVariantList>

// One call on a member of the skin control, by dispatch identifier, as the control receives it.
enum class DispatchKind { Method, PropertyGet, PropertyPut };

struct SkinDispatch {
    int dispatchId;
    DispatchKind kind;
    QVariantList arguments;
};

// Told of every call on the skin control before the member runs, whether it then succeeds or fails.
class SkinDispatchObserver {
public:
    virtual ~SkinDispatchObserver() = default;
    virtual void dispatched(const SkinDispatch& call) = 0;
};
