// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/ScriptureStore.h"
#include "store/StoreBackend.h"

#include <memory>

// Holds a database that it alone owns, and an open flag that starts out false.
struct ScriptureStore::Session {
    std::unique_ptr<StoreDatabase> database;
    bool open = false;
};
