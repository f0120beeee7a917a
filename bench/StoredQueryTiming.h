// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

#include <vector>

// How the functions of a rebuilt stored query grow with the length of the text they work on: an SQLite
// bible.mdb in a folder of its own whose qryBooktitles computes one value with the store's Jet
// functions (UCase of a text whose capitals are longer than its letters, InStr of a sought text that
// nearly matches everywhere, Replace of every character), the book list read at two lengths, one twice
// the other. Each time is from the list's Open to its close, in this process, the median of `runs`; a
// time that grows by about 2 for twice the length is linear, by about 4 quadratic.
struct FunctionFigure {
    QString what;
    int characters = 0;
    double shortMs = -1; // at `characters`
    double longMs = -1;  // at twice `characters`
    QString problem;
};

std::vector<FunctionFigure> timeStoredQueryFunctions(const QString& workFolder, int runs);
