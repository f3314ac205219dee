/*
 * Feeds the WAVE parser hand-made byte strings, gives the player good, broken, blocking and
 * missing files, and checks that the sounds shipped with the program can be read and differ from
 * each other. The builders nest: fmt makes the body of a format chunk, chunk frames a body and
 * wave wraps the chunks, so a case can spoil one field or the chunk order alone.
 */
#include "platform/qt/qt_wave.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <set>

#include "platform/text/file_io.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/fifo.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

using testing::le;

// The size field counts the body without its padding: "abc" is stored with size 3 but takes 8 + 4
// bytes, so a parser must skip the extra zero byte to find the next chunk.
std::string chunk(const std::string& id, const std::string& body) {
    std::string s = id;
    le(s, static_cast<std::uint32_t>(body.size()), 4);
    return s + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
}

// Byte rate and frame size follow from the other arguments: 2 channels of 16 bits at 22050 Hz give
// 88200 bytes a second and 4 bytes a frame.
std::string fmt(int format, int channels, int rate, int bits) {
    std::string s;
    le(s, static_cast<std::uint32_t>(format), 2);
    le(s, static_cast<std::uint32_t>(channels), 2);
    le(s, static_cast<std::uint32_t>(rate), 4);
    le(s, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    le(s, static_cast<std::uint32_t>(channels * bits / 8), 2);
    le(s, static_cast<std::uint32_t>(bits), 2);
    return s;
}

std::string wave(const std::string& chunks) {
    std::string s = "RIFF";
    le(s, static_cast<std::uint32_t>(4 + chunks.size()), 4);
    return s + "WAVE" + chunks;
}

TEST(ParseWave, TakesPcmAndFloatSamplesAndRefusesTheRest) {
    // An odd-sized chunk before the samples is padded; a cut frame at the end is dropped.
    const auto sound = parseWave(wave(chunk("fmt ", fmt(1, 2, 22050, 16)) + chunk("LIST", "abc") +
                                      chunk("data", "0123456789")));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->sampleRate, 22050);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->bitsPerSample, 16);
    // At 4 bytes a frame, 10 bytes of data hold two whole frames, so 8 bytes remain.
    EXPECT_EQ(sound->samples, "01234567");
    const auto floats = parseWave(wave(chunk("fmt ", fmt(3, 1, 8000, 32)) + chunk("data", "abcd")));
    ASSERT_TRUE(floats);
    EXPECT_TRUE(floats->floatingPoint);

    std::string cut = wave(chunk("fmt ", fmt(1, 1, 8000, 8)) + chunk("data", "abcd"));
    cut.resize(cut.size() - 1);  // the data chunk says more than there is
    // The "WAVX" string is given its length because a plain literal would end at its first zero
    // byte.
    for (const std::string& bad :
         {cut, std::string("RIFF\0\0\0\0WAVX", 12),
          wave(chunk("fmt ", fmt(2, 1, 8000, 4)) + chunk("data", "abcd")),  // ADPCM
          wave(chunk("fmt ", fmt(1, 1, 8000, 24)) + chunk("data", "abc")),
          wave(chunk("fmt ", fmt(1, 0, 8000, 16)) + chunk("data", "ab")),
          wave(chunk("data", "ab") + chunk("fmt ", fmt(1, 1, 8000, 16))),
          wave(chunk("fmt ", fmt(1, 1, 8000, 16)))}) {
        EXPECT_FALSE(parseWave(bad)) << bad.size();
    }
}

TEST(QtWavePlayer, PlaysAtOnceOrNotAtAllAndNeverWaits) {
    testing::qtApp();  // offscreen, most likely without any audio device
    testing::TempDir dir;
    std::string samples(8000, '\x80');
    testing::writeBytes(dir.file("ok.wav"),
                        wave(chunk("fmt ", fmt(1, 1, 8000, 8)) + chunk("data", samples)));
    testing::writeBytes(dir.file("bad.wav"), "RIFF");
    testing::Fifo fifo(dir.file("pipe.wav"));
    QtWavePlayer player;
    // Whether ok.wav plays depends on the audio device, so playing() is not checked here. It comes
    // again last to show that refused files do not upset a later call.
    for (const char* name : {"ok.wav", "bad.wav", "pipe.wav", "missing.wav", "ok.wav"}) {
        player.play(dir.file(name));
        QCoreApplication::processEvents();
    }
    // Stops ok.wav first, so that playing() below can only speak for the refused files.
    player.stopPlaying();
    EXPECT_FALSE(player.playing());
    for (const char* name : {"bad.wav", "pipe.wav"}) {
        player.play(dir.file(name));
        EXPECT_FALSE(player.playing()) << name;
    }
    EXPECT_FALSE(fifo.opened());
}

// The sounds the build writes for the program: ten scenes and the beep's stand-in, each a
// short, distinct, whole 16-bit mono wave.
TEST(ShippedWaves, AreShortDistinctPcmWavesThePlayerReads) {
    std::set<std::string> names, bodies;
    for (const auto& entry : std::filesystem::directory_iterator(KVOR_SOUNDS_DIR)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        names.insert(name);
        std::string bytes;
        // Reading with the player's own limit makes a sound too large for it fail here.
        ASSERT_TRUE(text::readFile(entry.path().string(), bytes, QtWavePlayer::kMaxFileBytes).ok);
        const std::optional<WaveSound> w = parseWave(bytes);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->channels, 1);
        EXPECT_EQ(w->bitsPerSample, 16);
        EXPECT_FALSE(w->floatingPoint);
        // A 16-bit mono sample takes 2 bytes: 11025 bytes at 22050 Hz last 0.25 seconds.
        const double seconds = static_cast<double>(w->samples.size()) / 2 / w->sampleRate;
        EXPECT_GT(seconds, 0.04);
        EXPECT_LT(seconds, 1.0);
        bodies.insert(w->samples);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"beep.wav", "column.wav", "columns_done.wav", "complete.wav",
                                     "entry_error.wav", "restore.wav", "row.wav", "rows_done.wav",
                                     "start.wav", "store.wav", "warning.wav"}));
    // Equal samples collapse into one set entry, so two files with the same sound make this count
    // smaller.
    EXPECT_EQ(bodies.size(), names.size());
}

}  // namespace
}  // namespace kvor::platform
