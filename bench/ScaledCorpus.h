// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

// Copies bible.mdb and HAND-M.CUR (where there is one) from `sourceFolder` into `targetFolder`, made
// when missing. Exits the bench when it cannot.
void copyProgramFolder(const QString& sourceFolder, const QString& targetFolder);

// A program folder in `targetFolder` whose bible.mdb holds the verses of the one in `sourceFolder`
// `times` times over: copy k (from 0) has its chapters numbered from 1000 k, so every copy follows the
// one before in the walk's order. Returns the number of verses. Exits the bench when it cannot.
int buildScaledCorpus(const QString& sourceFolder, const QString& targetFolder, int times);
