// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "common/MessageBoxService.h"

// What a trapped procedure needs around it: a place to show its report, and a way to learn that the
// program has been ended (by a statement of its own or by an event handled inside it), so that it
// stops at once instead of running its remaining statements.
class TrapEnvironment {
public:
    virtual ~TrapEnvironment() = default;
    virtual MessageBoxService& messages() = 0;
    virtual bool programEnded() const = 0;
    // Called inside the trap as each statement starts, with its line number, when watchesStatements()
    // says so (asked once as a procedure starts); a failure thrown here is the statement's own. The
    // program's windows watch nothing, so their walks make no call per statement; a test's window makes
    // chosen lines fail.
    virtual bool watchesStatements() const { return false; }
    virtual void statementStarting(int line) { static_cast<void>(line); }
};
