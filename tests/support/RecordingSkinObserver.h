// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/SkinDispatch.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Records every call on the skin control, in order, and can look at the window as each call arrives.
class RecordingSkinObserver : public SkinDispatchObserver {
public:
    void dispatched(const SkinDispatch& call) override
    {
        calls.push_back(call);
        if (onDispatch)
            onDispatch(call);
    }

    // Each call as "id kind type:value, ...", e.g. "1 put int:7".
    QStringList described() const
    {
        QStringList list;
        for (const SkinDispatch& call : calls) {
            QStringList arguments;
            for (const QVariant& argument : call.arguments)
                arguments << QString::fromLatin1(argument.typeName()) + QLatin1Char(':') +
                                 argument.toString();
            const char* kind = call.kind == DispatchKind::Method        ? "method"
                               : call.kind == DispatchKind::PropertyGet ? "get"
                                                                        : "put";
            list << QStringLiteral("%1 %2 %3")
                        .arg(call.dispatchId)
                        .arg(QLatin1String(kind), arguments.join(", "))
                        .trimmed();
        }
        return list;
    }

    std::vector<SkinDispatch> calls;
    std::function<void(const SkinDispatch&)> onDispatch;
};
