// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// The window as a screen reader reads it: through AT-SPI, from another process (pyatspi), with the
// accessibility bridge on, under an X server and a D-Bus session bus of the test's own. Skips when
// Xvfb, dbus-daemon, at-spi2-core or pyatspi is missing. Also what a keyboard user gets from the X server
// there: the primary selection.

#include "harness/OwnXServer.h"
#include "support/OwnSessionBus.h"
#include "support/ProcessRun.h"
#include "support/TestWindow.h"

#include "platform/core/ApplicationObject.h"
#include "platform/widgets/AccessibilityListeners.h"
#include "platform/widgets/QtServices.h"
#include "platform/widgets/ResultsBox.h"
#include "platform/widgets/ResultsBoxAccessibleEvents.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Both are owned by main(), which sets them before the tests run; initTestCase() reads them to
// decide whether to skip.
OwnXServer* xServer = nullptr;
OwnSessionBus* sessionBus = nullptr;

QString python()
{
    // The system's interpreter comes first: another python3 on the PATH, such as one in a virtual
    // environment, need not see the pyatspi installed for the system. The result is empty when
    // there is no python3 at all.
    return QFile::exists(QStringLiteral("/usr/bin/python3"))
               ? QStringLiteral("/usr/bin/python3")
               : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Runs the reader on this process while the event loop runs, so that the window answers it.
QJsonObject readThroughAtSpi(const QList<int>& offsets)
{
    QStringList arguments{QStringLiteral(LUMENQUILL_TESTS_DIR "/accessibility/read_results.py"),
                          QString::number(QCoreApplication::applicationPid()), QStringLiteral("Results")};
    for (int offset : offsets)
        arguments << QString::number(offset);
    const ProcessRun run = runWhileAnswering(python(), arguments);
    // A reader that did not end gives an empty object. One that ended with an error is only warned
    // about and its output still parsed; output that is not JSON also gives an empty object, so
    // callers find "box" missing.
    if (!run.ended)
        return {};
    if (run.exitCode != 0)
        qWarning("reader failed: %s", run.errors.constData());
    return QJsonDocument::fromJson(run.output).object();
}

// Runs the listener on this process while it does `actions` (see listen_results.py); what it heard
// after each action.
QJsonArray listenThroughAtSpi(const QStringList& actions)
{
    QStringList arguments{QStringLiteral(LUMENQUILL_TESTS_DIR "/accessibility/listen_results.py"),
                          QString::number(QCoreApplication::applicationPid()), QStringLiteral("Results")};
    arguments << actions;
    const ProcessRun run = runWhileAnswering(python(), arguments);
    if (!run.ended || run.exitCode != 0)
        qWarning("listener failed: %s", run.errors.constData());
    // Output without a "heard" array gives an empty array, which newResultsAreHeard() notices by
    // its size.
    return QJsonDocument::fromJson(run.output).object().value(QStringLiteral("heard")).toArray();
}

// The types of the events heard after one action, with their start and length: "insert 0 42".
QStringList eventsOf(const QJsonValue& action)
{
    QStringList events;
    for (const auto& value : action.toObject().value(QStringLiteral("events")).toArray()) {
        const QJsonObject event = value.toObject();
        QString type = event.value(QStringLiteral("type")).toString().section(QLatin1Char(':'), -1);
        if (type == QLatin1String("text-caret-moved"))
            type = QStringLiteral("caret");
        events << QStringLiteral("%1 %2 %3")
                      .arg(type)
                      .arg(event.value(QStringLiteral("start")).toInt())
                      .arg(event.value(QStringLiteral("length")).toInt());
        if (event.contains(QStringLiteral("textLength")) && type == QLatin1String("insert"))
            events.last() +=
                QStringLiteral(" text %1").arg(event.value(QStringLiteral("textLength")).toInt());
        if (type == QLatin1String("delete"))
            events.last() += QStringLiteral(" text ") + event.value(QStringLiteral("text")).toString();
    }
    return events;
}

// Long verses, `length` displayed characters or a little more.
QString longLines(int length, const QString& book = QStringLiteral("Ruth"))
{
    QString text;
    for (int verse = 1; text.size() < length; ++verse)
        text += QStringLiteral("%1 2:%2 ").arg(book).arg(verse) +
                QStringLiteral("and the word went on ").repeated(30) + QStringLiteral("\r\n");
    return text;
}

// Records the accessibility events sent while it lives (they reach no bridge meanwhile).
class Heard {
public:
    struct Event {
        QAccessible::Event type;
        int position;
        QString text;
    };
    Heard()
    {
        current = this;
        QAccessible::installUpdateHandler(record);
    }
    ~Heard()
    {
        QAccessible::installUpdateHandler(nullptr);
        current = nullptr;
    }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;

    // "caret 3", "selection 1-2", "removed 20" (its length), "inserted 20".
    std::vector<QString> described() const
    {
        std::vector<QString> out;
        for (const Event& event : events) {
            switch (event.type) {
            case QAccessible::TextCaretMoved:
                out.push_back(QStringLiteral("caret %1").arg(event.position));
                break;
            case QAccessible::TextSelectionChanged:
                out.push_back(event.text);
                break;
            case QAccessible::TextRemoved:
                out.push_back(QStringLiteral("removed %1").arg(event.text.size()));
                break;
            case QAccessible::TextInserted:
                out.push_back(QStringLiteral("inserted %1").arg(event.text.size()));
                break;
            default:
                out.push_back(QStringLiteral("other %1").arg(int(event.type)));
                break;
            }
        }
        return out;
    }

    std::vector<Event> events;

private:
    static void record(QAccessibleEvent* event)
    {
        if (!current)
            return;
        switch (event->type()) {
        case QAccessible::TextCaretMoved:
            current->events.push_back(
                {event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(), {}});
            break;
        case QAccessible::TextSelectionChanged: {
            auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
            current->events.push_back({event->type(), 0,
                                       QStringLiteral("selection %1-%2")
                                           .arg(selection->selectionStart())
                                           .arg(selection->selectionEnd())});
            break;
        }
        case QAccessible::TextInserted: {
            auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            current->events.push_back({event->type(), inserted->changePosition(), inserted->textInserted()});
            break;
        }
        case QAccessible::TextRemoved: {
            auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
            current->events.push_back({event->type(), removed->changePosition(), removed->textRemoved()});
            break;
        }
        case QAccessible::TextUpdated:
        case QAccessible::ValueChanged:
            current->events.push_back({event->type(), 0, {}});
            break;
        default:
            break;
        }
    }
    static inline Heard* current = nullptr;
};

// A screen reader's stand-in in another process, registered for `events` (none: registered for
// nothing) while it lives.
class StandInReader {
public:
    explicit StandInReader(const QStringList& events)
    {
        m_process.start(python(),
                        QStringList{QStringLiteral(LUMENQUILL_TESTS_DIR "/accessibility/listen_for.py")} +
                            events);
        // While it starts, this process answers the registry and the bus.
        QElapsedTimer waited;
        waited.start();
        while (!m_listening && m_process.state() != QProcess::NotRunning && waited.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_process.waitForReadyRead(20);
            while (m_process.canReadLine())
                m_listening = m_listening || m_process.readLine().trimmed() == "listening";
        }
        if (!m_listening)
            qWarning("stand-in reader failed: %s", m_process.readAllStandardError().constData());
    }
    ~StandInReader()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
        // The registry forgets what it asked for once it is gone.
        QTest::qWait(50);
    }
    bool listening() const { return m_listening; }

private:
    QProcess m_process;
    bool m_listening = false;
};

QString lines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Ruth 1:%1 the verse %1\r\n").arg(i);
    return text;
}

} // namespace

class TestAccessibilityX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowIsAFrameAndTheResultsBoxIsNamed();
    void resultsReadOneLineAtATime_data();
    void resultsReadOneLineAtATime();
    void attributeRunIsTheResultLine_data();
    void attributeRunIsTheResultLine();
    void caretAndSelectionAreTold();
    void assignmentIsToldToThoseWhoListen_data();
    void assignmentIsToldToThoseWhoListen();
    void longTextIsToldInPieces_data();
    void longTextIsToldInPieces();
    void newResultsAreHeard();
    void aLineIsARowOnScreen();
    void caretSetByAReaderIsScrolledIntoView();
    void keyboardSelectionIsThePrimarySelection();
    void eachBoxIsAnnouncedAsANewOne();
    void bookChosenByAKeyIsHeard();

private:
    QJsonObject searchAndRead(const QList<int>& offsets);
    std::unique_ptr<FaultyWindow> m_window;
};

// A skip here skips every test of the class. The checks run from the servers main() started to the
// installed packages, so that the message names the first thing that is absent.
void TestAccessibilityX11::initTestCase()
{
    if (!xServer || xServer->display().isEmpty())
        QSKIP(qPrintable(QStringLiteral("No X server: ") + (xServer ? xServer->problem() : QString())));
    if (!sessionBus || sessionBus->address().isEmpty())
        QSKIP(qPrintable(QStringLiteral("No D-Bus session: ") +
                         (sessionBus ? sessionBus->problem() : QString())));
    if (!QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        QSKIP("at-spi2-core is not installed");
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    if (python().isEmpty() || !probe.waitForFinished(30000) || probe.exitCode() != 0)
        QSKIP("python3-pyatspi is not installed");
    // Under another platform plugin the window would not be on the test's X server, and the
    // primary selection could not be tested there.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

    QList<FixtureDatabase::Verse> verses;
    // Each verse contains "the", so the search below finds all 12, in the form lines(12) gives.
    for (int i = 1; i <= 12; ++i)
        verses << FixtureDatabase::Verse{QStringLiteral("Ruth"), 1, i, QStringLiteral("the verse %1").arg(i)};
    m_window = std::make_unique<FaultyWindow>(QStringList{QStringLiteral("Ruth")}, verses);
    m_window->form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window->form));
    m_window->search(QStringLiteral("the"));
    QCOMPARE(m_window->form.resultsText(), lines(12));
}

QJsonObject TestAccessibilityX11::searchAndRead(const QList<int>& offsets)
{
    // The bridge registers the window a moment after it is shown.
    QJsonObject read;
    // Up to 20 readings with 250 ms between them, about 5 seconds of waiting besides the reader's
    // own time. qWait() keeps the event loop running, which the registration needs. If the box
    // never appears, the last reading is returned and the caller's comparisons fail.
    for (int attempt = 0; attempt < 20; ++attempt) {
        read = readThroughAtSpi(offsets);
        if (read.contains(QStringLiteral("box")))
            break;
        QTest::qWait(250);
    }
    return read;
}

void TestAccessibilityX11::windowIsAFrameAndTheResultsBoxIsNamed()
{
    const QJsonObject read = searchAndRead({});
    const QJsonObject window = read.value(QStringLiteral("window")).toObject();
    QCOMPARE(window.value(QStringLiteral("role")).toString(), QStringLiteral("frame"));
    QCOMPARE(window.value(QStringLiteral("name")).toString(), m_window->form.windowTitle());
    const QJsonObject box = read.value(QStringLiteral("box")).toObject();
    QCOMPARE(box.value(QStringLiteral("role")).toString(), QStringLiteral("text"));
    QVERIFY(box.value(QStringLiteral("readOnly")).toBool());
    QVERIFY(box.value(QStringLiteral("multiLine")).toBool());
    QString shown = lines(12);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(box.value(QStringLiteral("text")).toString(), shown);
    // The book list is labelled by the option it belongs to (then by its frame, as every control in it
    // is), and still named by the book it shows; its text is that book, which a reader speaks as its
    // value (a reader takes a combo box's value from its text when it has no selection to ask).
    const QJsonArray combos = read.value(QStringLiteral("combos")).toArray();
    QCOMPARE(combos.size(), 1);
    const QJsonObject books = combos.at(0).toObject();
    QCOMPARE(books.value(QStringLiteral("name")).toString(), QStringLiteral("Ruth"));
    QCOMPARE(books.value(QStringLiteral("text")).toString(), QStringLiteral("Ruth"));
    const QJsonArray labels = books.value(QStringLiteral("labels")).toArray();
    QVERIFY2(!labels.isEmpty(), qPrintable(QJsonDocument(combos).toJson()));
    QCOMPARE(labels.at(0).toString(), QStringLiteral("Search within this book:"));
}

void TestAccessibilityX11::resultsReadOneLineAtATime_data()
{
    QTest::addColumn<int>("line"); // from 1
    QTest::addColumn<int>("into"); // characters into the line
    QTest::newRow("first line") << 1 << 0;
    QTest::newRow("inside the display's first paragraph") << 3 << 5;
    QTest::newRow("last line of the first paragraph") << 8 << 2;
    QTest::newRow("first line of the second paragraph") << 9 << 0;
    QTest::newRow("last line, at its line end") << 12 << 19;
    QTest::newRow("the end of the text: the empty line after the last line end") << 13 << 0;
}

void TestAccessibilityX11::resultsReadOneLineAtATime()
{
    QFETCH(int, line);
    QFETCH(int, into);
    QString shown = lines(12);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList all = shown.split(QLatin1Char('\n'));
    int start = 0;
    for (int i = 1; i < line; ++i)
        start += int(all.at(i - 1).size()) + 1;
    const QString expected = line < all.size() ? all.at(line - 1) + QLatin1Char('\n') : QString();
    QVERIFY(into < expected.size() || (expected.isEmpty() && into == 0));

    const QJsonArray read = searchAndRead({start + into})
                                .value(QStringLiteral("box"))
                                .toObject()
                                .value(QStringLiteral("lines"))
                                .toArray();
    QCOMPARE(read.size(), 1);
    const QJsonArray found = read.at(0).toArray();
    QCOMPARE(found.at(0).toString(), expected);
    QCOMPARE(found.at(1).toInt(), start);
    QCOMPARE(found.at(2).toInt(), start + int(expected.size()));
}

void TestAccessibilityX11::attributeRunIsTheResultLine_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // "Ruth 1:1 the verse 1" is 20 characters, its line end the 21st; lines 10 to 12 are 22 long, the
    // last starting at 235.
    QTest::newRow("start of the text") << 0 << 0 << 20;
    QTest::newRow("inside the first line") << 5 << 0 << 20;
    QTest::newRow("last character of the first line") << 19 << 0 << 20;
    QTest::newRow("the first line end alone") << 20 << 20 << 21;
    QTest::newRow("start of the second line") << 21 << 21 << 41;
    QTest::newRow("inside the last line") << 240 << 235 << 257;
    QTest::newRow("the end of the text: the last line end") << 258 << 257 << 258;
}

// A reader builds each line it speaks from the runs of the text's attributes: a run holds its offset.
void TestAccessibilityX11::attributeRunIsTheResultLine()
{
    QFETCH(int, offset);
    QFETCH(int, start);
    QFETCH(int, end);
    QCOMPARE(lines(12).size() - 12, 258);
    const QJsonArray runs = searchAndRead({offset})
                                .value(QStringLiteral("box"))
                                .toObject()
                                .value(QStringLiteral("runs"))
                                .toArray();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.at(0).toArray(), (QJsonArray{start, end}));
}

// What the bridge is given as the caret and the selection move.
void TestAccessibilityX11::caretAndSelectionAreTold()
{
    QVERIFY(QAccessible::isActive());
    auto* box = m_window->form.findChild<ResultsBox*>(QStringLiteral("Text1"));
    QVERIFY(box);
    box->setCaretPosition(0);
    Heard events;
    for (auto [key, modifiers] : {std::pair{Qt::Key_Right, Qt::NoModifier},
                                  {Qt::Key_Right, Qt::ShiftModifier},
                                  {Qt::Key_Right, Qt::ShiftModifier},
                                  {Qt::Key_Left, Qt::NoModifier}})
        QTest::keyClick(box, key, modifiers);
    const std::vector<QString> moved{"caret 1", "selection 1-2", "caret 2", "selection 1-3",
                                     "caret 3", "selection 2-2", "caret 2"};
    QCOMPARE(events.described(), moved);
}

void TestAccessibilityX11::assignmentIsToldToThoseWhoListen_data()
{
    QTest::addColumn<QStringList>("asked"); // what the stand-in reader asks for, as pyatspi names it
    QTest::addColumn<QStringList>("told");
    const QString removed = QStringLiteral("removed 258");
    const QString inserted = QStringLiteral("inserted 63");
    const QString caret = QStringLiteral("caret 0");
    QTest::newRow("nobody listening") << QStringList() << QStringList{caret};
    QTest::newRow("a reader of the caret alone")
        << QStringList{"object:text-caret-moved"} << QStringList{caret};
    QTest::newRow("a reader of every text change")
        << QStringList{"object:text-changed", "object:text-caret-moved"}
        << QStringList{removed, inserted, caret};
    QTest::newRow("a reader of insertions")
        << QStringList{"object:text-changed:insert"} << QStringList{inserted, caret};
    QTest::newRow("a reader of removals")
        << QStringList{"object:text-changed:delete"} << QStringList{removed, caret};
    QTest::newRow("a reader of every object event")
        << QStringList{"object:"} << QStringList{removed, inserted, caret};
}

// An assignment tells that the old text went (the text itself) and the new one came, and where the
// caret is; a text change only where a reader listens for it, so nobody listening costs nothing.
void TestAccessibilityX11::assignmentIsToldToThoseWhoListen()
{
    QFETCH(QStringList, asked);
    QFETCH(QStringList, told);
    auto* box = m_window->form.findChild<ResultsBox*>(QStringLiteral("Text1"));
    QVERIFY(box);
    m_window->form.setResultsText(lines(12));
    StandInReader reader(asked);
    QVERIFY(reader.listening());
    AccessibilityListeners& listeners = box->accessibleEvents().listeners();
    QTRY_COMPARE(listeners.listens(u"Object:TextChanged:Delete"),
                 told.contains(QStringLiteral("removed 258")));
    QTRY_COMPARE(listeners.listens(u"Object:TextChanged:Insert"),
                 told.contains(QStringLiteral("inserted 63")));

    Heard events;
    m_window->form.setResultsText(lines(3));
    QCOMPARE(events.described(), std::vector<QString>(told.begin(), told.end()));
    QString before = lines(12);
    before.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const Heard::Event& event : events.events) {
        if (event.type == QAccessible::TextRemoved)
            QCOMPARE(event.text, before);
    }
    m_window->form.setResultsText(lines(12));
}

void TestAccessibilityX11::longTextIsToldInPieces_data()
{
    QTest::addColumn<QStringList>("texts"); // assigned in turn, after lines(12)
    QTest::addColumn<QList<int>>("passes"); // event passes after each assignment, before the next
    const QString longText = longLines(150000);
    const QString otherLong = longLines(90000, QStringLiteral("Job"));
    QTest::newRow("long after short") << QStringList{longText} << QList<int>{0};
    QTest::newRow("a little over one piece")
        << QStringList{longLines(ResultsBoxAccessibleEvents::pieceLength)} << QList<int>{0};
    QTest::newRow("short after long") << QStringList{longText, lines(5)} << QList<int>{1000, 0};
    QTest::newRow("cleared while the long one is inserted")
        << QStringList{longText, QString()} << QList<int>{2, 0};
    QTest::newRow("long after long, while the first is inserted")
        << QStringList{longText, otherLong} << QList<int>{2, 0};
    QTest::newRow("short while a long one is removed")
        << QStringList{longText, otherLong, lines(7)} << QList<int>{1000, 1, 0};
}

// A long text is told in pieces, one an event pass, none of which a reader would speak (each over
// 1,000 characters); what a reader builds from the events is the text shown, however soon the next
// assignment comes.
void TestAccessibilityX11::longTextIsToldInPieces()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, passes);
    auto* box = m_window->form.findChild<ResultsBox*>(QStringLiteral("Text1"));
    QVERIFY(box);
    m_window->form.setResultsText(lines(12));
    StandInReader reader({QStringLiteral("object:text-changed")});
    QVERIFY(reader.listening());
    ResultsBoxAccessibleEvents& told = box->accessibleEvents();
    QTRY_VERIFY(told.listeners().listens(u"Object:TextChanged:Insert"));

    QString model = box->displayedText();
    // A text of 1,000 characters or fewer is told whole, as a reader may speak it; no piece is that short.
    QStringList shortWholes{model};
    for (QString text : texts) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.size() <= 1000)
            shortWholes << text;
    }
    Heard events;
    for (int i = 0; i < texts.size(); ++i) {
        const QString& text = texts.at(i);
        const std::size_t before = events.events.size();
        m_window->form.setResultsText(text);
        // The assignment itself tells nothing of a long change: it is told on later passes.
        if (told.telling())
            QCOMPARE(events.events.size(), before);
        if (text.size() > ResultsBoxAccessibleEvents::pieceLength)
            QVERIFY(told.telling());
        for (int pass = 0; pass < passes.at(i) && told.telling(); ++pass)
            QCoreApplication::processEvents();
    }
    // A caret moved meanwhile is where the last event says it is.
    if (told.telling())
        box->setCaretPosition(3);
    QTRY_VERIFY(!told.telling());
    int textEvents = 0;
    for (const Heard::Event& event : events.events) {
        if (event.type == QAccessible::TextRemoved) {
            QCOMPARE(model.mid(event.position, event.text.size()), event.text);
            model.remove(event.position, event.text.size());
        } else if (event.type == QAccessible::TextInserted) {
            QVERIFY(event.position <= model.size());
            model.insert(event.position, event.text);
        } else {
            continue;
        }
        ++textEvents;
        QVERIFY2(event.text.size() > 1000 || shortWholes.contains(event.text),
                 qPrintable(QString::number(event.text.size())));
        QVERIFY(event.text.size() <= ResultsBoxAccessibleEvents::pieceLength);
    }
    QCOMPARE(model, box->displayedText());
    QVERIFY(textEvents > 2);
    QCOMPARE(events.events.back().type, QAccessible::TextCaretMoved);
    QCOMPARE(events.events.back().position, box->caretPosition());
    m_window->form.setResultsText(lines(12));
}

// A reader hears the old results go and the new ones come, from Start Searching and Clear Search.
void TestAccessibilityX11::newResultsAreHeard()
{
    const int length = int(lines(12).size()) - 12;
    m_window->form.setResultsText(lines(12));
    const QJsonArray heard =
        listenThroughAtSpi({QStringLiteral("click:Start Searching"), QStringLiteral("click:Clear Search")});
    QCOMPARE(heard.size(), 2);
    const QStringList searched = eventsOf(heard.at(0));
    QString shown = lines(12);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The removed text is the text itself, not blanks of its length.
    const QStringList expected{QStringLiteral("delete 0 %1 text %2").arg(length).arg(shown),
                               QStringLiteral("insert 0 %1 text %1").arg(length)};
    QVERIFY2(searched.mid(0, 2) == expected, qPrintable(searched.join(", ")));
    const QStringList cleared = eventsOf(heard.at(1));
    QVERIFY2(cleared.contains(QStringLiteral("delete 0 %1 text %2").arg(length).arg(shown)),
             qPrintable(cleared.join(", ")));
    QVERIFY2(!cleared.join(",").contains(QLatin1String("insert")), qPrintable(cleared.join(", ")));
    QCOMPARE(m_window->form.resultsText(), QString());
    m_window->search(QStringLiteral("the"));
}

// A wrapped result line is read a row at a time, as on screen; the paragraph is the result line.
void TestAccessibilityX11::aLineIsARowOnScreen()
{
    auto* box = m_window->form.findChild<ResultsBox*>(QStringLiteral("Text1"));
    QVERIFY(box);
    const QString verse = QStringLiteral("Ruth 1:1 ") + QStringLiteral("the verse that wraps ").repeated(40);
    m_window->form.setResultsText(verse + QStringLiteral("\r\nRuth 1:2 short\r\n"));
    // Guards the test itself: unless the line wraps to at least three rows, a row and a paragraph
    // could hardly be told apart.
    QVERIFY(box->rowCount(0) > 2);
    QList<int> offsets;
    QStringList rows;
    // Walks the first result line row by row, each step starting where the last row ended. The
    // verse has 9 + 40 * 21 = 849 characters; its last row takes in the "\n" and ends at 850,
    // which ends the loop.
    for (int offset = 0; offset <= verse.size();) {
        int start = 0;
        int end = 0;
        box->rowAround(offset, &start, &end);
        offsets << offset;
        rows << box->displayedText(start, end);
        offset = end;
    }
    QCOMPARE(rows.join(QString()), verse + QLatin1Char('\n'));
    const QJsonArray read = searchAndRead(offsets)
                                .value(QStringLiteral("box"))
                                .toObject()
                                .value(QStringLiteral("lines"))
                                .toArray();
    QCOMPARE(read.size(), offsets.size());
    for (int i = 0; i < offsets.size(); ++i) {
        const QJsonArray found = read.at(i).toArray();
        QCOMPARE(found.at(0).toString(), rows.at(i));
        // No row may be the whole verse, or the reader would be getting the paragraph instead of
        // the row on screen.
        QVERIFY(found.at(0).toString().size() < verse.size());
    }
    m_window->form.setResultsText(lines(12));
}

// A caret or a selection that a reader sets is brought into view.
void TestAccessibilityX11::caretSetByAReaderIsScrolledIntoView()
{
    auto* box = m_window->form.findChild<ResultsBox*>(QStringLiteral("Text1"));
    QVERIFY(box);
    m_window->form.setResultsText(lines(300));
    QCOMPARE(box->topLine(), 0);
    // A position inside a line far below the first screenful, so that the box has to scroll to
    // show it. The listener is run for the action it performs; what it heard is not used.
    const int far = box->lineStart(250) + 3;
    listenThroughAtSpi({QStringLiteral("caret:%1").arg(far)});
    QCOMPARE(box->caretPosition(), far);
    QVERIFY(box->topLine() > 200);
    QVERIFY(box->viewport()->rect().contains(box->caretRect(far)));
    const int near = box->lineStart(10);
    listenThroughAtSpi({QStringLiteral("select:%1:%2").arg(near).arg(near + 4)});
    QCOMPARE(box->selectionStart(), near);
    QVERIFY(box->viewport()->rect().contains(box->caretRect(box->caretPosition())));
    m_window->form.setResultsText(lines(12));
}

// Text selected with the keys can be pasted with the middle button, as text selected with the mouse can.
void TestAccessibilityX11::keyboardSelectionIsThePrimarySelection()
{
    auto* box = m_window->form.findChild<ResultsBox*>(QStringLiteral("Text1"));
    QVERIFY(box);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard->supportsSelection());
    m_window->form.activateWindow();
    box->setFocus();
    box->setCaretPosition(0);
    // A known other value in the primary selection, so that the "Ruth" expected below can only
    // come from the key presses.
    clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    // Four presses from position 0 select the first four characters. The comparison is retried
    // because the selection need not reach the clipboard at once.
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("Ruth"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), box->displayedText());
    // As another program pastes it.
    if (!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        // This process owns the selection and has to answer xclip's request for it, so the event
        // loop must run while xclip does.
        const ProcessRun run =
            runWhileAnswering(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                        QStringLiteral("primary")});
        QVERIFY(run.ended);
        QCOMPARE(QString::fromUtf8(run.output), box->displayedText());
    }
    box->setCaretPosition(0);
}

// What a reader announces of each message box as it becomes the active window: its title, its text and
// its button, then the focus on OK. The box is kept and shown again for the next message; a reader must
// hear it as a new one each time, after an error report too (it once heard only "OK push button").
void TestAccessibilityX11::eachBoxIsAnnouncedAsANewOne()
{
    ApplicationObject application(QStringLiteral("/nowhere"), QStringLiteral("Lumenquill"));
    QtMessageBox messages(application);
    messages.setParentWindow(&m_window->form);
    m_window->form.activateWindow();
    QProcess listener;
    listener.start(python(), {QStringLiteral(LUMENQUILL_TESTS_DIR "/accessibility/listen_boxes.py"),
                              QString::number(QCoreApplication::applicationPid()), QStringLiteral("5")});
    QTRY_VERIFY_WITH_TIMEOUT(listener.canReadLine() || listener.state() == QProcess::NotRunning, 30000);
    QCOMPARE(listener.readLine().trimmed(), QByteArray("ready"));

    struct Message {
        QString prompt;
        int style;
        std::optional<QString> title;
    };
    const QList<Message> shown{{QStringLiteral("Disk full"), 48, QStringLiteral("Application Error")},
                               {QStringLiteral("Done."), 0, std::nullopt},
                               {QStringLiteral("Done."), 0, std::nullopt}};
    for (const Message& message : shown) {
        QTimer::singleShot(900, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        messages.show(message.prompt, message.style, message.title);
        QTest::qWait(200);
    }
    QTRY_VERIFY_WITH_TIMEOUT(listener.state() == QProcess::NotRunning, 30000);
    const QJsonArray heard = QJsonDocument::fromJson(listener.readAll()).array();
    QStringList announced;
    for (int i = 0; i < heard.size(); ++i) {
        const QJsonObject event = heard.at(i).toObject();
        if (event.value(QStringLiteral("event")).toString() != QLatin1String("activate") ||
            event.value(QStringLiteral("role")).toString() != QLatin1String("alert"))
            continue;
        QString focus;
        for (int j = i + 1; j < heard.size() && focus.isEmpty(); ++j) {
            const QJsonObject next = heard.at(j).toObject();
            if (next.value(QStringLiteral("event")).toString() == QLatin1String("focus"))
                focus = next.value(QStringLiteral("name")).toString();
        }
        QStringList labels;
        for (const auto& label : event.value(QStringLiteral("labels")).toArray())
            labels << label.toString();
        QStringList buttons;
        for (const auto& button : event.value(QStringLiteral("buttons")).toArray())
            buttons << button.toString();
        announced << QStringLiteral("%1: %2 [%3] focus %4")
                         .arg(event.value(QStringLiteral("name")).toString(), labels.join(QLatin1Char('|')),
                              buttons.join(QLatin1Char('|')), focus);
    }
    const QStringList expected{QStringLiteral("Application Error: Disk full [OK] focus OK"),
                               QStringLiteral("Lumenquill: Done. [OK] focus OK"),
                               QStringLiteral("Lumenquill: Done. [OK] focus OK")};
    QVERIFY2(announced == expected, qPrintable(announced.join(QStringLiteral("; ")) + QStringLiteral("\n") +
                                               QString::fromUtf8(QJsonDocument(heard).toJson())));
}

void TestAccessibilityX11::bookChosenByAKeyIsHeard()
{
    auto* books = m_window->form.findChild<QComboBox*>(QStringLiteral("cboBookTitle"));
    QVERIFY(books);
    books->addItems({QStringLiteral("Esther"), QStringLiteral("Job")});
    const auto restore = qScopeGuard([books] {
        books->setCurrentIndex(0);
        while (books->count() > 1)
            books->removeItem(books->count() - 1);
    });
    m_window->form.activateWindow();
    books->setFocus();
    QTRY_VERIFY(books->hasFocus());
    QProcess listener;
    listener.start(python(), {QStringLiteral(LUMENQUILL_TESTS_DIR "/accessibility/listen_boxes.py"),
                              QString::number(QCoreApplication::applicationPid()), QStringLiteral("4")});
    QTRY_VERIFY_WITH_TIMEOUT(listener.canReadLine() || listener.state() == QProcess::NotRunning, 30000);
    QCOMPARE(listener.readLine().trimmed(), QByteArray("ready"));
    // With the list closed, as a keyboard user goes through the books.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(books, key);
        QTest::qWait(200);
    }
    QVERIFY(!books->view()->isVisible());
    QCOMPARE(books->currentText(), QStringLiteral("Esther"));
    QTRY_VERIFY_WITH_TIMEOUT(listener.state() == QProcess::NotRunning, 30000);
    const QJsonArray heard = QJsonDocument::fromJson(listener.readAll()).array();
    QStringList focused;
    for (const auto& value : heard) {
        const QJsonObject event = value.toObject();
        if (event.value(QStringLiteral("event")).toString() == QLatin1String("focus"))
            focused << event.value(QStringLiteral("role")).toString() + QLatin1Char(' ') +
                           event.value(QStringLiteral("name")).toString();
    }
    const QStringList expected{QStringLiteral("list item Esther"), QStringLiteral("list item Job"),
                               QStringLiteral("list item Esther")};
    QVERIFY2(focused == expected, qPrintable(focused.join(QStringLiteral("; "))));
}

int main(int argc, char* argv[])
{
    auto server = std::make_unique<OwnXServer>();
    auto bus = std::make_unique<OwnSessionBus>();
    xServer = server.get();
    sessionBus = bus.get();
    if (server->display().isEmpty() || bus->address().isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", server->display().toLatin1());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toLocal8Bit());
        // The readers it starts, and the accessibility bus, use the session's runtime folder alone.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(bus->runtimeFolder()));
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        qunsetenv("AT_SPI_BUS_ADDRESS");
    }
    int code = 0;
    {
        QApplication application(argc, argv);
        TestAccessibilityX11 test;
        code = QTest::qExec(&test, argc, argv);
    }
    bus.reset();
    server.reset();
    return code;
}

#include "tst_accessibility_x11.moc"
