#pragma once

#include "platform/core/Services.h"

#include <functional>

// Message boxes that return at once, so that "Done." never waits for a click in the bench.
class ReturningMessageBox : public MessageBoxService {
public:
    void show(const QString& prompt, int, const std::optional<QString>&) override
    {
        if (onShow)
            onShow(prompt);
    }
    std::function<void(const QString&)> onShow;
};
