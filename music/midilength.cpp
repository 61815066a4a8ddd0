/*
 * Measures a Standard MIDI File in ticks. midiLength checks the header and walks the chunks, and
 * hands each track's bytes to trackLength. trackLength sums delta times event by event until the
 * end-of-track event or the chunk's end. Any malformed byte makes the whole answer nothing.
 */
#include "music/engine.h"
#include "music/midireader.h"

#include <algorithm>
#include <cstdint>

namespace music::detail {

namespace {

std::optional<quint64> trackLength(MidiReader &r) {
    quint64 ticks = 0;
    quint8 running = 0;
    while (!r.atEnd()) {
        // Deltas accumulate, so the length is the tick of the last event read, the end-of-track
        // event included.
        ticks += r.vlq();
        quint8 status = r.peek();
        // Without its top bit set the byte is data under the previous channel status. For example,
        // 0x3c after a 0x90 event is read as another 0x90.
        if (status & 0x80)
            r.byte();
        else if (running)
            status = running; // running status: the data byte is still unread
        else
            return std::nullopt;

        if (status == 0xff) {
            const quint8 type = r.byte();
            r.skip(r.vlq());
            if (type == 0x2f) break;
        } else if (status == 0xf0 || status == 0xf7) {
            r.skip(r.vlq());
        } else if (status >= 0xf0) {
            // The other system bytes, 0xf1 to 0xfe, have no length rule here, so the track is
            // refused.
            return std::nullopt;
        } else {
            running = status;
            const quint8 kind = status & 0xf0;
            // Program change (0xc0) and channel pressure (0xd0) carry one data byte; the other
            // channel messages carry two.
            r.skip(kind == 0xc0 || kind == 0xd0 ? 1 : 2);
        }
        if (!r.ok()) return std::nullopt;
    }
    return r.ok() ? std::optional(ticks) : std::nullopt;
}

} // namespace

std::optional<int> midiLength(const QByteArray &data) {
    MidiReader head(data, 0, data.size());
    if (head.be(4) != 0x4d546864 /* MThd */) return std::nullopt;
    const quint32 headerSize = head.be(4);
    head.be(2); // format
    const quint32 tracks = head.be(2);
    const quint32 division = head.be(2);
    // Time-code divisions count frames, not beats; none of our tunes use them.
    if (!head.ok() || headerSize < 6 || tracks == 0 || (division & 0x8000) || division == 0)
        return std::nullopt;
    head.skip(headerSize - 6);

    quint64 longest = 0;
    qsizetype pos = head.pos();
    // Only MTrk chunks count toward `tracks`. Running out of data first fails the chunk read
    // below.
    for (quint32 found = 0; found < tracks;) {
        MidiReader chunk(data, pos, data.size());
        const quint32 id = chunk.be(4);
        const quint32 size = chunk.be(4);
        if (!chunk.ok() || size > static_cast<quint32>(data.size() - chunk.pos()))
            return std::nullopt;
        const qsizetype body = chunk.pos();
        // Set before the `continue`, so an unknown chunk is stepped over too.
        pos = body + size;
        if (id != 0x4d54726b /* MTrk */)
            continue; // unknown chunks are skipped, as the file format asks
        ++found;
        MidiReader track(data, body, pos);
        const auto length = trackLength(track);
        if (!length) return std::nullopt;
        longest = std::max(longest, *length);
    }
    // A file of zero ticks, or one longer than an int holds, has no length.
    if (longest == 0 || longest > static_cast<quint64>(INT32_MAX)) return std::nullopt;
    return static_cast<int>(longest);
}

} // namespace music::detail
