// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Procedure.h"

#include "common/ErrorReport.h"
#include "common/Failure.h"

#include <Settings.h>

#include <stdexcept>
#include <string>

// Builds trapped procedures from numbered statements and runs them. step and test append to a
// Listing, the Procedure constructor takes its statements over and turns each jump into an index,
// and run follows those indices until one reaches the end or the program has ended. A statement
// that throws is reported, and the walk goes on at its failure index.
Listing& Listing::step(int line, std::function<void()> action, Target next)
{
    // The empty condition is what marks an ordinary statement for run(). All three successors are
    // `next`, so a failed step goes on where a successful one would.
    m_statements.push_back(Statement{line, std::move(action), {}, next, next, next});
    return *this;
}

Listing& Listing::test(int line, std::function<bool()> condition, Branches branches)
{
    m_statements.push_back(
        Statement{line, {}, std::move(condition), branches.ifTrue, branches.ifFalse, branches.onFailure});
    return *this;
}

Listing& Listing::runsNoEvents()
{
    if (m_statements.empty())
        throw std::logic_error("runsNoEvents() marks the statement written last, and there is none");
    m_statements.back().runsNoEvents = true;
    return *this;
}

Procedure::Procedure(TrapEnvironment& environment, const char* name, Listing listing)
    : Procedure(environment, ErrorReport::locationOf(name), QString::fromUtf8(Settings::supportEmailAddress),
                std::move(listing))
{
}

Procedure::Procedure(TrapEnvironment& environment, QString location, QString supportEmail, Listing listing)
    : m_environment(environment), m_location(std::move(location)), m_supportEmail(std::move(supportEmail))
{
    std::vector<Listing::Statement>& written = listing.m_statements;
    const auto resolve = [&](const Target& target, std::size_t current) -> std::size_t {
        switch (target.kind()) {
        case Target::Kind::Next:
            return current + 1;
        case Target::Kind::End:
            return written.size();
        case Target::Kind::Line:
            for (std::size_t i = 0; i < written.size(); ++i) {
                if (written[i].line == target.lineNumber())
                    return i;
            }
            break;
        }
        throw std::logic_error("line " + std::to_string(written[current].line) + " goes to line " +
                               std::to_string(target.lineNumber()) + ", which the procedure does not have");
    };
    m_statements.reserve(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        Listing::Statement& statement = written[i];
        // Moves the functions out while later targets are still being resolved; that works because
        // resolve reads only the line numbers and the size of `written`, which the moves leave
        // alone.
        m_statements.push_back(Resolved{statement.line, std::move(statement.action),
                                        std::move(statement.condition), resolve(statement.next, i),
                                        resolve(statement.ifFalse, i), resolve(statement.onFailure, i),
                                        statement.runsNoEvents});
    }
}

void Procedure::run()
{
    std::size_t pc = 0;
    const bool watched = m_environment.watchesStatements();
    // Whether the program may have ended since the runner last asked: only an event pass or the
    // statement that ends it can end it.
    bool mayHaveEnded = true;
    // The flag is tested first, so after a statement marked runsNoEvents the environment is not
    // asked at all.
    while (pc < m_statements.size() && !(mayHaveEnded && m_environment.programEnded())) {
        const Resolved& statement = m_statements[pc];
        std::size_t target = statement.next;
        // Set before the statement runs, so that the handlers below can turn it back to true:
        // showing a report runs events, and those may end the program.
        mayHaveEnded = !statement.runsNoEvents;
        try {
            // Inside the try, so a failure thrown here is reported with this line and follows
            // onFailure, and the statement itself does not run.
            if (watched)
                m_environment.statementStarting(statement.line);
            if (statement.condition)
                target = statement.condition() ? statement.next : statement.ifFalse;
            else
                statement.action();
        } catch (const std::exception& e) {
            // Replaces the successor chosen so far, also when a condition threw before giving an
            // answer.
            target = statement.onFailure;
            mayHaveEnded = true;
            report(describeFailure(e), statement.line);
        } catch (...) {
            target = statement.onFailure;
            mayHaveEnded = true;
            report(describeUnknownFailure(), statement.line);
        }
        // A target at or before the current index makes a loop; nothing here limits how often it
        // repeats.
        pc = target;
    }
}

void Procedure::report(const QString& description, int line)
{
    // A statement may end the program and then throw; no box is shown in that case, and run()
    // stops at its next check.
    if (m_environment.programEnded())
        return;
    // A failure while the report itself is shown is not caught again and gives no second report.
    try {
        m_environment.messages().show(ErrorReport::text(description, m_location, line, m_supportEmail),
                                      ErrorReport::style, ErrorReport::title());
    } catch (...) {
    }
}
