// The audio-part library is built in two revisions from this one source; each library
// target defines OPFX_DSP_REVISION (opfx_dsp_rev1: 1, opfx_dsp_rev2: 2). Everything the
// revisions do differently is decided by the constants below, so this is the whole list.
#pragma once

#ifndef OPFX_DSP_REVISION
#error "OPFX_DSP_REVISION is set by the library target: link opfx_dsp_rev1 or opfx_dsp_rev2"
#endif

inline constexpr int kDspRevision = OPFX_DSP_REVISION;
static_assert(kDspRevision == 1 || kDspRevision == 2, "the audio-part library has revisions 1 and 2");

// Second revision: parts have a virtual destructor, first in their virtual table.
inline constexpr bool kVirtualPartDestructor = kDspRevision == 2;

// First revision: bufferLength follows every requested length, also a shorter one.
// Second revision: bufferLength keeps the allocated length, so a delay is compared with
// what is allocated when deciding whether the line must grow.
inline constexpr bool kBufferLengthKeepsAllocation = kDspRevision == 2;

// First revision: one wave table per library, built by the first WaveLfo and shared by all.
// Second revision: every WaveLfo builds and owns its own table.
inline constexpr bool kSharedWaveTable = kDspRevision == 1;

// Guard entry after the EXP1 arch (negated after the EXP2 trough).
inline constexpr float kArchGuardEntry = kDspRevision == 1 ? -0.9999999f : -0.99999994f;
