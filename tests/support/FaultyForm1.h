// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "app/Form1.h"
#include "store/RecordSet.h"
#include "support/FakePlatform.h"

#include <QList>

// The main window with every operation its procedures perform on it open to the platform's FaultPlan,
// and the pointer settings and Text2 focus requests that went through recorded. Its store opens through
// the plan's FailingBackend.
class FaultyForm1 : public Form1 {
public:
    // Keeps a reference to the plan inside fake, so fake must outlive the window. m_faults is
    // bound only after Form1's constructor has finished; virtual calls made during that
    // constructor reach Form1's own methods and not the overrides below.
    FaultyForm1(FakePlatform& fake, ApplicationObject& application)
        : Form1(fake.platform, application), m_faults(fake.faults)
    {
        useStoreBackend(m_faults.storeBackend());
    }

    QList<int> pointerSettings; // every value set, in order
    int focusRequests = 0;

    bool watchesStatements() const override { return true; }
    // The plan counts this run of the line whether or not it then throws.
    void statementStarting(int line) override { m_faults.checkLine(line); }

    // The comma runs the check first and discards its void result; if it throws, Form1's method is
    // not called. The other one-line getters work the same way.
    QString searchText() const override { return check(Op::ReadText2), Form1::searchText(); }
    void setSearchText(const QString& text) override
    {
        check(Op::SetText2);
        Form1::setSearchText(text);
    }
    void focusSearchText() override
    {
        check(Op::FocusText2);
        // Counted after the check but before Form1's work, so only a request refused by the plan
        // is left out.
        ++focusRequests;
        Form1::focusSearchText();
    }
    bool entireBibleSelected() const override { return check(Op::ReadOption1), Form1::entireBibleSelected(); }
    bool withinBookSelected() const override { return check(Op::ReadOption2), Form1::withinBookSelected(); }
    QString bookSelectorText() const override
    {
        return check(Op::ReadBookSelector), Form1::bookSelectorText();
    }
    void setResultsText(const QString& text) override
    {
        // Shares SetText1 with setResults, so a fault's nth counts calls of both.
        check(Op::SetText1);
        Form1::setResultsText(text);
    }
    void setResults(ResultsText text) override
    {
        check(Op::SetText1);
        Form1::setResults(std::move(text));
    }
    QString resultsText() const override { return check(Op::ReadText1), Form1::resultsText(); }
    void setMousePointer(int value) override
    {
        check(Op::SetPointer);
        Form1::setMousePointer(value);
        // Recorded last, so a value is missing here if the plan or Form1 threw.
        pointerSettings.push_back(value);
    }
    CommonDialog& commonDialog() override { return check(Op::ReachCommonDialog), Form1::commonDialog(); }
    ClipboardService& clipboard() override { return check(Op::ReachClipboard), Form1::clipboard(); }
    std::unique_ptr<RecordSet> newRecordSet() override
    {
        check(Op::NewRecordSet);
        return std::make_unique<FaultyRecordSet>(m_faults);
    }

private:
    using Op = FaultPlan::Op;
    // Adds a check to State alone; steps and reads are made to fail by the store backend. It
    // refers to the plan and must not outlive it.
    class FaultyRecordSet : public RecordSet {
    public:
        explicit FaultyRecordSet(FaultPlan& faults) : m_faults(faults) {}
        int State() const override { return m_faults.check(Op::ResultState), RecordSet::State(); }

    private:
        FaultPlan& m_faults;
    };
    // Can be const although the plan's counts change, because constness does not extend through
    // the reference.
    void check(Op op) const { m_faults.check(op); }
    FaultPlan& m_faults;
};
