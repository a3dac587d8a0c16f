// The LFO wave table: four shapes of kWaveTableLength entries per cycle, one after the
// other, each followed by a guard entry so that interpolation at the last index reads its
// right-hand neighbour without wrapping.
//
//   SINE  sin(2*pi*i/L)                        guard 0
//   TRI   0 at i = 0, +1 at L/4, 0 at L/2, -1 at 3L/4   guard 0
//   EXP1  1 - x*x, x from -sqrt(2) to sqrt(2)  (arch -1 .. +1 .. -1), guard kArchGuardEntry
//   EXP2  -(1 - x*x)                            (trough),              guard -kArchGuardEntry
#pragma once

inline constexpr int kWaveTableLength = 32768;
inline constexpr int kWaveShapeCount = 4;
inline constexpr int kWaveShapeStride = kWaveTableLength + 1;
inline constexpr int kWaveTableSize = kWaveShapeCount * kWaveShapeStride;

// Writes kWaveTableSize entries.
void fillWaveTable(float* table);

// The library's one table (first revision), built on first use, safely if two threads ask at once.
const float* sharedWaveTable();
