// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// Included first by every header in store/engines/: the engines are the store's own business. Only
// the store's sources and the tests of the engines (which link store_engines) are built with
// LUMENQUILL_STORE_ENGINES; anything else that includes an engine header does not compile. Above the
// store, use ScriptureStore, RecordSet and the other headers of store/.
#ifndef LUMENQUILL_STORE_ENGINES
#error "store/engines/ is private to the store: include the store's public headers (store/*.h) instead"
#endif
