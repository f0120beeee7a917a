// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

class ExportForm;

namespace ExportProcedures {

// Save Results As Text File: asks for a file name with CommonDialog1 and writes Text1's text and CR LF.
// Trapped.
void saveResultsAsTextFile(ExportForm& form);

// Copy Results To Clipboard: empties the clipboard, puts Text1's text on it, and shows the paste hint.
// Trapped.
void copyResultsToClipboard(ExportForm& form);

} // namespace ExportProcedures
