// Opcodes and record flags that later revisions of the plug-in interface added
// and that our host asks about or names. Our own plug-ins answer none of the
// queries; plug-ins built for the later interface do.
#pragma once

#include <cstdint>

namespace host {

// Dispatcher queries, host to plug-in.
enum : std::int32_t {
    effGetEffectName = 45,     // text, up to 32 bytes
    effGetVendorString = 47,   // text, up to 64 bytes
    effGetProductString = 48,  // text, up to 64 bytes
    effGetVendorVersion = 49,  // the answer is the version
    effGetTailSize = 52,       // samples the output rings after the input stops; 1 none, 0 not said
};

// Record flags.
enum : std::int32_t {
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,
    effFlagsExtHasBuffer = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12,
};

}  // namespace host
