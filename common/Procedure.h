// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "common/TrapEnvironment.h"

#include <QString>

#include <functional>
#include <vector>

// Where execution goes after a statement.
class Target {
public:
    static Target next() { return Target(Kind::Next, 0); }
    static Target line(int number) { return Target(Kind::Line, number); }
    static Target end() { return Target(Kind::End, 0); }

    enum class Kind { Next, Line, End };
    Kind kind() const { return m_kind; }
    int lineNumber() const { return m_line; }

private:
    Target(Kind kind, int line) : m_kind(kind), m_line(line) {}
    Kind m_kind;
    int m_line;
};

// Where a test goes: when the condition holds, when it does not, and when evaluating it fails (by rule
// the statement it guards). Each defaults to the next statement, so a listing names only the jumps:
// `{.ifFalse = Target::line(110)}`.
struct Branches {
    Target ifTrue = Target::next();
    Target ifFalse = Target::next();
    Target onFailure = Target::next();
};

// The numbered statements of a trapped procedure, in the order written.
//
// Several statements may share a line number; Target::line(n) means the first statement written with
// number n.
class Listing {
public:
    // An ordinary statement. After it runs, and after it fails, execution goes to `next`.
    Listing& step(int line, std::function<void()> action, Target next = Target::next());

    // A test. It goes to `branches.ifTrue` or `branches.ifFalse`; when the test itself fails, to
    // `branches.onFailure`.
    Listing& test(int line, std::function<bool()> condition, Branches branches = {});

    // Marks the statement written last as one that runs no event pass and never ends the program
    // itself (a step of a long walk between its passes): when it runs without failing, the runner
    // does not ask whether the program has ended before the statement after it. A failure's report
    // runs events, so after one the runner asks as always.
    Listing& runsNoEvents();

private:
    friend class Procedure;
    struct Statement {
        int line;
        std::function<void()> action;
        std::function<bool()> condition;
        Target next;
        Target ifFalse;
        Target onFailure;
        bool runsNoEvents = false;
    };
    std::vector<Statement> m_statements;
};

// A trapped procedure: a listing run by one runner. Every exception a statement throws is caught and
// reported ("Application Error", the procedure's location text, the statement's line), and execution
// goes on at the statement's failure successor. A statement that calls a private procedure simply lets
// that procedure throw; the report names the calling line. Before the first statement and after every
// statement (but one that runs no events and did not fail, Listing::runsNoEvents) the runner asks the
// environment whether the program has ended and returns at once if so.
//
// Every Target::line of the listing is checked when the procedure is made: one naming a line the
// listing does not have throws std::logic_error there, before any statement can run.
class Procedure {
public:
    // A procedure of the main window, named as its reports quote it ("PushButton1_Click"): the reports
    // carry its location text (ErrorReport::locationOf) and the vendor's support address.
    Procedure(TrapEnvironment& environment, const char* name, Listing listing);

    // The same with the location text and the support address given as they are.
    Procedure(TrapEnvironment& environment, QString location, QString supportEmail, Listing listing);

    // Runs the statements from the first. Returns when the procedure ends or the program has ended.
    void run();

private:
    // A statement with its successors resolved to indices; the end of the listing is its size.
    struct Resolved {
        int line;
        std::function<void()> action;
        std::function<bool()> condition;
        std::size_t next;
        std::size_t ifFalse;
        std::size_t onFailure;
        bool runsNoEvents;
    };

    void report(const QString& description, int line);

    TrapEnvironment& m_environment;
    QString m_location;
    QString m_supportEmail;
    std::vector<Resolved> m_statements;
};
