// kvorwaves --out FOLDER: writes the short sounds the program comes with, one for each scene
// and one that stands in for the system beep, as 16-bit mono PCM wave files. Every sound is
// a few tones (a sine with a little of its octave) under a short attack and a decay, made
// from fixed numbers only, so every machine writes the same sounds.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/file_io.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// One tone: from `startHz` gliding to `endHz`, beginning `atMs` into the sound.
struct Tone {
    double atMs, lengthMs, startHz, endHz, level;
};

struct Sound {
    const char* file;
    std::vector<Tone> tones;
};

// Scene order: 0 the completed puzzle, 1 and 2 a row's and a column's clues taken, 3 and 4
// the end of the row and column clues, 5 a refused clue line, 6 store, 7 restore, 8 a
// warning, 9 the start of play; then the beep.
const Sound kSounds[] = {
    {"complete.wav",
     {{0, 140, 523.25, 523.25, 0.5},
      {120, 140, 659.25, 659.25, 0.5},
      {240, 140, 783.99, 783.99, 0.5},
      {360, 420, 1046.5, 1046.5, 0.55}}},
    {"row.wav", {{0, 55, 1318.5, 1318.5, 0.45}}},
    {"column.wav", {{0, 55, 987.77, 987.77, 0.45}}},
    {"rows_done.wav", {{0, 90, 880, 880, 0.45}, {90, 160, 1318.5, 1318.5, 0.45}}},
    {"columns_done.wav", {{0, 90, 659.25, 659.25, 0.45}, {90, 160, 987.77, 987.77, 0.45}}},
    {"entry_error.wav", {{0, 320, 330, 196, 0.55}}},
    {"store.wav", {{0, 160, 600, 1200, 0.45}}},
    {"restore.wav", {{0, 160, 1200, 600, 0.45}}},
    {"warning.wav", {{0, 90, 440, 440, 0.55}, {140, 90, 440, 440, 0.55}}},
    {"start.wav",
     {{0, 110, 783.99, 783.99, 0.45},
      {100, 110, 1046.5, 1046.5, 0.45},
      {200, 220, 1318.5, 1318.5, 0.45}}},
    {"beep.wav", {{0, 120, 880, 880, 0.5}}},
};

std::vector<double> render(const Sound& s) {
    double endMs = 0;
    for (const Tone& t : s.tones) endMs = std::max(endMs, t.atMs + t.lengthMs);
    std::vector<double> out(static_cast<std::size_t>(endMs * kRate / 1000) + 1, 0.0);
    for (const Tone& t : s.tones) {
        const std::size_t first = static_cast<std::size_t>(t.atMs * kRate / 1000);
        const std::size_t count = static_cast<std::size_t>(t.lengthMs * kRate / 1000);
        const double attack = 0.004 * kRate;
        double phase = 0;
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double f = t.startHz + (t.endHz - t.startHz) * static_cast<double>(i) / count;
            phase += 2 * kPi * f / kRate;
            const double rise = std::min(1.0, static_cast<double>(i) / attack);
            const double fall = std::exp(-4.0 * static_cast<double>(i) / count) *
                                (1.0 - static_cast<double>(i) / count);
            out[first + i] +=
                t.level * rise * fall * (std::sin(phase) + 0.25 * std::sin(2 * phase));
        }
    }
    return out;
}

void put(std::string& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string waveFile(const std::vector<double>& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string b = "RIFF";
    put(b, 36 + dataBytes, 4);
    b += "WAVEfmt ";
    put(b, 16, 4);
    put(b, 1, 2);  // PCM
    put(b, 1, 2);  // mono
    put(b, kRate, 4);
    put(b, kRate * 2, 4);
    put(b, 2, 2);
    put(b, 16, 2);
    b += "data";
    put(b, dataBytes, 4);
    for (double v : samples) {
        const double clipped = std::max(-1.0, std::min(1.0, v));
        put(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32000))),
            2);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "usage: kvorwaves --out FOLDER\n");
        return 2;
    }
    const std::string folder = argv[2];
    for (const Sound& s : kSounds) {
        const std::string path = folder + "/" + s.file;
        if (const kvor::text::FileResult r = kvor::text::saveFile(path, waveFile(render(s)));
            !r.ok) {
            std::fprintf(stderr, "kvorwaves: %s: %s\n", path.c_str(), std::strerror(r.error));
            return 1;
        }
    }
    return 0;
}
