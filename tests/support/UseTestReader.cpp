// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// Linked into every test: the store of a test reads Jet files through the tests' reader host
// (ReaderHost.cpp), never through the test binary itself. Set while the test binary loads, before
// main(); the store keeps the path in a function's static, so the order of static initialisers does
// not matter.
#include "store/JetReaderHost.h"
#include "support/TestFiles.h"

namespace {

const bool chosen = [] {
    JetReaderHost::setExecutable(hostPath(QStringLiteral(LUMENQUILL_TEST_READER)));
    return true;
}();

} // namespace
