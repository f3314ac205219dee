// Wave files played with Qt Multimedia on the default audio output. The file is read (as a
// regular file only, so a FIFO never blocks) and its PCM samples handed to an audio sink,
// which plays them from the event loop; where there is no audio device nothing is heard.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QByteArray>

#include "platform/services.h"

class QAudioSink;
class QBuffer;

namespace kvor::platform {

// The sound of a wave file: PCM at 8 bits unsigned, 16 or 32 bits signed, or 32-bit float.
struct WaveSound {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    std::string samples;  // whole frames only
};

// Empty when `bytes` are no such wave file: no RIFF WAVE header, no format or data chunk,
// a chunk running past the end, or a sample format not listed above.
std::optional<WaveSound> parseWave(const std::string& bytes);

class QtWavePlayer final : public WavePlayer {
public:
    QtWavePlayer();
    ~QtWavePlayer() override;
    QtWavePlayer(const QtWavePlayer&) = delete;
    QtWavePlayer& operator=(const QtWavePlayer&) = delete;

    void play(const std::string& path) override;
    void stopPlaying() override;
    // Whether a sound is being played now.
    bool playing() const { return sink_ != nullptr; }

    static constexpr std::size_t kMaxFileBytes = 64u << 20;

private:
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QBuffer> source_;
    QByteArray samples_;
};

}  // namespace kvor::platform
