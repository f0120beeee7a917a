// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/Services.h"

// The occasional visit to the home page opens nothing while benchmarking.
class NoBrowser : public BrowserService {
public:
    void openAddress(const QString&) override {}
};
