// Preset files (.fxp, .fxb): written in the interface's layout byte for byte,
// read back exactly, and refused clearly when they are for another plug-in,
// cut short or of another parameter count.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>

#include "tests/cli/cli_harness.h"
#include "tests/cli/info_json.h"

namespace cli_test {
namespace {

using Json = nlohmann::json;

// Highest byte first, whatever the machine's own order: word(1) is 00 00 00 01. The braces build a
// string of exactly four characters, so zero bytes are kept, where a C string would end at the
// first.
std::string word(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}
// Takes the float's bit pattern, not its number: 0.5f becomes 3F 00 00 00.
std::string floatWord(float value) { return word(std::bit_cast<std::uint32_t>(value)); }
// A fixed field of 28 bytes, filled up with zeros: "Tight" gets 23 of them. The name may have at
// most 28 characters, as the unsigned subtraction would wrap beyond that.
std::string nameField(const std::string& name) { return name + std::string(28 - name.size(), '\0'); }

// A program file made field by field, as the layout gives it.
std::string programFile(const char* id, const std::string& name, const std::vector<float>& values,
                        std::uint32_t pluginVersion = 1) {
    // The id is appended as it is and must have exactly four characters, or all later fields
    // shift. Up to the name these are five words and 28 bytes, 48 in total.
    std::string rest = "FxCk" + word(1) + id + word(pluginVersion) + word(static_cast<std::uint32_t>(values.size())) +
                       nameField(name);
    for (const float v : values) rest += floatWord(v);
    // The size leaves out the first eight bytes, which are "CcnK" and the size itself. With five
    // values it is 48 + 20 = 68, and the file has 76 bytes.
    return "CcnK" + word(static_cast<std::uint32_t>(rest.size())) + rest;
}

// Relies on the JSON listing the parameters in index order. The tests compare the result exactly,
// so the printed numbers must have enough digits to give back the same floats.
std::vector<float> valuesOf(const Json& info) {
    std::vector<float> values;
    for (const Json& p : info["parameters"]) values.push_back(p["value"]);
    return values;
}

// The noise gate's factory values with the threshold at -40 dB.
const std::vector<float> kGateValues{0.2705f, 0.0f, 0.5f, 0.5f, 0.0f};

TEST(Presets, AHandMadeProgramFileSetsEveryValue) {
    TempFolder folder;
    writeBytes(folder / "gate.fxp", programFile("Kq0m", "Tight", kGateValues));
    const Json info = infoJson({plugin("noisegate"), "--preset", folder / "gate.fxp"});
    EXPECT_EQ(valuesOf(info), kGateValues);
    EXPECT_EQ(info["parameters"][0]["display"], "-40.00");

    // --param goes on top of the preset.
    const Json edited = infoJson({plugin("noisegate"), "--preset", folder / "gate.fxp", "-p", "Release=0.25"});
    // Release is parameter 3, chosen by name; the threshold from the file must survive the edit.
    EXPECT_EQ(edited["parameters"][3]["value"], 0.25f);
    EXPECT_EQ(edited["parameters"][0]["value"], 0.2705f);
}

TEST(Presets, SaveWritesTheLayoutByteForByteAndReadsBackExactly) {
    TempFolder folder;
    // Only the threshold is given; the other four values in the expected file have to come from
    // the plug-in's factory program.
    const Outcome save = runOpfx({"preset", "save", plugin("noisegate"), folder / "gate.fxp", "-p", "Threshold=0.2705",
                                  "--name", "Tight"});
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(save.out, "noisegate: program 'Tight' written to " + (folder / "gate.fxp") + "\n");
    EXPECT_EQ(fileBytes(folder / "gate.fxp"), programFile("Kq0m", "Tight", kGateValues));
    // 56 bytes before the values and four for each: 76 here.
    EXPECT_EQ(fileBytes(folder / "gate.fxp").size(), 56u + 4u * kGateValues.size());

    // Read back and written again, the file is the same.
    const Outcome again = runOpfx({"preset", "save", plugin("noisegate"), folder / "again.fxp", "--preset",
                                   folder / "gate.fxp", "--name", "Tight"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(fileBytes(folder / "again.fxp"), fileBytes(folder / "gate.fxp"));
    // No --overwrite is given, so the existing file is refused.
    EXPECT_EQ(runOpfx({"preset", "save", plugin("noisegate"), folder / "gate.fxp"}).status, 1);  // exists
}

TEST(Presets, ABankHoldsEveryProgramAndItsProgramIsChosenWithProgram) {
    TempFolder folder;
    // The edit goes to program 2 only, yet the bank must contain every program, the others with
    // their factory values.
    const Outcome save =
        runOpfx({"preset", "save", plugin("toneeq"), folder / "tone.fxb", "--program", "2", "-p", "Lo=0.7"});
    ASSERT_EQ(save.status, 0) << save.err;
    const std::string bytes = fileBytes(folder / "tone.fxb");
    const Json factory = infoJson({plugin("toneeq")});
    const std::vector<float> values = valuesOf(factory);
    std::vector<float> edited = values;
    // Lo is parameter 3 of this plug-in.
    edited[3] = 0.7f;
    const std::string name = factory["programs"][0]["name"];
    const int programs = static_cast<int>(factory["programs"].size());
    std::string records;
    // Each program sits in the bank as a complete program file with its own "CcnK" and size. The
    // expectation gives all of them the name and values of program 0, so it holds only while the
    // factory programs are alike.
    for (int p = 0; p < programs; ++p) records += programFile("Kq1j", name, p == 2 ? edited : values);
    // Five words and 128 zero bytes, 148 in total. The size in front covers this header and all
    // records, but again not the first eight bytes.
    const std::string header = "FxBk" + word(1) + "Kq1j" + word(1) + word(static_cast<std::uint32_t>(programs)) +
                               std::string(128, '\0');
    EXPECT_EQ(bytes, "CcnK" + word(static_cast<std::uint32_t>(header.size() + records.size())) + header + records);

    EXPECT_EQ(valuesOf(infoJson({plugin("toneeq"), "--preset", folder / "tone.fxb", "--program", "2"})), edited);
    // Without --program the bank's first program is used, which the edit to program 2 left alone.
    EXPECT_EQ(valuesOf(infoJson({plugin("toneeq"), "--preset", folder / "tone.fxb"})), values);
    // Programs count from 0, so the number of programs is the first index beyond the end.
    const Outcome beyond =
        runOpfx({"info", plugin("toneeq"), "--preset", folder / "tone.fxb", "--program", std::to_string(programs)});
    EXPECT_EQ(beyond.status, 1);
}

TEST(Presets, ShowListsTheFieldsAndWithThePluginItsNamesAndDisplays) {
    TempFolder folder;
    writeBytes(folder / "gate.fxp", programFile("Kq0m", "Tight", kGateValues));
    // Without the plug-in only the file's own contents can be shown, so a parameter is a bare
    // index and value. Names, displays and units need the plug-in, as in the second call.
    const Outcome bare = runOpfx({"preset", "show", folder / "gate.fxp"});
    ASSERT_EQ(bare.status, 0) << bare.err;
    EXPECT_NE(bare.out.find("unique ID        Kq0m (0x4B71306D)\n"), std::string::npos) << bare.out;
    EXPECT_NE(bare.out.find("program 0: Tight\n"), std::string::npos) << bare.out;
    EXPECT_NE(bare.out.find("      0  0.270500\n"), std::string::npos) << bare.out;
    const Outcome named = runOpfx({"preset", "show", folder / "gate.fxp", plugin("noisegate")});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("0  Threshold  0.270500  -40.00 dB\n"), std::string::npos) << named.out;
}

TEST(Presets, AnotherPluginsFileATruncatedFileAndAWrongCountAreRefusedClearly) {
    TempFolder folder;
    writeBytes(folder / "eq.fxp", programFile("Kq1g", "Para", std::vector<float>(13, 0.5f)));
    // The right ID with one value too few, so the count is what gets it refused and not the ID.
    writeBytes(folder / "four.fxp", programFile("Kq0m", "Four", {0.1f, 0.2f, 0.3f, 0.4f}));
    const std::string whole = programFile("Kq0m", "Tight", kGateValues);
    writeBytes(folder / "cut.fxp", whole.substr(0, whole.size() - 3));
    writeBytes(folder / "text.fxp", "not a preset at all, just some words\n");
    // Status 1 is for intact files that do not fit the plug-in, 2 for files that cannot be read as
    // a preset. The cut file announces 68 + 8 = 76 bytes and has lost three.
    const struct {
        const char* file;
        int status;
        const char* message;
    } cases[] = {
        {"eq.fxp", 1, "the file is for the plug-in with unique ID Kq1g, noisegate.so has Kq0m"},
        {"four.fxp", 1, "the file holds 4 parameter values, noisegate.so has 5 parameters"},
        {"cut.fxp", 2, "the file is cut short: its header announces 76 bytes, it holds 73"},
        {"text.fxp", 2, "not a preset file: it starts with 'not ', not 'CcnK'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const char* command : {"info", "plot"}) {
            std::vector<std::string> args{command, plugin("noisegate")};
            // plot takes an output path after the plug-in, info does not.
            if (std::string(command) == "plot") args.push_back(folder / "out.png");
            args.insert(args.end(), {"--preset", folder / c.file});
            const Outcome run = runOpfx(args);
            EXPECT_EQ(run.status, c.status) << command;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << command << ": " << run.err;
            EXPECT_EQ(lineCount(run.err), 1) << run.err;
        }
    }
    // Checked after all cases: none of the refused plot runs may have left a picture.
    EXPECT_FALSE(fs::exists(folder / "out.png"));
}

TEST(Presets, RenderWithAPresetEqualsRenderWithItsValues) {
    TempFolder folder;
    host::AudioBuffers input(2, 8820);
    for (int i = 0; i < input.frames(); ++i) {
        // 0.5 is about -6 dB and 0.002 about -54 dB, so the two halves lie on either side of the
        // threshold.
        const float level = i < 4410 ? 0.5f : 0.002f;  // loud, then below the gate's -40 dB
        // A sawtooth with a period of 50 frames, running from -1 to 0.96 before the level is
        // applied.
        input.at(0, i) = level * static_cast<float>((i % 50) - 25) / 25.0f;
        input.at(1, i) = input.at(0, i);
    }
    writeAudio(folder / "in.wav", input, 44100);
    writeBytes(folder / "gate.fxp", programFile("Kq0m", "Tight", kGateValues));
    const Outcome preset = runOpfx(
        {"render", plugin("noisegate"), folder / "in.wav", folder / "preset.wav", "--preset", folder / "gate.fxp"});
    ASSERT_EQ(preset.status, 0) << preset.err;
    const Outcome values =
        runOpfx({"render", plugin("noisegate"), folder / "in.wav", folder / "values.wav", "-p", "0=0.2705"});
    ASSERT_EQ(values.status, 0) << values.err;
    EXPECT_TRUE(readAudio(folder / "preset.wav").samples == readAudio(folder / "values.wav").samples);
    // The control: if the factory settings gave the same output, the equality above would hold
    // even for a preset that was ignored.
    const Outcome factory = runOpfx({"render", plugin("noisegate"), folder / "in.wav", folder / "factory.wav"});
    ASSERT_EQ(factory.status, 0) << factory.err;
    EXPECT_FALSE(readAudio(folder / "preset.wav").samples == readAudio(folder / "factory.wav").samples);
}

}  // namespace
}  // namespace cli_test
