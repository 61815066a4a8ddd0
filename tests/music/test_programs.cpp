#include "music/midireader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The synthesizer loads an instrument's samples only when a tune chooses it,
// and chooses none for a channel up front: a note on a channel whose
// instrument was never chosen sounds wrong or not at all. So every tune must
// send a program change on each channel it plays before that channel's first
// note. The drums' channel 10 too: with nothing chosen up front it has no
// drum kit either, and its notes are silent. This test reads the tunes' MIDI
// events in the order the synthesizer's file player sends them and checks it.

static void initTunes() { Q_INIT_RESOURCE(music_tunes); }

namespace {

using music::detail::MidiReader;

// One channel message of a Standard MIDI File.
struct ChannelEvent {
    int track; // from 1, in the file's order
    quint64 tick;
    quint8 status; // the channel in the low four bits
    quint8 data1;
    quint8 data2; // 0 for the messages with one data byte
};

constexpr quint8 kNoteOn = 0x90;
constexpr quint8 kProgramChange = 0xc0;

bool readTrack(MidiReader in, int track, std::vector<ChannelEvent> &events) {
    quint64 tick = 0;
    quint8 running = 0;
    while (in.ok() && !in.atEnd()) {
        tick += in.vlq();
        quint8 status = running; // a data byte first: running status
        if (in.peek() & 0x80) status = in.byte();
        if (!in.ok() || !status) return false;

        if (status == 0xff || status == 0xf0 || status == 0xf7) {
            // The file format ends running status at a meta or system
            // exclusive event, while the synthesizer would read a data byte
            // after one as part of another such event: a file that leans on
            // either reading is refused.
            running = 0;
            const quint8 type = status == 0xff ? in.byte() : 0;
            in.skip(in.vlq());
            if (status == 0xff && type == 0x2f) break; // end of track
        } else if (status >= 0xf0) {
            return false; // no other system message belongs in a file
        } else {
            running = status;
            const quint8 kind = status & 0xf0;
            const quint8 data1 = in.byte();
            const quint8 data2 = kind == kProgramChange || kind == 0xd0 ? 0 : in.byte();
            if ((data1 | data2) & 0x80) return false;
            events.push_back({track, tick, status, data1, data2});
        }
    }
    return in.ok();
}

// Every channel message of a Standard MIDI File, track after track, each in
// its track's order; nothing for a file that is not read the same way by
// everyone.
std::optional<std::vector<ChannelEvent>> readChannelEvents(const QByteArray &file) {
    MidiReader in(file, 0, file.size());
    if (in.be(4) != 0x4d546864 /* MThd */) return std::nullopt;
    const quint32 headerSize = in.be(4);
    in.be(2); // the format
    const quint32 tracks = in.be(2);
    const quint32 division = in.be(2);
    in.skip(headerSize - 6);
    if (!in.ok() || headerSize < 6 || tracks == 0 || division == 0 || (division & 0x8000))
        return std::nullopt;

    std::vector<ChannelEvent> events;
    for (quint32 track = 1; track <= tracks;) {
        const quint32 id = in.be(4);
        const quint32 size = in.be(4);
        const qsizetype body = in.pos();
        in.skip(size);
        if (!in.ok()) return std::nullopt;
        if (id != 0x4d54726b /* MTrk */) continue; // other chunks are skipped
        const MidiReader chunk(file, body, body + size);
        if (!readTrack(chunk, static_cast<int>(track++), events)) return std::nullopt;
    }
    return events;
}

// The tracks and channels whose first note reaches the synthesizer before a
// program change on its channel, as "track T, channel C" (channels counted
// from 1, as musicians count them).
//
// At every block of sound it renders, the synthesizer's file player sends
// each track's events up to the current tick, one track after the other. A
// program change therefore arrives before a note on its channel when it comes
// earlier in the note's own track, or in an earlier track at a tick no later
// than the note's. One in a later track arrives after the note whenever both
// fall within one block, whatever their ticks, and nothing promises a block
// boundary between them: it does not count.
QStringList notesBeforeTheirInstrument(const std::vector<ChannelEvent> &events) {
    QStringList found;
    std::set<std::pair<int, int>> judged; // (track, channel) whose first note was seen
    for (const ChannelEvent &note : events) {
        const int channel = note.status & 0x0f;
        // A note-on with velocity 0 is a note-off.
        if ((note.status & 0xf0) != kNoteOn || note.data2 == 0) continue;
        if (!judged.insert({note.track, channel}).second) continue;
        const bool chosen = std::any_of(events.begin(), events.end(), [&](const ChannelEvent &e) {
            if (e.status != (kProgramChange | channel)) return false;
            if (e.track == note.track) return &e < &note;
            return e.track < note.track && e.tick <= note.tick;
        });
        if (!chosen)
            found << QStringLiteral("track %1, channel %2").arg(note.track).arg(channel + 1);
    }
    return found;
}

QByteArray bigEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
    return out;
}

// A format 1 file of the given tracks, each a string of events in
// hexadecimal (delta time, then the event; blanks are for the reader), each
// closed by an end of track.
QByteArray midiFile(const QStringList &tracks) {
    QByteArray file = "MThd" + bigEndian(6, 4) + bigEndian(1, 2) +
                      bigEndian(static_cast<quint32>(tracks.size()), 2) + bigEndian(480, 2);
    for (const QString &track : tracks) {
        const QByteArray body =
            QByteArray::fromHex(track.toLatin1()) + QByteArray::fromHex("00ff2f00");
        file += "MTrk" + bigEndian(static_cast<quint32>(body.size()), 4) + body;
    }
    return file;
}

} // namespace

class ProgramsTest : public QObject {
    Q_OBJECT

private slots:
    void theCheckerFollowsTheSynthesizer_data() {
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<QStringList>("unprepared");
        const QStringList none;
        const QStringList first{QStringLiteral("track 1, channel 1")};

        QTest::newRow("program, then its note") << QStringList{"00c005 00903c40"} << none;
        QTest::newRow("a note before its program") << QStringList{"00903c40 00c005"} << first;
        QTest::newRow("a program on another channel only")
            << QStringList{"00c105 00903c40"} << first;
        // The second note-on has no status byte of its own.
        QTest::newRow("running status hides a note-on")
            << QStringList{"00903c00 003e40 00c005"} << first;
        QTest::newRow("a note-on with velocity 0 is a note-off")
            << QStringList{"00903c00 00803c40 00c005 00903c40"} << none;
        QTest::newRow("the drums need a program too")
            << QStringList{"00993c40"} << QStringList{QStringLiteral("track 1, channel 10")};
        QTest::newRow("the drums after theirs") << QStringList{"00c900 00993c40"} << none;
        QTest::newRow("every kind of message before the program")
            << QStringList{"00a03c10 00b00764 000a40 00d010 00e00040 00c005 0006 00903c40"} << none;
        QTest::newRow("meta and system exclusive events between")
            << QStringList{"00ff510307a120 00f0037e7ff7 00c005 00903c40"} << none;
        QTest::newRow("one channel of two prepared")
            << QStringList{"00c005 00903c40", "00913c40"}
            << QStringList{QStringLiteral("track 2, channel 2")};
        QTest::newRow("a program in an earlier track at the same tick")
            << QStringList{"00c005", "00903c40"} << none;
        QTest::newRow("a program in an earlier track a tick later")
            << QStringList{"01c005", "00903c40"}
            << QStringList{QStringLiteral("track 2, channel 1")};
        QTest::newRow("a program in a later track at the same tick")
            << QStringList{"00903c40", "00c005"} << first;
        QTest::newRow("a program in a later track ten ticks earlier")
            << QStringList{"0a903c40", "00c005"} << first;
        // 81 00 is 128 ticks; 7f is 127.
        QTest::newRow("long delta times, the note a tick early")
            << QStringList{"8100c005", "7f903c40"}
            << QStringList{QStringLiteral("track 2, channel 1")};
        QTest::newRow("long delta times, the note on the program's tick")
            << QStringList{"8100c005", "7f903c00 01903c40"} << none;
        // Track 2's note comes after all of track 1's events at its tick.
        QTest::newRow("a channel judged in each track")
            << QStringList{"00903c40 00c005", "00903e40"} << first;
    }
    void theCheckerFollowsTheSynthesizer() {
        QFETCH(QStringList, tracks);
        QFETCH(QStringList, unprepared);
        const auto events = readChannelEvents(midiFile(tracks));
        QVERIFY(events);
        QCOMPARE(notesBeforeTheirInstrument(*events), unprepared);
    }

    void filesReadDifferentlyAreRefused_data() {
        QTest::addColumn<QByteArray>("file");
        const QByteArray good = midiFile({"00c005 00903c40"});
        QTest::newRow("cut short") << good.chopped(3);
        QTest::newRow("data before any status") << midiFile({"003c40"});
        QTest::newRow("running status after a meta event")
            << midiFile({"00903c40 00ff0100 003e40"});
        QTest::newRow("running status after a system exclusive event")
            << midiFile({"00903c40 00f001f7 003e40"});
        QTest::newRow("a status byte for a data byte") << midiFile({"00903c90"});
        QTest::newRow("a real-time message") << midiFile({"00f8 00903c40"});
        QByteArray missing = good;
        missing[11] = 2; // two tracks announced, one there
        QTest::newRow("a track missing") << missing;
        QTest::newRow("not a MIDI file") << QByteArray("RIFF\0\0\0\0sfbk", 12);
    }
    void filesReadDifferentlyAreRefused() {
        QFETCH(QByteArray, file);
        QVERIFY(!readChannelEvents(file));
    }

    // The very resources the players load.
    void everyTuneChoosesItsInstrumentsBeforeItsNotes_data() {
        initTunes();
        QTest::addColumn<QString>("path");
        const QDir tunes(QStringLiteral(":/midi"));
        const QStringList names = tunes.entryList(QDir::Files, QDir::Name);
        QVERIFY(!names.isEmpty());
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << tunes.filePath(name);
    }
    void everyTuneChoosesItsInstrumentsBeforeItsNotes() {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto events = readChannelEvents(file.readAll());
        QVERIFY(events);
        QVERIFY(std::any_of(events->begin(), events->end(), [](const ChannelEvent &e) {
            return (e.status & 0xf0) == kNoteOn && e.data2 > 0;
        }));
        QCOMPARE(notesBeforeTheirInstrument(*events), QStringList());
    }
};

QTEST_GUILESS_MAIN(ProgramsTest)
#include "test_programs.moc"
