/*
 * Moves whole sound files between disk and memory through libsndfile. The library hands samples
 * over interleaved, frame by frame, while a Sound keeps one buffer per channel, so both directions
 * pass through a temporary interleaved vector. The FileHandle closes the file on the way out, also
 * when an error is thrown.
 */
#include "tests/realhost/sound_file.h"

#include <sndfile.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace realhost {
namespace {

using FileHandle = std::unique_ptr<SNDFILE, int (*)(SNDFILE*)>;

std::runtime_error fileError(const std::string& path, SNDFILE* file) {
    // With nullptr for the file, sf_strerror tells why the last sf_open failed, as there is no
    // handle to ask.
    return std::runtime_error(path + ": " + sf_strerror(file));
}

}  // namespace

Sound readSound(const std::string& path) {
    SF_INFO info{};
    FileHandle file(sf_open(path.c_str(), SFM_READ, &info), sf_close);
    if (!file) throw fileError(path, nullptr);
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    // A short read counts as a failure, so a truncated file does not come back as a Sound with
    // silence at its end.
    if (sf_readf_float(file.get(), interleaved.data(), info.frames) != info.frames) throw fileError(path, file.get());

    Sound sound{info.samplerate, host::AudioBuffers(info.channels, static_cast<std::int32_t>(info.frames))};
    for (std::int32_t frame = 0; frame < sound.samples.frames(); ++frame) {
        for (std::int32_t c = 0; c < info.channels; ++c) {
            // With two channels, channel 1 of frame 3 comes from index 3 * 2 + 1 = 7.
            sound.samples.at(c, frame) = interleaved[static_cast<std::size_t>(frame) * info.channels + c];
        }
    }
    return sound;
}

void writeFloatWav(const std::string& path, const Sound& sound) {
    const std::int32_t channels = sound.samples.channels();
    const std::int32_t frames = sound.samples.frames();
    SF_INFO info{};
    info.samplerate = sound.sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    FileHandle file(sf_open(path.c_str(), SFM_WRITE, &info), sf_close);
    if (!file) throw fileError(path, nullptr);
    std::vector<float> interleaved(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (std::int32_t frame = 0; frame < frames; ++frame) {
        for (std::int32_t c = 0; c < channels; ++c) {
            interleaved[static_cast<std::size_t>(frame) * channels + c] = sound.samples.at(c, frame);
        }
    }
    if (sf_writef_float(file.get(), interleaved.data(), frames) != frames) throw fileError(path, file.get());
}

}  // namespace realhost
