// The fingerprint of a rendered output: 64-bit FNV-1a over the bit patterns of
// its samples, channel after channel, each sample's four bytes lowest first, so
// that the same samples give the same hash on any machine.
#pragma once

#include <cstdint>
#include <string>

#include "host/lib/audio_buffers.h"

namespace golden {

std::uint64_t outputHash(const host::AudioBuffers& output);

// "0x" and sixteen hex digits, as the table of expected hashes writes them.
std::string hashText(std::uint64_t hash);

}  // namespace golden
