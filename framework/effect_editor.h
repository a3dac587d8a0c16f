// The optional editor an effect can install. No effect of this suite has one;
// the interface gives the editor opcodes a target.
#pragma once

#include <cstdint>

class EffectEditor {
public:
    virtual ~EffectEditor() = default;
    virtual std::intptr_t getRect(void** rect) = 0;
    virtual std::intptr_t open(void* window) = 0;
    virtual void close() = 0;
    virtual void idle() = 0;
};
