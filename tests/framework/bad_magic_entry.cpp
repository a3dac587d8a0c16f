// A library whose entry hands out a record without the plug-in magic number, as a
// broken or foreign library might.
#include "framework/aeffect.h"

extern "C" __attribute__((visibility("default"))) AEffect* badEntry(audioMasterCallback) __asm__("main");

AEffect* badEntry(audioMasterCallback) {
    static AEffect record{};
    record.magic = fourCharCode("Junk");
    return &record;
}
