// Preset files of the plug-in interface, as hosts exchange them: a program
// file (.fxp) holds one program's parameter values, a bank file (.fxb) one
// record per program. Every field is big-endian.
//
// Program file:   'CcnK', byte count of the rest of the file, 'FxCk',
//                 format version 1, the plug-in's unique ID, the plug-in's
//                 version, the parameter count, the program name in 28 bytes
//                 (zero-padded), then one 32-bit float per parameter: 56 bytes
//                 before the values.
// Bank file:      'CcnK', byte count, 'FxBk', version 1, unique ID, plug-in
//                 version, the program count, 128 reserved zero bytes, then one
//                 program record as above per program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace opfx {

constexpr std::size_t kPresetNameBytes = 28;
constexpr std::size_t kProgramHeaderBytes = 56;
constexpr std::size_t kBankHeaderBytes = 156;

// A file that is not a preset, is cut short or disagrees with itself.
class PresetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PresetProgram {
    std::string name;  // at most 27 bytes are kept, so that the field stays terminated
    std::vector<float> values;
};

struct Preset {
    bool bank = false;  // a bank (.fxb) rather than one program (.fxp)
    std::int32_t uniqueId = 0;
    std::int32_t pluginVersion = 0;
    std::vector<PresetProgram> programs;  // exactly one in a program file
};

// The file's bytes; every program must have the same parameter count.
std::string encodePreset(const Preset& preset);

// Throws a PresetError saying what is wrong, in terms of the file's fields.
Preset decodePreset(std::string_view bytes);

// Throws a PresetError naming the file.
Preset readPresetFile(const std::filesystem::path& file);

// Throws a PresetError naming the file when it cannot be written.
void writePresetFile(const std::filesystem::path& file, const Preset& preset);

// Whether a file name asks for a bank (.fxb) or a program (.fxp); throws a
// PresetError for any other extension.
bool namesBank(const std::filesystem::path& file);

}  // namespace opfx
