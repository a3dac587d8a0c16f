// How a processing loop stores each result: the accumulating entry point adds to
// what the output buffer holds, the replacing one overwrites it. Effects write one
// loop templated on the mode, reading a sample's inputs before storing its
// outputs, so both entry points stay right when input and output buffers coincide.
#pragma once

#include <cstdint>

struct AddToOutput {
    static void store(float& output, float value) { output += value; }
};

struct WriteToOutput {
    static void store(float& output, float value) { output = value; }
};

// Both processing calls served by the effect's one loop, its member template
// `run<Mode>(inputs, outputs, sampleFrames)` (a friend of this class where it is private):
// the accumulating call runs it adding, the replacing call writing.
template <typename Effect, typename Base>
class OneLoopEffect : public Base {
public:
    using Base::Base;

    void process(float** inputs, float** outputs, std::int32_t sampleFrames) final {
        static_cast<Effect*>(this)->template run<AddToOutput>(inputs, outputs, sampleFrames);
    }
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) final {
        static_cast<Effect*>(this)->template run<WriteToOutput>(inputs, outputs, sampleFrames);
    }
};
