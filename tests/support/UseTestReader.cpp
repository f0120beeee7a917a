// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// Linked into every test: the store of a test reads Jet files through the tests' reader host
// (ReaderHost.cpp), never through the test binary itself. Set while the test binary loads, before
// main(); the store keeps the path in a function's static, so the order of static initialisers does
// not matter.
#include "store/JetReaderHost.h"

namespace {

QString testReader()
{
    QString path = QStringLiteral(LUMENQUILL_TEST_READER);
#ifdef _WIN32
    // Cross-built and run under Wine, the build folder is a Unix path: Wine's drive Z: is the Unix root.
    if (path.startsWith(QLatin1Char('/')))
        path.prepend(QStringLiteral("Z:"));
#endif
    return path;
}

const bool chosen = [] {
    JetReaderHost::setExecutable(testReader());
    return true;
}();

} // namespace
