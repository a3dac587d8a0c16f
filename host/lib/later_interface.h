// Opcodes and record flags that later revisions of the plug-in interface added
// and that our host asks about or names. Our own plug-ins answer none of the
// queries; plug-ins built for the later interface do.
#pragma once

#include <cstdint>

namespace host {

// Dispatcher queries, host to plug-in.
enum : std::int32_t {
    effCanBeAutomated = 26,    // the index; answers 1 for a parameter a host may automate
    effGetEffectName = 45,     // text, up to 32 bytes
    effGetVendorString = 47,   // text, up to 64 bytes
    effGetProductString = 48,  // text, up to 64 bytes
    effGetVendorVersion = 49,  // the answer is the version
    effGetTailSize = 52,       // samples the output rings after the input stops; 1 none, 0 not said
    effGetParameterProperties = 56,  // fills a ParameterProperties for the index; answers 1 when it did
};

// What a plug-in may tell about a parameter beyond its texts.
struct ParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    std::int32_t flags;  // the parameter property flags below
    std::int32_t minInteger;
    std::int32_t maxInteger;
    std::int32_t stepInteger;
    std::int32_t largeStepInteger;
    char shortLabel[8];
    std::int16_t displayIndex;
    std::int16_t category;  // from 1; 0 none
    std::int16_t parametersInCategory;
    std::int16_t reserved;
    char categoryLabel[24];
    char future[16];
};
static_assert(sizeof(ParameterProperties) == 152);

// Parameter property flags.
enum : std::int32_t {
    parameterIsSwitch = 1 << 0,
    parameterUsesIntegerMinMax = 1 << 1,
    parameterUsesFloatStep = 1 << 2,
    parameterUsesIntStep = 1 << 3,
    parameterSupportsDisplayIndex = 1 << 4,
    parameterSupportsDisplayCategory = 1 << 5,
    parameterCanRamp = 1 << 6,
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
