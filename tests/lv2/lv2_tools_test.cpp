// The LV2 bundles as LV2's own tools see them: every description validates against the
// LV2 schemas, lv2ls lists every deliverable, lv2info loads each, and lv2file renders
// each exactly as `opfx render` renders the VST library, sample for sample (lv2file
// leaves samples beyond full scale as they are only with --ignore-clipping), at the
// defaults and at the demo setting (the demo preset, given in display units, against
// the catalogue's normalised values). The input file has as many channels as the
// effect has inputs, so both hosts wire file channel k to input k and output k to file
// channel k.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "tests/lv2/tool_run.h"

namespace catalogue {

// Test names say which deliverable; the entry itself need not be printed.
void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.deliverable; }

}  // namespace catalogue

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kFrames = 6000;

// The LV2 tools load our libraries into processes of their own, which a sanitized
// library cannot run in.
bool skipSanitized() { return OPFX_SANITIZED; }

std::string withLv2Path(const std::string& commandLine) {
    return "LV2_PATH=" + shellWord(OPFX_LV2_DIR) + " " + commandLine;
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "opfx-lv2-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    fs::path path;
};

struct Audio {
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

// A sine on each channel, its level stepping up and down, with a little noise.
void writeTestSignal(const fs::path& path, int channels) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::vector<float> samples;
    std::uint32_t noise = 12345;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            noise = noise * 1664525u + 1013904223u;
            const double level = (frame / 1500) % 2 == 0 ? 0.5 : 0.05;
            samples.push_back(static_cast<float>(level * std::sin(0.031 * (channel + 1) * frame) +
                                                 0.02 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5)));
        }
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, samples.data(), kFrames);
    sf_close(file);
}

Audio readAudio(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    Audio audio;
    if (!file) return audio;
    audio.channels = info.channels;
    audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

void expectSameAudio(const fs::path& lv2, const fs::path& vst) {
    const Audio fromLv2 = readAudio(lv2);
    const Audio fromVst = readAudio(vst);
    ASSERT_GT(fromVst.channels, 0) << "no VST render";
    ASSERT_EQ(fromLv2.channels, fromVst.channels);
    ASSERT_EQ(fromLv2.samples.size(), fromVst.samples.size());
    for (std::size_t k = 0; k < fromVst.samples.size(); ++k)
        ASSERT_EQ(fromLv2.samples[k], fromVst.samples[k])
            << "frame " << k / static_cast<std::size_t>(fromVst.channels) << ", channel "
            << k % static_cast<std::size_t>(fromVst.channels);
}

#define REQUIRE_TOOL(name)                                                           \
    if (skipSanitized()) GTEST_SKIP() << "sanitizer build: LV2 tools cannot load it"; \
    if (!haveTool(name)) GTEST_SKIP() << (name) << " is not installed (Debian: see tools/setup-debian.sh --tests)"

std::vector<fs::path> descriptionFiles() {
    std::vector<fs::path> files;
    for (const auto& bundle : fs::directory_iterator(OPFX_LV2_DIR))
        for (const auto& file : fs::directory_iterator(bundle.path()))
            if (file.path().extension() == ".ttl") files.push_back(file.path());
    return files;
}

TEST(Lv2Bundles, EveryDescriptionValidatesAgainstTheLv2Schemas) {
    REQUIRE_TOOL("sord_validate");
    std::string commandLine = "sord_validate";
    for (const char* schema : {"schemas", "core", "units", "port-props", "presets"}) {
        const fs::path bundle = fs::path("/usr/lib/lv2") / (std::string(schema) + ".lv2");
        if (!fs::is_directory(bundle)) GTEST_SKIP() << "the LV2 schemas are not installed (Debian: lv2-dev)";
        for (const auto& file : fs::directory_iterator(bundle))
            if (file.path().extension() == ".ttl") commandLine += " " + shellWord(file.path());
    }
    for (const fs::path& file : descriptionFiles()) commandLine += " " + shellWord(file);
    const ToolRun run = runTool(commandLine);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
}

TEST(Lv2Bundles, Lv2lsListsEveryDeliverable) {
    REQUIRE_TOOL("lv2ls");
    const ToolRun run = runTool(withLv2Path("lv2ls"));
    ASSERT_EQ(run.status, 0) << run.output;
    std::set<std::string> listed;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("urn:opfx:", 0) == 0) listed.insert(line);
    std::set<std::string> expected;
    for (const catalogue::Entry& entry : catalogue::entries())
        expected.insert("urn:opfx:" + std::string(entry.deliverable));
    EXPECT_EQ(listed, expected);
}

class Lv2Plugin : public testing::TestWithParam<catalogue::Entry> {
protected:
    std::string deliverable() const { return std::string(GetParam().deliverable); }
    std::string uri() const { return "urn:opfx:" + deliverable(); }

    // Renders the test signal through the LV2 bundle and the VST library and compares.
    void expectEqualRenders(const std::string& lv2Options, const std::string& vstOptions) {
        TemporaryFolder folder;
        ASSERT_FALSE(folder.path.empty());
        const fs::path input = folder.path / "in.wav";
        writeTestSignal(input, GetParam().inputs);
        const fs::path lv2 = folder.path / "lv2.wav";
        const fs::path vst = folder.path / "vst.wav";
        const ToolRun lv2Run = runTool(withLv2Path("lv2file --ignore-clipping -i " + shellWord(input) + " -o " + shellWord(lv2) +
                                                   lv2Options + " " + shellWord(uri())));
        ASSERT_EQ(lv2Run.status, 0) << lv2Run.output;
        const fs::path library = fs::path(OPFX_PLUGIN_DIR) / (deliverable() + ".so");
        const ToolRun vstRun = runTool(shellWord(OPFX_CLI) + " render " + shellWord(library) + " " + shellWord(input) +
                                       " " + shellWord(vst) + " --tail 0 --keep-denormals --quiet" + vstOptions);
        ASSERT_EQ(vstRun.status, 0) << vstRun.output;
        expectSameAudio(lv2, vst);
    }
};

TEST_P(Lv2Plugin, LoadsInLv2info) {
    REQUIRE_TOOL("lv2info");
    const ToolRun run = runTool(withLv2Path("lv2info " + shellWord(uri())));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(uri()), std::string::npos) << run.output;
}

TEST_P(Lv2Plugin, RendersAsTheVstLibraryAtItsDefaults) {
    REQUIRE_TOOL("lv2file");
    expectEqualRenders("", "");
}

TEST_P(Lv2Plugin, RendersAsTheVstLibraryAtTheDemoSetting) {
    REQUIRE_TOOL("lv2file");
    if (GetParam().showcase.empty()) GTEST_SKIP() << deliverable() << " demonstrates its default program";
    std::string settings;
    for (const catalogue::Setting& setting : GetParam().showcase) {
        std::ostringstream value;
        value.precision(9);
        value << setting.value;
        settings += " --param " + shellWord(std::string(setting.parameter) + "=" + value.str());
    }
    expectEqualRenders(" -P Demo", settings);
}

// A setting in display units for the LV2 control ports, and the normalised values the laws
// give them, for the VST library: choices and switches, percentages, pans, feedback,
// times, rates and corners, each off its default. A choice's value lies inside its step,
// where the LV2 side takes the step's first value, which selects the same choice.
struct DisplaySetting {
    const char* deliverable;
    std::vector<const char*> ports;       // symbol:value
    std::vector<const char*> parameters;  // name=normalised value
};

const DisplaySetting kDisplaySettings[] = {
    {"simplechorus",
     {"delay:15", "lfo:2", "output:0", "dry_wet:25", "feedback:50", "master:50", "cutoff:2875", "lo_cut:1000"},
     {"Delay=0.5", "LFO=0.6", "Output=0", "Dry:Wet=0.25", "FeedBack=0.75", "Master=0.25", "Cutoff=0.5",
      "Lo Cut=0.5"}},
    {"widechorus", {"phase_sep:179.5", "pan_a:0", "pan_b:-50", "rate:2.5", "depth_b:75"},
     {"Phase Sep=0.5", "Pan A=0.5", "Pan B=0.25", "Rate=0.5", "Depth B=0.75"}},
    {"splitchorus", {"crossover:1375", "lfo:3"}, {"Crossover=0.5", "LFO=0.9"}},
    {"sweepflanger", {"delay_a:5", "feedback:-50", "lfo:0"}, {"Delay A=0.5", "FeedBack=0.25", "LFO=0.1"}},
    {"flutterecho", {"delay:250", "lfo:3", "rate:0.875", "hi_cut:2875", "lo_cut:500", "pan_a:100"},
     {"Delay=0.5", "LFO=0.8", "Rate=0.5", "Hi Cut=0.5", "Lo Cut=0.25", "Pan A=1"}},
    {"fxchain", {"phaser:0", "dly_level:50", "phs_rate:2.5"}, {"Phaser=0", "Dly Level=0.5", "Phs Rate=0.5"}},
    {"ambience", {"revt:11.25", "lp_cut:2575", "hpdamp:50"}, {"RevT=0.5", "LP Cut=0.5", "HpDamp=0.5"}},
    {"stagephaser", {"rate:2.5", "mode:2", "stages:3", "feedback:-50"},
     {"Rate=0.5", "Mode=0.7", "Stages=0.9", "FeedBack=0.25"}},
    {"leveler", {"attack:0"}, {"Attack=0"}},
};

TEST_P(Lv2Plugin, RendersAsTheVstLibraryAtASettingInDisplayUnits) {
    REQUIRE_TOOL("lv2file");
    for (const DisplaySetting& setting : kDisplaySettings) {
        if (setting.deliverable != deliverable()) continue;
        std::string ports;
        for (const char* port : setting.ports) ports += " -p " + shellWord(port);
        std::string parameters;
        for (const char* parameter : setting.parameters) parameters += " --param " + shellWord(parameter);
        expectEqualRenders(ports, parameters);
        return;
    }
    GTEST_SKIP() << deliverable() << " is checked at its demo preset";
}

std::string nameOf(const testing::TestParamInfo<catalogue::Entry>& info) { return std::string(info.param.deliverable); }

INSTANTIATE_TEST_SUITE_P(Catalogue, Lv2Plugin, testing::ValuesIn(catalogue::entries()), nameOf);

}  // namespace
