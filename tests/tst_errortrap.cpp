// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/ErrorReport.h"
#include "common/Failure.h"
#include "common/Procedure.h"
#include "support/FakePlatform.h"

#include <Settings.h>

#include <QtTest>

#include <stdexcept>

namespace {

// Small listings are run through Procedure to check what a failing statement leads to: which
// report is shown, which statement runs next and when the run stops. A typical test hangs numbered
// statements on a Listing, moves it into a Procedure made with an Environment, calls run(), then
// compares what the statements traced with what the box recorded. Reports land in the
// Environment's box, and its ended flag, set by a statement or while a report shows, is how a test
// ends the program in mid-run. The report's wording is checked separately, without a procedure.
class Environment : public TrapEnvironment {
public:
    MessageBoxService& messages() override { return box; }
    bool programEnded() const override
    {
        ++asked;
        return ended;
    }
    RecordingMessageBox box;
    // The answer to programEnded(); a test may set it while a procedure is running, and the next
    // question sees the change.
    bool ended = false;
    // Counts the questions whoever asks them, the runner or a report; mutable because
    // programEnded() is const.
    mutable int asked = 0;
};

// Shared by the tests that pass a ready-made location; nameGivesTheLocationAndTheSupportAddress
// hands over the bare procedure name instead.
const QString location = ErrorReport::locationOf("PushButton2_Click");

[[noreturn]] void fail(const char* description)
{
    throw Failure(QString::fromUtf8(description));
}

// A private procedure without a trap of its own: its failure ends it at once.
void privateProcedure(QStringList& trace)
{
    trace << "private start";
    fail("inner");
}

} // namespace

// Tests that run a procedure build their own Environment and Listing, so reports, counts and the
// ended flag never carry over from one test or row to the next.
class TestErrorTrap : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot ending in _data with the slot named without that ending: the table is
    // filled first, then the test runs once for each row.
    void reportTextIsExact_data();
    void reportTextIsExact();
    void reportIsAWarningBoxTitledApplicationError();
    void successors_data();
    void successors();
    void failureInsidePrivateProcedureNamesTheCallingLine();
    void unknownExceptionsAreCaughtToo();
    void stopsAtOnceWhenTheProgramHasEnded();
    void statementsThatRunNoEventsAreNotFollowedByTheQuestion_data();
    void statementsThatRunNoEventsAreNotFollowedByTheQuestion();
    void jumpToAMissingLineFailsWhenTheProcedureIsMade_data();
    void jumpToAMissingLineFailsWhenTheProcedureIsMade();
    void nameGivesTheLocationAndTheSupportAddress();
};

// The line ends are part of the text: CR LF after the description, but two bare CRs before the
// closing sentence. The expected bytes stop just before the support address, which the test itself
// appends.
void TestErrorTrap::reportTextIsExact_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("save at 120")
        << QStringLiteral("Permission denied") << 120
        << QByteArray("Permission denied\r\nin Tessaryn2021/08/31.Form1.PushButton2_Click at "
                      "line 120\r\rPlease email screenshot of this message to ");
    // An empty description still leaves its CR LF, so this report begins with a line end.
    QTest::newRow("empty description")
        << QString() << 100
        << QByteArray("\r\nin Tessaryn2021/08/31.Form1.PushButton2_Click at line "
                      "100\r\rPlease email screenshot of this message to ");
    // Line breaks inside the description pass through unchanged.
    QTest::newRow("description with line breaks")
        << QStringLiteral("first\r\nsecond") << 122
        << QByteArray(
               "first\r\nsecond\r\nin Tessaryn2021/08/31.Form1.PushButton2_Click at line 122\r\rPlease "
               "email screenshot of this message to ");
}

void TestErrorTrap::reportTextIsExact()
{
    QFETCH(QString, description);
    QFETCH(int, line);
    QFETCH(QByteArray, expected);
    const QString text = ErrorReport::text(description, location, line, QStringLiteral("help@example.com"));
    QCOMPARE(text.toUtf8(), expected + "help@example.com");
}

void TestErrorTrap::reportIsAWarningBoxTitledApplicationError()
{
    Environment environment;
    Listing listing;
    listing.step(106, [] { fail("boom"); });
    // The procedure takes the listing over by move, so every statement has to be added before this
    // point.
    Procedure procedure(environment, location, QStringLiteral("help@example.com"), std::move(listing));
    procedure.run();
    QCOMPARE(environment.box.shown.size(), std::size_t(1));
    QCOMPARE(environment.box.shown[0].style, 48);
    QCOMPARE(environment.box.shown[0].title, std::optional<QString>(QStringLiteral("Application Error")));
    // The exact wording is checked in reportTextIsExact; comparing with ErrorReport::text here
    // shows that the thrown description, the location, the statement's line and the address all
    // reach the box.
    QCOMPARE(environment.box.shown[0].prompt,
             ErrorReport::text(QStringLiteral("boom"), location, 106, QStringLiteral("help@example.com")));
}

// Each row is a small procedure in which some statements fail; the trace shows what ran, the reports
// which lines were named, in order.
void TestErrorTrap::successors_data()
{
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("failing");  // which statement names fail, comma separated
    QTest::addColumn<QString>("expected"); // trace of what ran
    QTest::addColumn<QString>("reported"); // reported line numbers
    QTest::newRow("no failure, test holds") << true << ""
                                            << "test,guarded,after,last"
                                            << "";
    QTest::newRow("test false skips what it guards") << false << ""
                                                     << "test,after,last"
                                                     << "";
    // A failing plain statement is reported and the next one runs: 104 fails, 106 still follows.
    QTest::newRow("ordinary statement goes on") << true << "after"
                                                << "test,guarded,after,last"
                                                << "104";
    // With ready false the test would normally jump to 104. Because it throws, it has no result to
    // branch on, and the run goes on with the statement right after it, the guarded one.
    QTest::newRow("failed test runs what it guards") << false << "test"
                                                     << "test,guarded,after,last"
                                                     << "100";
    QTest::newRow("two failures, two reports in order") << true << "test,guarded"
                                                        << "test,guarded,after,last"
                                                        << "100,100";
    // Nothing follows 106, so its failure is reported and the procedure simply ends.
    QTest::newRow("last statement ends") << true << "last"
                                         << "test,guarded,after,last"
                                         << "106";
}

void TestErrorTrap::successors()
{
    QFETCH(bool, ready);
    QFETCH(QString, failing);
    QFETCH(QString, expected);
    QFETCH(QString, reported);
    const QStringList failures = failing.split(',', Qt::SkipEmptyParts);
    QStringList trace;
    // Makes a statement that traces its name first and only then fails, so a failing statement
    // still shows in the trace. The name is captured by value because the parameter is gone by the
    // time the procedure runs; trace and failures outlive the run and are captured by reference.
    auto statement = [&](const char* name) {
        return [&, name] {
            trace << QString::fromLatin1(name);
            if (failures.contains(QLatin1String(name)))
                fail(name);
        };
    };
    Environment environment;
    Listing listing;
    // 100: If ready Then guarded  (the test and what it guards share the line); 104 after; 106 last.
    listing
        .test(100,
              [&] {
                  // Built and called on the spot: when it throws, the return below is not reached
                  // and the test yields neither true nor false.
                  statement("test")();
                  return ready;
              },
              {.ifFalse = Target::line(104)})
        .step(100, statement("guarded"))
        .step(104, statement("after"))
        .step(106, statement("last"));
    Procedure procedure(environment, location, QString(), std::move(listing));
    procedure.run();
    QCOMPARE(trace.join(','), expected);
    QStringList lines;
    for (const ShownMessage& message : environment.box.shown)
        lines << message.prompt.section(QStringLiteral("at line "), 1).section('\r', 0, 0);
    QCOMPARE(lines.join(','), reported);
}

void TestErrorTrap::failureInsidePrivateProcedureNamesTheCallingLine()
{
    Environment environment;
    QStringList trace;
    Listing listing;
    // Counted up before the private procedure is called, since the throw skips the rest of the
    // statement; counted afterwards, it would stay 0 and the loop would not end.
    int loops = 0;
    // 100 while loops < 2: 102 body calls the private procedure; 104 back to the test. 106 after the loop.
    listing.test(100, [&] { return loops < 2; }, {.ifFalse = Target::line(106)})
        .step(102, [&] { ++loops, privateProcedure(trace), trace << "private end"; })
        .step(
            104, [&] { trace << "loop end"; }, Target::line(100))
        .step(106, [&] { trace << "after loop"; });
    Procedure procedure(environment, location, QString(), std::move(listing));
    procedure.run();
    // "private end" is missing because the failure leaves the whole statement at 102. The run
    // resumes at 104 in the caller, which jumps back to the test, so each of the two passes leaves
    // "private start" and "loop end".
    QCOMPARE(trace, QStringList({"private start", "loop end", "private start", "loop end", "after loop"}));
    QCOMPARE(environment.box.shown.size(), std::size_t(2));
    QVERIFY(environment.box.shown[0].prompt.startsWith(
        "inner\r\nin Tessaryn2021/08/31.Form1.PushButton2_Click at line 102\r\r"));
}

void TestErrorTrap::unknownExceptionsAreCaughtToo()
{
    Environment environment;
    Listing listing;
    // A standard exception gives its what() as the description. A thrown int has no text to offer,
    // so for the second report only the line is checked.
    listing.step(100, [] { throw std::runtime_error("disk on fire"); }).step(102, [] { throw 42; });
    Procedure procedure(environment, location, QString(), std::move(listing));
    procedure.run();
    QCOMPARE(environment.box.shown.size(), std::size_t(2));
    QVERIFY(environment.box.shown[0].prompt.startsWith("disk on fire\r\n"));
    QVERIFY(environment.box.shown[1].prompt.contains("at line 102"));
}

void TestErrorTrap::stopsAtOnceWhenTheProgramHasEnded()
{
    Environment environment;
    QStringList trace;
    Listing listing;
    listing
        .step(100,
              [&] {
                  trace << "100";
                  // The statement itself completes normally; the run stops because the runner asks
                  // before it goes on to 102.
                  environment.ended = true;
              })
        .step(102, [&] { trace << "102"; });
    Procedure procedure(environment, location, QString(), std::move(listing));
    procedure.run();
    QCOMPARE(trace, QStringList({"100"}));
}

// A walk's statements between its event passes cannot end the program, so the runner does not ask
// after them; a failure's report can (the user closes the window while it shows), so after a failure
// it asks again.
void TestErrorTrap::statementsThatRunNoEventsAreNotFollowedByTheQuestion_data()
{
    QTest::addColumn<int>("failingLine"); // throws; 0: none
    QTest::addColumn<bool>("reportEnds"); // the failure's report ends the program
    QTest::addColumn<QStringList>("trace");
    QTest::addColumn<int>(
        "asked"); // how often the program was asked whether it has ended (a report asks too)
    // Only 100 and 106 are followed by the question, as runsNoEvents() marks the step added just
    // before it, here 102 and 104.
    QTest::newRow("nothing fails") << 0 << false << QStringList{"100", "102", "104", "106"} << 2;
    // The failure at 102 adds two questions to the two of the row above.
    QTest::newRow("a quiet step fails") << 102 << false << QStringList{"100", "102", "104", "106"} << 4;
    QTest::newRow("a quiet step's report ends the program") << 102 << true << QStringList{"100", "102"} << 4;
    QTest::newRow("an ordinary step's report ends it") << 100 << true << QStringList{"100"} << 3;
}

void TestErrorTrap::statementsThatRunNoEventsAreNotFollowedByTheQuestion()
{
    QFETCH(int, failingLine);
    QFETCH(bool, reportEnds);
    QFETCH(QStringList, trace);
    QFETCH(int, asked);
    Environment environment;
    // The flag turns true while the report is showing, as if the user closed the window then, so
    // the question after the failure is the one that stops the run.
    if (reportEnds)
        environment.box.onShow = [&](const ShownMessage&) { environment.ended = true; };
    QStringList ran;
    const auto statement = [&](int line) {
        return [&, line] {
            ran << QString::number(line);
            // Rows where nothing fails use 0, which matches no line of the listing.
            if (line == failingLine)
                fail("failed");
        };
    };
    Listing listing;
    listing.step(100, statement(100))
        .step(102, statement(102))
        .runsNoEvents()
        .step(104, statement(104))
        .runsNoEvents()
        .step(106, statement(106));
    Procedure procedure(environment, location, QString(), std::move(listing));
    procedure.run();
    QCOMPARE(ran, trace);
    QCOMPARE(environment.asked, asked);
}

// Every jump of a listing is checked when its procedure is made, whether or not the branch is ever
// taken: a listing naming a line it does not have never runs a statement.
void TestErrorTrap::jumpToAMissingLineFailsWhenTheProcedureIsMade_data()
{
    // Which jump names the missing line 108: 0 none, 1 the step, 2 ifTrue, 3 ifFalse, 4 onFailure.
    QTest::addColumn<int>("branch");
    QTest::newRow("every line there") << 0;
    QTest::newRow("step") << 1;
    QTest::newRow("test if true") << 2;
    QTest::newRow("test if false") << 3;
    QTest::newRow("test on failure") << 4;
}

void TestErrorTrap::jumpToAMissingLineFailsWhenTheProcedureIsMade()
{
    QFETCH(int, branch);
    // Sends only the chosen jump to the missing line and the others to 104. With branch 3, for
    // instance, ifFalse names 108 while the step, ifTrue and onFailure name 104.
    const auto to = [&](int which) { return branch == which ? Target::line(108) : Target::line(104); };
    Environment environment;
    QStringList trace;
    Listing listing;
    listing
        .step(
            100, [&] { trace << "100"; }, to(1))
        .test(102, [&] { return true; }, {.ifTrue = to(2), .ifFalse = to(3), .onFailure = to(4)})
        .step(104, [&] { trace << "104"; });
    if (branch == 0) {
        Procedure procedure(environment, location, QString(), std::move(listing));
        procedure.run();
        // The step at 100 jumps straight to 104, so the test at 102 is passed over even in the row
        // where every jump is good.
        QCOMPARE(trace, QStringList({"100", "104"}));
    } else {
        // The constructor itself throws, so run() is never reached, and the empty trace shows that
        // making the procedure ran no statement.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 Procedure(environment, location, QString(), std::move(listing)));
        QVERIFY(trace.isEmpty());
    }
    // A bad listing reaches the code that makes the procedure as an exception; it is not turned
    // into a report for the user.
    QVERIFY(environment.box.shown.empty());
}

void TestErrorTrap::nameGivesTheLocationAndTheSupportAddress()
{
    Environment environment;
    Listing listing;
    listing.step(112, [] { fail("boom"); });
    // This constructor takes only the procedure's name: the full location and the support address
    // from Settings are filled in for it, as the prompt below shows.
    Procedure procedure(environment, "PushButton18_Click", std::move(listing));
    procedure.run();
    QCOMPARE(environment.box.shown.size(), std::size_t(1));
    QCOMPARE(
        environment.box.shown[0].prompt,
        QStringLiteral("boom\r\nin Tessaryn2021/08/31.Form1.PushButton18_Click at line 112\r\rPlease email "
                       "screenshot of this message to ") +
            QString::fromUtf8(Settings::supportEmailAddress));
}

QTEST_GUILESS_MAIN(TestErrorTrap)
#include "tst_errortrap.moc"
