/*
 * Loads a whole wave file into memory, walks its chunks to find the format and the samples, and
 * feeds those samples to a Qt audio sink through an in-memory buffer. Starting a sound first stops
 * the one before; a failed read, parse or format check then ends in silence without an error. The
 * sink pulls from source_, which reads samples_ in place, so the sink is stopped before its buffer
 * goes. A sound that plays out is released by the state handler, one cut short by stopPlaying.
 */
#include "platform/qt/qt_wave.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "platform/text/file_io.h"

namespace kvor::platform {

namespace {

// Goes from the last byte down to the first, so 44 AC 00 00 gives 0xAC44, which is 44100. The
// caller has to make sure that the bytes lie within `s`.
std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

constexpr std::uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

}  // namespace

std::optional<WaveSound> parseWave(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return {};
    WaveSound wave;
    std::uint32_t format = 0;
    int blockAlign = 0;
    bool haveFormat = false, haveData = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size() && !haveData) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = le(bytes, at + 4, 4);
        at += 8;
        // The loop condition keeps `at` within the file here, so this subtraction cannot wrap, as
        // adding a huge size to `at` might.
        if (size > bytes.size() - at) return {};
        if (id == "fmt ") {
            if (size < 16) return {};
            format = le(bytes, at, 2);
            wave.channels = static_cast<int>(le(bytes, at + 2, 2));
            wave.sampleRate = static_cast<int>(le(bytes, at + 4, 4));
            blockAlign = static_cast<int>(le(bytes, at + 12, 2));
            wave.bitsPerSample = static_cast<int>(le(bytes, at + 14, 2));
            // The extensible form names its real format in the first two bytes of its GUID.
            if (format == kExtensible && size >= 40) format = le(bytes, at + 24, 2);
            haveFormat = true;
        } else if (id == "data") {
            // Data ahead of its format is refused. The loop ends at the first data chunk, so what
            // follows it is not looked at.
            if (!haveFormat) return {};
            wave.samples = bytes.substr(at, size);
            haveData = true;
        }
        at += size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveData) return {};
    const int bits = wave.bitsPerSample;
    const bool pcm = format == kPcm && (bits == 8 || bits == 16 || bits == 32);
    const bool flt = format == kFloat && bits == 32;
    if (!pcm && !flt) return {};
    // With 2 channels of 16 bits a frame must be 4 bytes. This also rules out a zero blockAlign
    // before the division below, and a rate too big for int, which the cast made negative.
    if (wave.channels < 1 || wave.channels > 8 || wave.sampleRate < 1 || wave.sampleRate > 384000 ||
        blockAlign != wave.channels * bits / 8)
        return {};
    wave.floatingPoint = flt;
    // Drops an incomplete last frame: 10 bytes in frames of 4 become 8.
    wave.samples.resize(wave.samples.size() / blockAlign * blockAlign);
    return wave;
}

QtWavePlayer::QtWavePlayer() = default;

QtWavePlayer::~QtWavePlayer() { stopPlaying(); }

void QtWavePlayer::play(const std::string& path) {
    stopPlaying();
    std::string bytes;
    if (!text::readFile(path, bytes, kMaxFileBytes).ok) return;
    const std::optional<WaveSound> wave = parseWave(bytes);
    if (!wave || wave->samples.empty()) return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;  // no audio device: silence
    QAudioFormat format;
    format.setSampleRate(wave->sampleRate);
    format.setChannelCount(wave->channels);
    format.setSampleFormat(wave->floatingPoint         ? QAudioFormat::Float
                           : wave->bitsPerSample == 8  ? QAudioFormat::UInt8
                           : wave->bitsPerSample == 16 ? QAudioFormat::Int16
                                                       : QAudioFormat::Int32);
    if (!device.isFormatSupported(format)) return;
    // QBuffer keeps a pointer to the array it is given, so the samples move to a member that
    // outlives `wave`.
    samples_ = QByteArray(wave->samples.data(), static_cast<qsizetype>(wave->samples.size()));
    source_ = std::make_unique<QBuffer>(&samples_);
    source_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    // Runs while the sink is emitting, so the sink may not be destroyed here. Disconnecting before
    // stop() keeps the state change that follows from coming back in.
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, sink_.get(), [this](QAudio::State s) {
        if (!sink_) return;
        // Played to the end, or the device went away: let it go from the event loop.
        if (s == QAudio::IdleState ||
            (s == QAudio::StoppedState && sink_->error() != QAudio::NoError)) {
            QAudioSink* done = sink_.release();
            done->disconnect();
            done->stop();
            done->deleteLater();
            source_.release()->deleteLater();
        }
    });
    sink_->start(source_.get());
    // The handler may already have run inside start() and emptied sink_, hence the first test.
    if (sink_ && sink_->error() != QAudio::NoError) stopPlaying();
}

void QtWavePlayer::stopPlaying() {
    if (!sink_) return;
    sink_->disconnect();
    sink_->stop();
    sink_.reset();
    source_.reset();
}

}  // namespace kvor::platform
