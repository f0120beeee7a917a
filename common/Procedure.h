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

// A trapped procedure: numbered statements run by one runner. Every exception a statement throws is
// caught and reported ("Application Error", the procedure's location text, the statement's line), and
// execution goes on at the statement's failure successor. A statement that calls a private procedure
// simply lets that procedure throw; the report names the calling line.
//
// Several statements may share a line number; Target::line(n) means the first statement written with
// number n. After every statement the runner asks the environment whether the program has ended and
// returns at once if so.
class Procedure {
public:
    Procedure(TrapEnvironment& environment, QString location, QString supportEmail);

    // An ordinary statement. After it runs, and after it fails, execution goes to `next`.
    Procedure& step(int line, std::function<void()> action, Target next = Target::next());

    // A test. It goes to `ifTrue` or `ifFalse`; when the test itself fails, to `onFailure`
    // (by rule the statement it guards).
    Procedure& test(int line, std::function<bool()> condition, Target ifTrue, Target ifFalse,
                    Target onFailure);

    // Runs the statements from the first. Returns when the procedure ends or the program has ended.
    void run();

private:
    struct Statement {
        int line;
        std::function<void()> action;
        std::function<bool()> condition;
        Target next;
        Target ifFalse;
        Target onFailure;
    };

    void report(const QString& description, int line);
    std::size_t resolve(const Target& target, std::size_t current) const;

    TrapEnvironment& m_environment;
    QString m_location;
    QString m_supportEmail;
    std::vector<Statement> m_statements;
};
