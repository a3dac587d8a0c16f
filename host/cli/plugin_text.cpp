/*
 * Builds display texts and lookup keys from what a plug-in reports. flagWords goes through a table
 * of known bits and shows the rest as one hex number, and nameKey reduces a parameter name to a
 * form that ignores case and spacing.
 */
#include "host/cli/plugin_text.h"

#include <array>
#include <cstdio>


#include "framework/aeffect.h"
#include "host/lib/later_interface.h"

namespace opfx {
namespace {

struct FlagWord {
    std::int32_t flag;
    const char* word;
};

// Words appear in table order, whatever the bits' values.
constexpr std::array<FlagWord, 11> kFlagWords{{
    {effFlagsHasEditor, "has-editor"},
    {effFlagsHasClip, "has-clip"},
    {effFlagsHasVu, "has-vu"},
    {effFlagsCanMono, "can-mono"},
    {effFlagsCanReplacing, "can-replacing"},
    {host::effFlagsProgramChunks, "program-chunks"},
    {host::effFlagsIsSynth, "is-synth"},
    {host::effFlagsNoSoundInStop, "no-sound-in-stop"},
    {host::effFlagsExtIsAsync, "ext-is-async"},
    {host::effFlagsExtHasBuffer, "ext-has-buffer"},
    {host::effFlagsCanDoubleReplacing, "can-double-replacing"},
}};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void appendWord(std::string& words, const char* word) {
    if (!words.empty()) words += ' ';
    words += word;
}

}  // namespace

std::string flagWords(std::int32_t flags) {
    std::string words;
    std::int32_t known = 0;
    for (const auto& [flag, word] : kFlagWords) {
        known |= flag;
        if (flags & flag) appendWord(words, word);
    }
    // Bits outside the table are gathered into one word: if bit 20 is the one unlisted bit set,
    // the text ends in other-0x100000.
    if (const std::int32_t other = flags & ~known) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "other-0x%X", static_cast<unsigned>(other));
        appendWord(words, hex);
    }
    return words.empty() ? "none" : words;
}

std::string countText(std::int32_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string nameKey(std::string_view name) {
    std::string key;
    // " Cut  Off " becomes "cut off": the ends are trimmed, and a blank after a blank is dropped.
    // A tab counts as a blank and becomes a space.
    for (const char c : trimmed(name)) {
        if (isBlank(c)) {
            if (!key.empty() && key.back() == ' ') continue;
            key += ' ';
        } else {
            // Lowers A to Z alone, independent of the locale, so the bytes of multi-byte UTF-8
            // characters stay intact.
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return key;
}

}  // namespace opfx
