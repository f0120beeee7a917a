// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// How the window answers while the results box shows a line of a million characters without a blank:
// a bible.mdb in a folder of its own whose verses (Genesis 1:1 alone, or verse 1 of chapters 1, 18, 35, … of
// every book: 107 of the KJV's) start with "Melchizedek " and go on with a million x's; the search for
// "Melchizedek" clicked, then keys, the scroll bar and a resize while the line is shown. Each figure is the
// time from the event sent to the box painted again, the longest of `runs`.
struct LongLineFigure {
    QString what;
    double longestMs = -1;
};

struct LongLineTiming {
    int longVerses = 0;
    std::vector<LongLineFigure> figures;
    QString problem;
};

// Builds the folder in `workFolder` from the bible.mdb of `sourceFolder` and runs the child with
// `environment`. Exits the bench when the folder cannot be built.
LongLineTiming timeLongLines(const QString& benchExecutable, const QStringList& environment,
                             const QString& sourceFolder, const QString& workFolder, int longVerses,
                             int runs);

// The child's side: prints "<what>\t<longest ms>" lines and exits. Returns the exit code.
int runLongLineChild(int argc, char** argv, const QString& folder, int runs);
