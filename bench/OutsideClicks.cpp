// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "OutsideClicks.h"

#include "BenchClock.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <poll.h>
#include <set>

namespace {

// Times searches from outside the program, with a fresh child process for each round. The child
// and timeOutsideClicks talk in lines: "ready" with the click position, then for each click
// "query", "set" and "closed", and at the end "quit". Between "set" and "closed" a Watcher clicks
// through XTest and waits for the new window to be drawn. One Watcher serves every child, so its
// table of window places lives on from click to click, while its event queue is emptied before
// each press.
struct XFree {
    void operator()(void* p) const { std::free(p); }
};
// xcb hands out replies and events as malloc'ed memory that the caller must give to free(), so a
// plain delete would be wrong here.
template <typename T> using XReply = std::unique_ptr<T, XFree>;

// A connection to the X server that watches top-level windows being mapped and every pixel drawn.
class Watcher {
public:
    explicit Watcher(const QString& display)
    {
        // A server that has just let a client go may refuse the next for a moment.
        for (int attempt = 0; attempt < 20; ++attempt) {
            // xcb_connect returns an object even when it fails, and that object must be released
            // too. The last failed one is kept for the check after the loop and for the
            // destructor.
            if (m_connection)
                xcb_disconnect(m_connection);
            m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
            if (!xcb_connection_has_error(m_connection))
                break;
            ::poll(nullptr, 0, 100);
        }
        // The constructor reports failure through m_problem alone; a caller must find problem()
        // empty before using the other methods.
        if (xcb_connection_has_error(m_connection)) {
            m_problem = QStringLiteral("cannot connect to ") + display;
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // The extension data belongs to the connection and must not be freed.
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(m_connection, &xcb_test_id);
        if (!damage || !damage->present || !test || !test->present) {
            m_problem = QStringLiteral("the X server has no XDamage or no XTest");
            return;
        }
        // The server hands out extension event numbers when it runs, so the number to compare with
        // is the extension's base plus the offset of the event.
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The damage extension wants its version negotiated before any other request. Nothing is
        // read from the reply; it is only fetched and released.
        const XReply<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        // On the root window this mask brings the create, configure and map events of its direct
        // children, which are the top-level windows.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const xcb_damage_damage_t damageId = xcb_generate_id(m_connection);
        // Damage on the root covers the windows inside it, in screen coordinates. Raw rectangles
        // are reported for each drawing without the damage having to be subtracted first.
        xcb_damage_create(m_connection, damageId, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(m_connection);
    }
    ~Watcher()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    const QString& problem() const { return m_problem; }

    void moveTo(int x, int y)
    {
        // A detail of 0 makes the coordinates absolute on the root window.
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(x),
                            int16_t(y), 0);
        xcb_flush(m_connection);
    }

    // Drops what came so far.
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // Presses and releases the first button where the pointer is; returns when the release was sent.
    std::int64_t click()
    {
        // A map event left over from an earlier window would otherwise be taken for the box of
        // this click.
        drain();
        // The 1 is the button number. The coordinates mean nothing for a button event, so moveTo
        // must have placed the pointer before.
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_connection);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_connection);
        return monotonicNanoseconds();
    }

    // Waits for a top-level window to be mapped and then drawn into with more than one colour; when
    // that damage came. 0 after `timeoutMs` without it.
    std::int64_t boxPainted(int timeoutMs)
    {
        // Widened before multiplying: 30000 ms is 30,000,000,000 ns, too much for a 32-bit int.
        const std::int64_t until = monotonicNanoseconds() + std::int64_t(timeoutMs) * 1000000;
        xcb_window_t box = XCB_NONE;
        xcb_rectangle_t area{};
        while (monotonicNanoseconds() < until) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event) {
                // Sleeps only once the queue is empty, until the server sends something or 5 ms
                // pass, so that the deadline is still looked at when nothing comes.
                pollfd wait{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                ::poll(&wait, 1, 5);
                continue;
            }
            // Taken before drawn() asks the server for the image, so that this round trip is not
            // counted for the event that ends the wait.
            const std::int64_t at = monotonicNanoseconds();
            // The top bit marks events sent by other clients; without the mask such an event would
            // match no type.
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                m_placed[created->window] = {created->x, created->y, created->width, created->height};
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* moved = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                m_placed[moved->window] = {moved->x, moved->y, moved->width, moved->height};
            } else if (type == XCB_MAP_NOTIFY && box == XCB_NONE) {
                // Where it is from the events themselves: by the time a question was answered, the box
                // may be gone again.
                box = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                area = m_placed[box];
            } else if (type == m_damageEvent && box != XCB_NONE) {
                const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                // The two rectangles must share pixels; touching edges are not enough. For a box
                // at x 100 with width 200, damage starting at x 300 is outside, and so is damage
                // at x 90 with width 10.
                const bool inside =
                    damage->area.x < area.x + area.width && damage->area.x + damage->area.width > area.x &&
                    damage->area.y < area.y + area.height && damage->area.y + damage->area.height > area.y;
                // The cheap overlap test comes first because drawn() waits for the server. When
                // only the background is there, the loop goes on to the next damage.
                if (inside && drawn(area)) {
                    std::free(event);
                    return at;
                }
            }
            std::free(event);
        }
        return 0;
    }

private:
    // More than two colours where the box is on the screen: its text is drawn, not only a background.
    bool drawn(const xcb_rectangle_t& area)
    {
        // Read from the root, so this is what the screen shows at that place. A request that fails
        // gives no reply and counts as not drawn yet.
        XReply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, area.x, area.y,
                                              area.width, area.height, ~0u),
                                nullptr));
        if (!image)
            return false;
        const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
        // Takes four bytes for each pixel, so the screen must use 32 bits per pixel.
        const int count = xcb_get_image_data_length(image.get()) / 4;
        std::set<uint32_t> colours;
        // Every seventh pixel is enough to find text, and the third colour ends the loop. A box of
        // 400 by 150 has 60000 pixels, of which at most 8572 are looked at. The mask drops the
        // byte that holds no colour.
        for (int i = 0; i < count && colours.size() < 3; i += 7)
            colours.insert(pixels[i] & 0xffffff);
        return colours.size() >= 3;
    }

    // Every top-level window's place, as its creation and its configure events give it.
    std::map<xcb_window_t, xcb_rectangle_t> m_placed;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    QString m_problem;
};

// The next line of the child's that starts with one of `expected` (the bus and the registry started for
// its session write theirs to the same output).
bool readLine(QProcess& child, QByteArray* line, int timeoutMs, std::initializer_list<const char*> expected)
{
    const std::int64_t until = monotonicNanoseconds() + std::int64_t(timeoutMs) * 1000000;
    for (;;) {
        // Complete lines already received are used up before the deadline or the child's end is
        // looked at, so the last words of a child that has exited are still read.
        while (!child.canReadLine()) {
            if (monotonicNanoseconds() > until || child.state() == QProcess::NotRunning)
                return false;
            child.waitForReadyRead(50);
        }
        *line = child.readLine().trimmed();
        // A line with another start is dropped and the wait goes on under the same deadline. After
        // a failure `line` holds the last line dropped, if there was one.
        for (const char* start : expected) {
            if (line->startsWith(start))
                return true;
        }
    }
}

} // namespace

// The first failure ends the whole run: `problem` is set, the figures gathered so far stay in the
// result, and the destructor of QProcess kills the child.
OutsideRun timeOutsideClicks(const QString& benchExecutable, const QStringList& wrapper,
                             const QStringList& environment, const QString& display, const QString& folder,
                             const std::vector<OutsideQuery>& queries, int processes, int clicks,
                             const std::function<long long(const OutsideQuery&)>& yardstick)
{
    OutsideRun run;
    // Both lists get a place for each query, but only the very first click of a process goes into
    // `first`, under query 0. With 3 queries, 5 processes and 4 clicks, first[0] gets 5 figures,
    // later[0] 15, and later[1] and later[2] 20 each.
    run.first.resize(queries.size());
    run.later.resize(queries.size());
    Watcher watcher(display);
    if (!watcher.problem().isEmpty()) {
        run.problem = watcher.problem();
        return run;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Split at the first equals sign only, so "A=b=c" sets A to "b=c". DISPLAY is set afterwards
    // and wins over a setting of the same name.
    for (const QString& setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    env.insert(QStringLiteral("DISPLAY"), display);
    for (int process = 0; process < processes; ++process) {
        QProcess child;
        child.setProcessEnvironment(env);
        // Errors go straight to the bench's own error output, which leaves standard output for the
        // lines of the exchange.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // LUMENQUILL_BENCH_CLICK_WRAPPER puts a tool before the child itself (strace, perf record).
        QStringList arguments = wrapper;
        arguments << QProcess::splitCommand(qEnvironmentVariable("LUMENQUILL_BENCH_CLICK_WRAPPER"));
        arguments << benchExecutable << QStringLiteral("--click-child") << folder;
        // Whatever stands first is the program to start: the wrapper, else the tool from the
        // environment, else the bench itself.
        const QString program = arguments.takeFirst();
        child.start(program, arguments);
        QByteArray line;
        if (!readLine(child, &line, 60000, {"ready "})) {
            run.problem = QStringLiteral("the window did not start: ") + QString::fromUtf8(line);
            return run;
        }
        // For "ready 412 305" the pointer goes to x 412, y 305 on the root window and stays there
        // for all clicks of this process.
        const QList<QByteArray> at = line.split(' ');
        watcher.moveTo(at.value(1).toInt(), at.value(2).toInt());
        for (std::size_t q = 0; q < queries.size(); ++q) {
            for (int click = 0; click < clicks; ++click) {
                child.write("query " + queries[q].text.toUtf8() + "\n");
                if (!readLine(child, &line, 10000, {"set"})) {
                    run.problem = QStringLiteral("the window did not take the query");
                    return run;
                }
                OutsideClick figure;
                // Run after the child has taken the query and before the click, so the yardstick's
                // own time is not part of the measured span.
                figure.yardstickMs = double(yardstick(queries[q])) / 1e6;
                const std::int64_t releasedAt = watcher.click();
                const std::int64_t paintedAt = watcher.boxPainted(30000);
                if (paintedAt == 0) {
                    run.problem = QStringLiteral("no \"Done.\" box painted");
                    return run;
                }
                figure.clickToBoxMs = double(paintedAt - releasedAt) / 1e6;
                // The next query is sent only after the box is gone, which keeps one click's
                // window out of the next one's measurement.
                if (!readLine(child, &line, 60000, {"closed "})) {
                    run.problem = QStringLiteral("the box did not close");
                    return run;
                }
                // "closed 12.5 84000" gives a longest block of 12.5 ms and a peak of 84000
                // kilobytes.
                const QList<QByteArray> closed = line.split(' ');
                figure.longestBlockMs = closed.value(1).toDouble();
                figure.peakKilobytes = closed.value(2).toLong();
                (q == 0 && click == 0 ? run.first[q] : run.later[q]).push_back(figure);
            }
        }
        child.write("quit\n");
        child.closeWriteChannel();
        // The child gets 30 seconds to leave by itself before it is killed. The second wait
        // collects a killed child and returns at once for one that has already ended.
        if (!child.waitForFinished(30000))
            child.kill();
        child.waitForFinished(5000);
    }
    return run;
}

// The member pointer picks the figure, which must be one of the double fields. Milliseconds become
// whole nanoseconds for medianMilliseconds: 12.5 becomes 12500000.
double medianOf(const std::vector<OutsideClick>& clicks, double OutsideClick::*figure)
{
    std::vector<std::int64_t> values;
    values.reserve(clicks.size());
    for (const OutsideClick& click : clicks)
        values.push_back(std::int64_t(click.*figure * 1e6));
    return medianMilliseconds(values);
}

// Ratios borrow the same median by being scaled like milliseconds: 150 ms against a yardstick of
// 60 ms is 2.5, stored as 2500000 and returned as 2.5. Each click needs a yardstick above zero.
double medianRatio(const std::vector<OutsideClick>& clicks)
{
    std::vector<std::int64_t> values;
    values.reserve(clicks.size());
    for (const OutsideClick& click : clicks)
        values.push_back(std::int64_t(click.clickToBoxMs / click.yardstickMs * 1e6));
    return medianMilliseconds(values);
}
