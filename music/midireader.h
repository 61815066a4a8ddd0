#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace music::detail {

// Reads a Standard MIDI File front to back; any read past the end marks it
// broken, so a truncated or garbled file is refused instead of misread.
class MidiReader {
public:
    MidiReader(const QByteArray &data, qsizetype begin, qsizetype end)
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

} // namespace music::detail
