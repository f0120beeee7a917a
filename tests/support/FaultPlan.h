// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "support/FailingBackend.h"

#include <QString>

#include <map>

#include <memory>
#include <optional>
#include <vector>

// The one way a test makes any operation of a procedure fail, whether the window, a platform service or
// the store performs it:
//
//   FakePlatform fake;                                   // its doubles all consult fake.faults
//   fake.faults.failAt(FaultPlan::Op::PrintFile);         // the first write to a save file fails
//   fake.faults.failAt(FaultPlan::Op::MoveNext, 2);       // the second row step of the store fails
//
// The nth call of the operation made after failAt() (counted from 1) and the `count - 1` after it (-1:
// every one from the nth on) throw Failure with `description` instead of doing their work. Store operations
// go to the plan's FailingBackend, which the window must open its store through
// (Form1::useStoreBackend(plan.storeBackend())); only calls on statements of `shape`, when given, count for
// them.
class FaultPlan {
public:
    enum class Op {
        // The window (FaultyForm1)
        NewRecordSet,      // a new result set
        ResultState,       // the State of a result set the window gave
        ReadText2,         // the search text
        SetText2,          // emptying the search box
        FocusText2,        // giving Text2 the focus
        ReadOption1,       // is "Search entire Bible" selected
        ReadOption2,       // is "Search within this book:" selected
        ReadBookSelector,  // cboBookTitle's text
        ReadText1,         // the results text
        SetText1,          // replacing the results text
        SetPointer,        // the window's pointer setting
        ReachCommonDialog, // CommonDialog1, for each property set or read and for ShowSave
        ReachClipboard,    // the clipboard object
        // The platform (FakePlatform)
        ShowMessage,    // any message box, the error report included
        EventPass,      // letting window events run
        ShowSaveDialog, // the save dialog
        OpenFile,       // the save file
        PrintFile,
        CloseFile,
        ClearClipboard, // one try; the copy absorbs it and tries again
        SetClipboard,
        // The store (FailingBackend)
        StoreOpen,
        OpenStatement,
        AtEnd,
        MoveNext,
        FieldValue,
        CloseStatement,
        CloseDatabase,
    };

    void failAt(Op op, int nth = 1, int count = 1,
                const QString& description = QStringLiteral("Injected failure"),
                std::optional<Statement::Shape> shape = std::nullopt);
    // Makes the statement of line `line` fail as it starts, whatever it does: for the lines that touch
    // nothing a double could refuse (the nth statement run with that number from now, in any trapped
    // procedure of the window; a test and its action on one line count as two).
    void failLine(int line, int nth = 1, const QString& description = QStringLiteral("Injected failure"));
    // For the window: counts the statement and throws when it is to fail.
    void checkLine(int line);

    // Forgets the failures asked for and the counts, the store's too.
    void reset();
    // How many calls of `op` have been made since the plan's creation or reset(), failed ones included.
    int calls(Op op) const;

    // For the doubles: counts the call and throws when it is to fail.
    void check(Op op);

    const std::shared_ptr<FailingBackend>& storeBackend() const { return m_store; }

private:
    struct Fault {
        Op op;
        int nth; // counted from the plan's creation
        int count;
        QString description;
    };
    std::shared_ptr<FailingBackend> m_store = std::make_shared<FailingBackend>();
    struct LineFault {
        int line;
        int nth; // counted from the plan's creation
        QString description;
    };
    std::vector<Fault> m_faults;
    std::vector<LineFault> m_lineFaults;
    std::map<int, int> m_lineCalls;
    std::vector<int> m_calls = std::vector<int>(static_cast<std::size_t>(Op::CloseDatabase) + 1, 0);
};

// One fault of a table row: the nth call of `op` from now (on statements of `shape`, for the store;
// `count` calls in all, -1 for every one), or, without `op`, the nth statement of `line`:
//   Fault{.op = FaultPlan::Op::MoveNext, .nth = 2}     Fault{.line = 114}
struct Fault {
    std::optional<FaultPlan::Op> op = std::nullopt;
    int nth = 1;
    std::optional<Statement::Shape> shape = std::nullopt;
    int count = 1;
    int line = 0;
};

void inject(FaultPlan& plan, const Fault& fault);
