/*
 * Checks the game's tunes against one offline engine shared by every test: each tune is opened
 * through a Player and rendered until the player notifies, and its rendered length, peak and
 * loudness are measured. Looping tunes are also checked for sound on both sides of their loop
 * point. A last test feeds detail::midiLength well-formed and broken MIDI bytes. initTestCase must
 * pass first, since every later test needs the loaded SoundFont, and init runs before each test.
 */
#include "sound.h"

#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using music::Player;

class TunesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Fails the whole case when no SoundFont loads, since every test below renders through
        // m_engine.
        QVERIFY2(music::testing::waitUntilReady(m_engine),
                 "no SoundFont: install timgm6mb-soundfont");
        // The levels below are those of the SoundFont the game would choose.
        qInfo("SoundFont: %s", qPrintable(m_engine.soundFont()));
    }

    // Rendering 1.5 seconds lets whatever the last test left sounding ring out before the next
    // test starts listening.
    void init() { music::testing::renderSeconds(m_engine, 1.5); }

    void everyTuneParsesAndSoundsFromStartToEnd_data() {
        QTest::addColumn<QString>("tune");
        QTest::addColumn<bool>("loops");
        // Both bounds are in seconds of rendered audio; longest also sets the render limit below.
        QTest::addColumn<double>("shortest");
        QTest::addColumn<double>("longest");
        QTest::newRow("title") << "corvello20.mid" << true << 30.0 << 60.0;
        QTest::newRow("turn") << "corvello18.mid" << true << 8.0 << 40.0;
        QTest::newRow("right answer") << "corvello10.mid" << false << 2.0 << 4.0;
        QTest::newRow("wrong answer") << "entreating.mid" << false << 2.0 << 3.0;
    }
    void everyTuneParsesAndSoundsFromStartToEnd() {
        QFETCH(QString, tune);
        QFETCH(bool, loops);
        QFETCH(double, shortest);
        QFETCH(double, longest);

        Player player(tune, players);
        QSignalSpy notified(&player, &Player::notify);
        player.open();
        QVERIFY(player.length() > 0);
        player.play();
        std::vector<float> heard;
        // Renders until the player has notified at least once, with longest + 2 seconds passed as
        // the limit.
        QVERIFY(sound::renderUntil(
            m_engine, heard, [&] { return notified.count() > 0; }, longest + 2));

        // Rendered time, not wall-clock time: the tune's own length.
        const double seconds = double(heard.size()) / m_engine.sampleRate();
        QVERIFY2(seconds >= shortest && seconds <= longest, qPrintable(QString::number(seconds)));

        // Compares by magnitude, so the peak is found whether the loudest sample is negative or
        // positive.
        const auto peak = std::max_element(
            heard.begin(), heard.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
        QVERIFY2(std::abs(*peak) < 1.0f, "the tune clips");
        QVERIFY(sound::rms(heard) > 5 * sound::audible);

        // A looping tune sounds up to its very last moment, and from its
        // first; a one-shot tune may ring out.
        if (loops) {
            // w is 50 ms of samples: head measures the first window, tail the last.
            const std::size_t w = sound::samples(m_engine, 0.05);
            const double head = sound::rms(heard, 0, w);
            const double tail = sound::rms(heard, heard.size() - w, heard.size());
            QVERIFY2(head > sound::audible, qPrintable(QString::number(head)));
            QVERIFY2(tail > sound::audible, qPrintable(QString::number(tail)));
        }
    }

    void loopingTunesGoRoundWithoutAGap_data() {
        QTest::addColumn<QString>("tune");
        QTest::newRow("title") << "corvello20.mid";
        QTest::newRow("turn") << "corvello18.mid";
    }
    void loopingTunesGoRoundWithoutAGap() {
        QFETCH(QString, tune);
        Player player(tune, players);
        std::vector<float> heard;
        // heard holds everything up to the first loop, with 70 seconds as the limit, so loopAt
        // marks the loop point and the 0.5 seconds appended after it follow on.
        QVERIFY(sound::playToFirstLoop(m_engine, player, heard, 70.0));
        const std::size_t loopAt = heard.size();
        const auto after = music::testing::renderSeconds(m_engine, 0.5);
        heard.insert(heard.end(), after.begin(), after.end());

        const std::size_t w = sound::samples(m_engine, 0.05);
        // Starts 5 * w samples (250 ms) before the loop point; each loudness value returned must
        // be audible, so a silent gap across the loop fails.
        for (const double loudness : sound::envelope(m_engine, heard, loopAt - 5 * w, 10))
            QVERIFY2(loudness > sound::audible, qPrintable(QString::number(loudness)));
        // Half a second after the loop the position must have gone back near the start, below a
        // quarter of the length.
        QVERIFY(player.position() < player.length() / 4);
    }

    void malformedMidiDataIsRefused_data() {
        // A single track: C4 on at 0 and off at 480, with running status.
        const QByteArray track = QByteArray::fromHex("00903c40"
                                                     "83603c00"
                                                     "00ff2f00");
        const QByteArray header = QByteArray::fromHex("4d546864000000060000000101e0");
        const QByteArray good = header + QByteArray::fromHex("4d54726b0000000c") + track;

        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("length");
        // With value_or(0), refused data compares as 0; only accepted data yields its length of
        // 480, the note-off tick of the track.
        QTest::newRow("well formed") << good << 480;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("not a MIDI file") << QByteArray("RIFF....WAVEfmt ") << 0;
        QTest::newRow("header cut short") << good.left(10) << 0;
        QTest::newRow("track cut short") << good.left(good.size() - 5) << 0;
        // The track's declared length runs past the bytes that follow it.
        QTest::newRow("track longer than the file")
            << header + QByteArray::fromHex("4d54726b000000ff") + track << 0;
        QTest::newRow("data byte before any status")
            << header + QByteArray::fromHex("4d54726b00000008") +
                   QByteArray::fromHex("003c4000ff2f0000")
            << 0;
        QTest::newRow("no tracks") << QByteArray::fromHex("4d546864000000060000000001e0") << 0;
        QTest::newRow("time-code division") << QByteArray::fromHex("4d5468640000000600000001e728") +
                                                   QByteArray::fromHex("4d54726b0000000c") + track
                                            << 0;
        // An unknown chunk is passed over, and the track after it still gives 480.
        QTest::newRow("unknown chunk before the track")
            << header + QByteArray::fromHex("5858585800000002abcd") +
                   QByteArray::fromHex("4d54726b0000000c") + track
            << 480;
    }
    void malformedMidiDataIsRefused() {
        QFETCH(QByteArray, data);
        QFETCH(int, length);
        QCOMPARE(music::detail::midiLength(data).value_or(0), length);
    }

private:
    // Declared before players, so it is built first and destroyed last.
    music::Engine m_engine{music::Engine::Options().withOutput(music::Engine::Output::Offline)};
    music::Players players{&m_engine};
};

QTEST_GUILESS_MAIN(TunesTest)
#include "test_tunes.moc"
