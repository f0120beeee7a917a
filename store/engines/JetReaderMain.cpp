// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// lumenquill-jet-reader: the store's Jet reader (JetReader) as an executable of its own, libmdb and
// Qt's core without its GUI, so that reading a file does not load the whole program a second time.
// The store starts it with the hidden argument and the file's bytes on its standard input
// (ChildProcess); started otherwise, it says what it is for and fails.
#include "store/engines/ChildProcess.h"
#include "store/engines/JetReader.h"

#include <cstdio>

int main(int argc, char** argv)
{
    ChildProcess::serveIfAsked(argc, argv, [](const QByteArray& image, const ChildProcess::Write& write) {
        return JetReader::readTables(image, write);
    });
    std::fputs("lumenquill-jet-reader: reads Jet files for lumenquill and lumenquill-import, which start it; "
               "it is not started by hand\n",
               stderr);
    return 2;
}
