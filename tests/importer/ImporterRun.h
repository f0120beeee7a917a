// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "support/ProcessRun.h"

#include <QString>
#include <QStringList>

// One run of the built lumenquill-import (LUMENQUILL_IMPORT_EXE, defined for each importer test):
// exitCode is -1 when it did not end normally within two minutes.
struct ImporterRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ImporterRun
runImporter(const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    const ProcessRun run =
        runWhileAnswering(QStringLiteral(LUMENQUILL_IMPORT_EXE), arguments, environment, 120000);
    return {run.exitCode, QString::fromUtf8(run.output), QString::fromUtf8(run.errors)};
}
