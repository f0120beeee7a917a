// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/ChildSide.h"

#include <sys/resource.h>

// The sanitizers reserve terabytes of address space for their shadow memory, which a bound on the
// address space would refuse: under them the reader runs unbounded.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMENQUILL_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LUMENQUILL_UNDER_SANITIZER 1
#endif
#endif

namespace ChildSide {

void bound(qint64 memoryBytes)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifndef LUMENQUILL_UNDER_SANITIZER
    if (memoryBytes > 0) {
        const rlimit memory{rlim_t(memoryBytes), rlim_t(memoryBytes)};
        setrlimit(RLIMIT_AS, &memory);
    }
#else
    (void)memoryBytes;
#endif
}

} // namespace ChildSide
