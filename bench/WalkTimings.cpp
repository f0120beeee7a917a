// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "WalkTimings.h"

#include "BenchClock.h"

#include "platform/widgets/QtServices.h"
#include "search/SearchForm.h"
#include "search/SearchProcedures.h"
#include "store/ConnectionText.h"
#include "store/LikePattern.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Times the real search listing against a bare scan of the same verses. timeWalk first runs
// startSearching on a form that has no window, whose setResults stamps the clock when the results
// are handed over. It then reads the verses once through that form's store into one flat buffer,
// and matches and formats them anew in each run. Both halves also give a line count, so the two
// results can be compared.
class SilentMessages : public MessageBoxService {
public:
    void show(const QString&, int, const std::optional<QString>&) override {}
};

// The window as the search sees it, with the real event pump; notes when Text1 is given the text.
class WalkForm : public SearchForm {
public:
    explicit WalkForm(const QString& folder) { m_store.Open(ConnectionText::forFolder(folder)); }

    QString text;
    std::int64_t assignedAt = 0;
    int lines = 0;

    MessageBoxService& messages() override { return m_messages; }
    // Keeps a walk from being cut short, which would leave an incomplete sample.
    bool programEnded() const override { return false; }
    QString searchText() const override { return text; }
    void setSearchText(const QString&) override {}
    void focusSearchText() override {}
    bool entireBibleSelected() const override { return true; }
    bool withinBookSelected() const override { return false; }
    QString bookSelectorText() const override { return {}; }
    void setResultsText(const QString&) override {}
    void setResults(ResultsText results) override
    {
        // The clock is read before the lines are counted, so the counting stays out of the time.
        assignedAt = monotonicNanoseconds();
        lines = results.lineCount() - 1;
    }
    void setMousePointer(int) override {}
    ScriptureStore& store() override { return m_store; }
    EventPump& events() override { return m_events; }
    std::unique_ptr<RecordSet> newRecordSet() override { return std::make_unique<RecordSet>(); }

private:
    SilentMessages m_messages;
    QtEventPump m_events;
    ScriptureStore m_store;
};

// Holds offsets into FlatVerses::bytes, not pointers, because the string may reallocate while
// readFlat is still appending. Being 32 bits wide, they require the buffer to stay below 4 GiB.
struct FlatVerse {
    std::uint32_t titleAt, titleLength, textAt, textLength;
    std::int16_t chapter, verse;
};

struct FlatVerses {
    std::string bytes;
    std::vector<FlatVerse> verses;
};

FlatVerses readFlat(ScriptureStore& store)
{
    FlatVerses flat;
    RecordSet result;
    // The lone % matches text of any length, so the verses arrive unfiltered, in the order the
    // statement gives them.
    result.Open(Statement::versesMatching(QStringLiteral("%")), store, 3, 1);
    while (!result.Eof()) {
        const QByteArray title = result.Fields("BookTitle").Value().utf8();
        const QByteArray text = result.Fields("TextData").Value().utf8();
        FlatVerse v{std::uint32_t(flat.bytes.size()),
                    std::uint32_t(title.size()),
                    0,
                    std::uint32_t(text.size()),
                    result.Fields("Chapter").Value().toInt16(),
                    result.Fields("Verse").Value().toInt16()};
        flat.bytes.append(title.constData(), std::size_t(title.size()));
        // The text's place is known only once the title is in. Starting from an empty buffer, a
        // 7-byte title gives titleAt 0 and textAt 7.
        v.textAt = std::uint32_t(flat.bytes.size());
        flat.bytes.append(text.constData(), std::size_t(text.size()));
        flat.verses.push_back(v);
        result.MoveNext();
    }
    return flat;
}

// Returns the position after the copied bytes so that calls can be chained; the caller must
// already have made the room.
char* put(char* out, const char* bytes, std::size_t length)
{
    std::memcpy(out, bytes, length);
    return out + length;
}

// Appends one "title chapter:verse text" line to `out` for each matching verse and returns how
// many there were.
int scanFlat(const FlatVerses& flat, const LikePattern& pattern, QByteArray& out)
{
    int lines = 0;
    for (const FlatVerse& v : flat.verses) {
        const char* text = flat.bytes.data() + v.textAt;
        if (!pattern.matches(std::string_view(text, v.textLength)))
            continue;
        const qsizetype at = out.size();
        // Makes room for the longest line first: two spaces, the colon and CR LF take 5 bytes, and
        // two numbers of up to five digits take 10, which fits in the 16.
        out.resize(at + qsizetype(v.titleLength + v.textLength + 16));
        char* o = out.data() + at;
        o = put(o, flat.bytes.data() + v.titleAt, v.titleLength);
        *o++ = ' ';
        o = std::to_chars(o, o + 6, v.chapter).ptr;
        *o++ = ':';
        o = std::to_chars(o, o + 6, v.verse).ptr;
        *o++ = ' ';
        o = put(o, text, v.textLength);
        *o++ = '\r';
        *o++ = '\n';
        // Cuts off the unused room. For a 7-byte title, 1:1 and a 10-byte text, 33 bytes were
        // added and 24 written, so 9 go.
        out.resize(o - out.data());
        ++lines;
    }
    return lines;
}

} // namespace

WalkTiming timeWalk(const QString& folder, const QString& text, int runs)
{
    WalkTiming timing;
    WalkForm form(folder);
    form.text = text;
    std::vector<std::int64_t> walks;
    for (int run = 0; run < runs; ++run) {
        const std::int64_t startedAt = monotonicNanoseconds();
        SearchProcedures::startSearching(form);
        // Ends at the moment setResults was called, so whatever the search does after handing over
        // its results is not counted.
        walks.push_back(form.assignedAt - startedAt);
    }
    timing.walkMs = medianMilliseconds(walks);
    timing.walkLines = form.lines;

    // Read once, outside the timed loop, so the limit covers matching and formatting but not the
    // store.
    const FlatVerses flat = readFlat(form.store());
    // A text of "light" becomes "%light%", which finds it anywhere in a verse.
    const QByteArray pattern = (QLatin1Char('%') + text + QLatin1Char('%')).toUtf8();
    std::vector<std::int64_t> scans;
    for (int run = 0; run < runs; ++run) {
        QByteArray out;
        const std::int64_t startedAt = monotonicNanoseconds();
        // Each run starts with a new buffer and pays for its 8 MiB inside the timing, as it does
        // for building the pattern; output up to that size then needs no reallocation.
        out.reserve(qsizetype(8) << 20);
        const LikePattern like(std::string_view(pattern.constData(), std::size_t(pattern.size())));
        timing.limitLines = scanFlat(flat, like, out);
        scans.push_back(monotonicNanoseconds() - startedAt);
    }
    timing.limitMs = medianMilliseconds(scans);
    return timing;
}
