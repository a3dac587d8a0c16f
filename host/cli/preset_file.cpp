/*
 * Converts presets to and from their big-endian file layout. A program file is one program record;
 * a bank is a header followed by complete program records, so putProgram and readProgram serve
 * both. Reading goes through a FieldReader that checks the remaining length before it takes bytes,
 * and faults found in the data become a PresetError, to which readPresetFile adds the file name.
 */
#include "host/cli/preset_file.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>

#include "host/lib/plugin_text_encoding.h"

namespace opfx {
namespace {

// Packs the first character into the highest byte: "CcnK" gives 0x43636E4B. The fifth array
// element is the terminating zero.
constexpr std::uint32_t fourChars(const char (&text)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr std::uint32_t kChunk = fourChars("CcnK");
constexpr std::uint32_t kProgram = fourChars("FxCk");
constexpr std::uint32_t kBank = fourChars("FxBk");
// These two kinds are known so that they can be refused with a message of their own.
constexpr std::uint32_t kOpaqueProgram = fourChars("FPCh");
constexpr std::uint32_t kOpaqueBank = fourChars("FBCh");
constexpr std::int32_t kFormatVersion = 1;
constexpr std::size_t kReservedBankBytes = 128;

// Highest byte first, whatever the machine's byte order: 258 is written as 00 00 01 02.
void putWord(std::string& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((word >> shift) & 0xFF);
}

void putProgram(std::string& out, const PresetProgram& program, const Preset& preset) {
    putWord(out, kChunk);
    // The count leaves out the 8 bytes of the mark and the count itself. Ten values add 40 bytes.
    putWord(out, static_cast<std::uint32_t>(kProgramHeaderBytes - 8 + 4 * program.values.size()));
    putWord(out, kProgram);
    putWord(out, kFormatVersion);
    putWord(out, static_cast<std::uint32_t>(preset.uniqueId));
    putWord(out, static_cast<std::uint32_t>(preset.pluginVersion));
    putWord(out, static_cast<std::uint32_t>(program.values.size()));
    // Cut one byte short of the field, so the stored name ends in at least one zero.
    std::string name = program.name.substr(0, kPresetNameBytes - 1);
    name.resize(kPresetNameBytes, '\0');
    out += name;
    // Stores the float's bit pattern, so a value comes back bit for bit.
    for (const float value : program.values) putWord(out, std::bit_cast<std::uint32_t>(value));
}

// Reads big-endian fields from the front of the bytes, naming what is cut short.
class FieldReader {
public:
    // Keeps a view, not a copy, so the bytes must outlive the reader.
    explicit FieldReader(std::string_view bytesIn) : bytes(bytesIn) {}
    std::uint32_t word(const char* what) {
        need(4, what);
        std::uint32_t value = 0;
        // The unsigned cast keeps bytes from 0x80 up from being sign-extended over the bits
        // already read.
        for (int k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[offset + k]);
        offset += 4;
        return value;
    }
    std::string_view take(std::size_t count, const char* what) {
        need(count, what);
        const std::string_view part = bytes.substr(offset, count);
        offset += count;
        return part;
    }
    std::size_t position() const { return offset; }
    std::size_t size() const { return bytes.size(); }

private:
    void need(std::size_t count, const char* what) const {
        // offset stays at or below the size, so the subtraction cannot wrap, whereas offset +
        // count could for a huge count.
        if (bytes.size() - offset < count) {
            throw PresetError("the file is cut short: it ends after " + std::to_string(bytes.size()) +
                              " bytes, inside " + what);
        }
    }
    std::string_view bytes;
    std::size_t offset = 0;
};

void expectChunk(FieldReader& reader) {
    const std::uint32_t magic = reader.word("the chunk mark");
    if (magic != kChunk)
        throw PresetError("not a preset file: it starts with '" + host::fourCharText(magic) + "', not 'CcnK'");
}

void checkByteCount(FieldReader& reader, std::size_t recordStart) {
    const std::uint32_t count = reader.word("the byte count");
    // The count starts after mark and count, hence the 8: a record at 0 with count 48 ends at byte
    // 56. Bytes beyond that end are accepted.
    const std::size_t announced = recordStart + 8 + count;
    if (announced > reader.size()) {
        throw PresetError("the file is cut short: its header announces " + std::to_string(announced) +
                          " bytes, it holds " + std::to_string(reader.size()));
    }
}

// Reads the version word itself, so it has to be called right after the type was read.
void checkFormat(FieldReader& reader, std::uint32_t type) {
    if (type == kOpaqueProgram || type == kOpaqueBank)
        throw PresetError("it holds the plug-in's own data ('" + host::fourCharText(type) + "'), not parameter values");
    const std::uint32_t version = reader.word("the format version");
    // Versions 1 and 2 are both read with the same layout, while writing uses 1.
    if (version != static_cast<std::uint32_t>(kFormatVersion) && version != 2)
        throw PresetError("format version " + std::to_string(version) + " is not one of 1 and 2");
}

// With first set, the record stands alone and supplies the preset's ID and version. Otherwise the
// bank header has set them, and the record's ID must agree; its version is read but not compared.
PresetProgram readProgram(FieldReader& reader, Preset& preset, bool first) {
    const std::size_t start = reader.position();
    expectChunk(reader);
    checkByteCount(reader, start);
    const std::uint32_t type = reader.word("the record type");
    checkFormat(reader, type);
    if (type != kProgram) throw PresetError("a program record has type '" + host::fourCharText(type) + "', not 'FxCk'");
    const auto id = static_cast<std::int32_t>(reader.word("the unique ID"));
    const auto version = static_cast<std::int32_t>(reader.word("the plug-in version"));
    if (first) {
        preset.uniqueId = id;
        preset.pluginVersion = version;
    } else if (id != preset.uniqueId) {
        throw PresetError("a program record is for '" + host::fourCharText(static_cast<std::uint32_t>(id)) + "', the bank for '" +
                          host::fourCharText(static_cast<std::uint32_t>(preset.uniqueId)) + "'");
    }
    const std::uint32_t count = reader.word("the parameter count");
    const std::string_view name = reader.take(kPresetNameBytes, "the program name");
    // Ends at the first zero. Without one, find gives npos and min keeps the whole field.
    PresetProgram program{std::string(name.substr(0, std::min(name.find('\0'), name.size()))), {}};
    // Checked before the loop, so a false count cannot make the list grow. Dividing avoids an
    // overflow of count * 4: with 10 bytes left there is room for 2 values.
    if (count > (reader.size() - reader.position()) / 4) {
        throw PresetError("the file is cut short: " + std::to_string(count) + " parameter values announced, room for " +
                          std::to_string((reader.size() - reader.position()) / 4));
    }
    for (std::uint32_t k = 0; k < count; ++k) program.values.push_back(std::bit_cast<float>(reader.word("a value")));
    return program;
}

}  // namespace

std::string encodePreset(const Preset& preset) {
    std::string out;
    if (!preset.bank) {
        // at throws std::out_of_range when there is no program to write.
        putProgram(out, preset.programs.at(0), preset);
        return out;
    }
    std::string records;
    // The records are built first because the bank header in front of them states their total
    // size.
    for (const auto& program : preset.programs) putProgram(records, program, preset);
    putWord(out, kChunk);
    putWord(out, static_cast<std::uint32_t>(kBankHeaderBytes - 8 + records.size()));
    putWord(out, kBank);
    putWord(out, kFormatVersion);
    putWord(out, static_cast<std::uint32_t>(preset.uniqueId));
    putWord(out, static_cast<std::uint32_t>(preset.pluginVersion));
    putWord(out, static_cast<std::uint32_t>(preset.programs.size()));
    out.append(kReservedBankBytes, '\0');
    return out + records;
}

Preset decodePreset(std::string_view bytes) {
    FieldReader reader(bytes);
    expectChunk(reader);
    checkByteCount(reader, 0);
    const std::uint32_t type = reader.word("the record type");
    Preset preset;
    if (type == kProgram) {
        // Starts again from the first byte, since readProgram reads the mark and byte count
        // itself.
        FieldReader whole(bytes);
        preset.programs.push_back(readProgram(whole, preset, true));
        return preset;
    }
    // Comes before the bank check, so a file with the plug-in's own data gets its specific
    // message.
    checkFormat(reader, type);
    if (type != kBank)
        throw PresetError("the record type is '" + host::fourCharText(type) + "', neither 'FxCk' (program) nor 'FxBk' (bank)");
    preset.bank = true;
    preset.uniqueId = static_cast<std::int32_t>(reader.word("the unique ID"));
    preset.pluginVersion = static_cast<std::int32_t>(reader.word("the plug-in version"));
    const std::uint32_t count = reader.word("the program count");
    reader.take(kReservedBankBytes, "the reserved bytes");
    for (std::uint32_t p = 0; p < count; ++p) {
        preset.programs.push_back(readProgram(reader, preset, false));
        // Program 0 sets the length for the rest of the bank; it is compared with itself on the
        // first pass.
        if (preset.programs.back().values.size() != preset.programs.front().values.size()) {
            throw PresetError("program " + std::to_string(p) + " holds " +
                              std::to_string(preset.programs.back().values.size()) + " values, program 0 " +
                              std::to_string(preset.programs.front().values.size()));
        }
    }
    return preset;
}

Preset readPresetFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PresetError(file.string() + ": cannot be read");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return decodePreset(bytes);
    } catch (const PresetError& e) {
        throw PresetError(file.string() + ": " + e.what());
    }
}

void writePresetFile(const std::filesystem::path& file, const Preset& preset) {
    // Encoded before the file is opened, since opening empties it; an exception here leaves an
    // existing file as it was.
    const std::string bytes = encodePreset(preset);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test after flushing
    // catches those too.
    if (!out.flush()) throw PresetError(file.string() + ": cannot be written");
}

bool namesBank(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // Upper case endings count as well: "SET.FXB" names a bank.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (extension == ".fxb") return true;
    if (extension == ".fxp") return false;
    throw PresetError(file.string() + ": a preset file is .fxp (one program) or .fxb (a bank)");
}

}  // namespace opfx
