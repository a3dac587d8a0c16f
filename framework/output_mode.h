// How a processing loop stores each result: the accumulating entry point adds to
// what the output buffer holds, the replacing one overwrites it. Effects write one
// loop templated on the mode, reading a sample's inputs before storing its
// outputs, so both entry points stay right when input and output buffers coincide.
#pragma once

struct AddToOutput {
    static void store(float& output, float value) { output += value; }
};

struct WriteToOutput {
    static void store(float& output, float value) { output = value; }
};
