#include "music/engine.h"

#include <algorithm>
#include <cstdint>

namespace music::detail {

namespace {

// Reads the file front to back; any read past the end marks it broken, so a
// truncated or garbled file is refused instead of misread.
class Reader {
public:
    Reader(const QByteArray &data, qsizetype begin, qsizetype end)
        : m_data(data), m_pos(begin), m_end(end) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos >= m_end; }
    qsizetype pos() const { return m_pos; }

    quint8 byte() {
        if (m_pos >= m_end) {
            m_ok = false;
            return 0;
        }
        return static_cast<quint8>(m_data[m_pos++]);
    }
    quint8 peek() const { return m_pos < m_end ? static_cast<quint8>(m_data[m_pos]) : 0; }
    quint32 be(int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | byte();
        return v;
    }
    // Variable-length quantity: at most four bytes by the file format.
    quint32 vlq() {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) {
            const quint8 b = byte();
            v = (v << 7) | (b & 0x7f);
            if (!(b & 0x80)) return v;
        }
        m_ok = false;
        return 0;
    }
    void skip(quint32 n) {
        if (n > static_cast<quint32>(m_end - m_pos)) {
            m_ok = false;
            m_pos = m_end;
            return;
        }
        m_pos += n;
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos;
    qsizetype m_end;
    bool m_ok = true;
};

std::optional<quint64> trackLength(Reader &r) {
    quint64 ticks = 0;
    quint8 running = 0;
    while (!r.atEnd()) {
        ticks += r.vlq();
        quint8 status = r.peek();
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
            return std::nullopt;
        } else {
            running = status;
            const quint8 kind = status & 0xf0;
            r.skip(kind == 0xc0 || kind == 0xd0 ? 1 : 2);
        }
        if (!r.ok()) return std::nullopt;
    }
    return r.ok() ? std::optional(ticks) : std::nullopt;
}

} // namespace

std::optional<int> midiLength(const QByteArray &data) {
    Reader head(data, 0, data.size());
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
    for (quint32 found = 0; found < tracks;) {
        Reader chunk(data, pos, data.size());
        const quint32 id = chunk.be(4);
        const quint32 size = chunk.be(4);
        if (!chunk.ok() || size > static_cast<quint32>(data.size() - chunk.pos()))
            return std::nullopt;
        const qsizetype body = chunk.pos();
        pos = body + size;
        if (id != 0x4d54726b /* MTrk */)
            continue; // unknown chunks are skipped, as the file format asks
        ++found;
        Reader track(data, body, pos);
        const auto length = trackLength(track);
        if (!length) return std::nullopt;
        longest = std::max(longest, *length);
    }
    if (longest == 0 || longest > static_cast<quint64>(INT32_MAX)) return std::nullopt;
    return static_cast<int>(longest);
}

} // namespace music::detail
