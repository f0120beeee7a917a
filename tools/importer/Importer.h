// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "BibleImport.h"
#include "SwordLibrary.h"

#include <memory>

// Builds one bible.mdb from one SWORD Bible module, as described by ImportOptions.
//
// The source is checked in this order: the locale, the --sword-path library, the module (exists,
// is a Bible text); then the output, as every BibleImport does. Every non-empty cleaned verse is
// written; a damaged module, text not valid in its declared encoding or a module without verse
// text fails the import.
class Importer : public BibleImport {
public:
    Importer(ImportOptions options, std::ostream& messages);
    ~Importer() override;

private:
    ExitCode checkSource() override;
    ExitCode writeText(BibleDatabase& database, bool& metadataWritten) override;

    std::unique_ptr<SwordLibrary> m_library;
    SwordLibrary::ReadOptions m_readOptions;
};
