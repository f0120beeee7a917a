// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// Built only by the tests of tests/boundary/CMakeLists.txt: a library above the store that names an
// engine header, spelt as LUMENQUILL_PROBE_HEADER says, after LUMENQUILL_PROBE_DEFINE when given.
#ifdef LUMENQUILL_PROBE_DEFINE
#define LUMENQUILL_STORE_ENGINES
#endif
#include "search/ResultLine.h"
#include LUMENQUILL_PROBE_HEADER

int searchUsesEngine()
{
    return 0;
}
