// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// Built only by the test store_engines_are_private, which expects this build to fail: a library above
// the store that includes an engine header must not compile.
#include "search/ResultLine.h"
#include "store/engines/SqliteDatabase.h"

int searchUsesEngine()
{
    return 0;
}
