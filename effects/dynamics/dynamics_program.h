// The program record of every dynamics effect: five normalised values (0.0 to
// 1.0) in this order, then the program's name. Each effect maps the fields to
// its own parameter indices through its parameter table.
#pragma once

#include <cstddef>

struct DynamicsProgram {
    float attack;
    float release;
    float threshold;
    float ratio;
    float master;
    char name[32];  // terminator included: at most 31 characters
};

static_assert(offsetof(DynamicsProgram, master) == 16);
static_assert(offsetof(DynamicsProgram, name) == 20);
static_assert(sizeof(DynamicsProgram) == 52);
