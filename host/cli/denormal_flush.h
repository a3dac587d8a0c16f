// Processing as audio workstations do: the processor flushes denormal (subnormal) results
// to zero and reads denormal operands as zero, so that a decaying tail ends in exact zeros
// and costs no slow arithmetic. Set for the thread while an object of this lives, restored
// after; where the processor has no such mode, nothing changes.
#pragma once

class DenormalFlush {
public:
    explicit DenormalFlush(bool active);
    ~DenormalFlush();
    DenormalFlush(const DenormalFlush&) = delete;
    DenormalFlush& operator=(const DenormalFlush&) = delete;

private:
    bool active;
    unsigned long long saved = 0;
};
