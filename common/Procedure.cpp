#include "common/Procedure.h"

#include "common/ErrorReport.h"
#include "common/Failure.h"

#include <stdexcept>

Procedure::Procedure(TrapEnvironment& environment, QString location, QString supportEmail)
    : m_environment(environment), m_location(std::move(location)), m_supportEmail(std::move(supportEmail))
{
}

Procedure& Procedure::step(int line, std::function<void()> action, Target next)
{
    m_statements.push_back(Statement{line, std::move(action), {}, next, next, next});
    return *this;
}

Procedure& Procedure::test(int line, std::function<bool()> condition, Target ifTrue, Target ifFalse,
                           Target onFailure)
{
    m_statements.push_back(Statement{line, {}, std::move(condition), ifTrue, ifFalse, onFailure});
    return *this;
}

void Procedure::run()
{
    std::size_t pc = 0;
    while (pc < m_statements.size() && !m_environment.programEnded()) {
        const Statement& statement = m_statements[pc];
        Target target = statement.next;
        try {
            m_environment.statementStarting(statement.line);
            if (statement.condition)
                target = statement.condition() ? statement.next : statement.ifFalse;
            else
                statement.action();
        } catch (const std::exception& e) {
            target = statement.onFailure;
            report(describeFailure(e), statement.line);
        } catch (...) {
            target = statement.onFailure;
            report(describeUnknownFailure(), statement.line);
        }
        pc = resolve(target, pc);
    }
}

void Procedure::report(const QString& description, int line)
{
    if (m_environment.programEnded())
        return;
    // A failure while the report itself is shown is not caught again and gives no second report.
    try {
        m_environment.messages().show(ErrorReport::text(description, m_location, line, m_supportEmail),
                                      ErrorReport::style, ErrorReport::title());
    } catch (...) {
    }
}

std::size_t Procedure::resolve(const Target& target, std::size_t current) const
{
    switch (target.kind()) {
    case Target::Kind::Next:
        return current + 1;
    case Target::Kind::End:
        return m_statements.size();
    case Target::Kind::Line:
        for (std::size_t i = 0; i < m_statements.size(); ++i) {
            if (m_statements[i].line == target.lineNumber())
                return i;
        }
        break;
    }
    throw std::logic_error("jump to a line the procedure does not have");
}
