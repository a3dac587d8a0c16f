// Whole audio files as de-interleaved float buffers, through libsndfile.
#pragma once

#include <string>

#include "host/lib/audio_buffers.h"

namespace realhost {

struct Sound {
    int sampleRate = 0;
    host::AudioBuffers samples;
};

// Throws std::runtime_error naming the file when it cannot be read or written.
Sound readSound(const std::string& path);
void writeFloatWav(const std::string& path, const Sound& sound);

}  // namespace realhost
