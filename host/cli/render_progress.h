// What a render tells an observer after each block.
#pragma once

namespace opfx {

struct ProgressState {
    double inputFraction;   // 0 to 1 of the input processed
    bool inTail;            // the input is done, its tail is being rendered
    double elapsedSeconds;  // wall-clock time since the render started
    float blockPeak;        // output peak of the latest block
    bool clipped;           // any output sample so far beyond full scale
};

class RenderProgress {
public:
    virtual ~RenderProgress() = default;
    virtual void update(const ProgressState& state) = 0;
    virtual void finish() = 0;
};

}  // namespace opfx
