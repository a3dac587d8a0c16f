// Each LV2 library driven as an LV2 host drives it, with no host feature at all: it
// exports lv2_descriptor alone, and processing in place (an output port connected to
// the buffer of an input port) gives what separate buffers give. Its description names
// every port uniquely, by symbol and by name.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Twelve blocks of 61 frames give 732 frames per channel. The sine's phase in render counts on
// across blocks, so block edges leave no jump in the input.
constexpr std::uint32_t kBlock = 61;
constexpr int kBlocks = 12;

struct Bundle {
    std::string deliverable;
    int inputs = 0;
    int outputs = 0;
    std::vector<float> defaults;  // of the control ports, in port order
    std::vector<std::string> symbols;
    std::vector<std::string> names;
};

// The quoted text after a keyword on a description line.
std::string quotedAfter(const std::string& line, std::size_t at) {
    // For lv2:symbol "gain" with at 0, the quotes stand at 11 and 16, so 16 - 11 - 1 = 4
    // characters are taken. The line must hold a quoted text after at.
    const std::size_t open = line.find('"', at);
    return line.substr(open + 1, line.find('"', open + 1) - open - 1);
}

// The ports as the bundle's description lists them.
Bundle readBundle(const std::string& deliverable) {
    // The description is matched as text, line by line, so the spacing around the comma in the
    // port types counts. A file that cannot be opened leaves the bundle empty, which the tests
    // catch by asserting that there are symbols or outputs.
    Bundle bundle;
    bundle.deliverable = deliverable;
    std::ifstream description(fs::path(OPFX_LV2_DIR) / (deliverable + ".lv2") / (deliverable + ".ttl"));
    for (std::string line; std::getline(description, line);) {
        if (line.find("lv2:InputPort , lv2:AudioPort") != std::string::npos) ++bundle.inputs;
        if (line.find("lv2:OutputPort , lv2:AudioPort") != std::string::npos) ++bundle.outputs;
        // The keyword with its trailing space is 12 characters long, and stof stops at whatever
        // follows the number.
        if (const auto at = line.find("lv2:default "); at != std::string::npos)
            bundle.defaults.push_back(std::stof(line.substr(at + 12)));
        if (const auto at = line.find("lv2:symbol "); at != std::string::npos)
            bundle.symbols.push_back(quotedAfter(line, at));
        if (const auto at = line.find("lv2:name "); at != std::string::npos) bundle.names.push_back(quotedAfter(line, at));
    }
    return bundle;
}

std::vector<std::string> deliverables() {
    std::vector<std::string> names;
    // The stem drops the .lv2 ending. Directory order is unspecified, so the names are sorted to
    // keep the test order stable.
    for (const auto& entry : fs::directory_iterator(OPFX_LV2_DIR)) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Holds the library open for its scope; descriptors and instances obtained from it must not be
// used after that.
class Library {
public:
    explicit Library(const std::string& deliverable) {
        const fs::path path = fs::path(OPFX_LV2_DIR) / (deliverable + ".lv2") / (deliverable + ".so");
        // RTLD_NOW makes an unresolved function fail here rather than in the middle of a run, and
        // RTLD_LOCAL keeps the symbols from serving libraries loaded later.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    ~Library() {
        if (handle) dlclose(handle);
    }
    void* handle;
};

// Runs the signal through a fresh instance; inPlace connects each output that has an
// input of the same number to that input's buffer.
std::vector<std::vector<float>> render(const LV2_Descriptor& descriptor, Bundle& bundle, bool inPlace) {
    const LV2_Feature* const noFeatures[] = {nullptr};
    LV2_Handle instance = descriptor.instantiate(&descriptor, 44100.0, OPFX_LV2_DIR, noFeatures);
    EXPECT_NE(instance, nullptr);
    // ASSERT macros need a void function, so the failure is recorded by EXPECT and an empty result
    // returned.
    if (!instance) return {};
    std::vector<std::vector<float>> inputs(bundle.inputs, std::vector<float>(kBlock));
    std::vector<std::vector<float>> outputs(bundle.outputs, std::vector<float>(kBlock));
    // Ports are numbered audio inputs first, then audio outputs, then controls, and the
    // description must follow that order: with 2 inputs and 2 outputs the first control is port 4.
    std::uint32_t port = 0;
    for (auto& buffer : inputs) descriptor.connect_port(instance, port++, buffer.data());
    // With 1 input and 2 outputs in place, output 0 shares inputs[0] while output 1 keeps its own
    // buffer.
    for (int k = 0; k < bundle.outputs; ++k)
        descriptor.connect_port(instance, port++, (inPlace && k < bundle.inputs ? inputs[k] : outputs[k]).data());
    // The instance gets the address of each default, so the loop needs a reference and the vector
    // must not be resized before cleanup.
    for (float& value : bundle.defaults) descriptor.connect_port(instance, port++, &value);
    descriptor.activate(instance);
    descriptor.run(instance, 0);
    std::vector<std::vector<float>> rendered(bundle.outputs);
    for (int block = 0; block < kBlocks; ++block) {
        // The inputs are refilled for every block because an in-place run overwrites them. Each
        // channel has its own frequency, so swapped channels would show.
        for (int channel = 0; channel < bundle.inputs; ++channel)
            for (std::uint32_t k = 0; k < kBlock; ++k)
                inputs[channel][k] = static_cast<float>(0.5 * std::sin(0.07 * (channel + 1) * (block * kBlock + k)));
        descriptor.run(instance, kBlock);
        for (int k = 0; k < bundle.outputs; ++k) {
            const auto& written = inPlace && k < bundle.inputs ? inputs[k] : outputs[k];
            rendered[k].insert(rendered[k].end(), written.begin(), written.end());
        }
    }
    descriptor.deactivate(instance);
    descriptor.cleanup(instance);
    return rendered;
}

class Lv2Instance : public testing::TestWithParam<std::string> {};

TEST_P(Lv2Instance, ExportsTheLv2EntryAlone) {
    Library library(GetParam());
    ASSERT_NE(library.handle, nullptr) << dlerror();
    EXPECT_NE(dlsym(library.handle, "lv2_descriptor"), nullptr);
    // dlsym also searches the library's dependencies, so these names must be absent there too.
    EXPECT_EQ(dlsym(library.handle, "main"), nullptr);
    EXPECT_EQ(dlsym(library.handle, "createEffectInstance"), nullptr);
}

TEST_P(Lv2Instance, NamesEveryPortUniquely) {
    const Bundle bundle = readBundle(GetParam());
    ASSERT_FALSE(bundle.symbols.empty());
    EXPECT_EQ(bundle.symbols.size(), bundle.names.size());
    // A set drops duplicates, so equal sizes mean that no symbol occurs twice.
    EXPECT_EQ(std::set<std::string>(bundle.symbols.begin(), bundle.symbols.end()).size(), bundle.symbols.size());
    EXPECT_EQ(std::set<std::string>(bundle.names.begin(), bundle.names.end()).size(), bundle.names.size());
}

TEST_P(Lv2Instance, ProcessesInPlaceAsWithSeparateBuffers) {
    Library library(GetParam());
    ASSERT_NE(library.handle, nullptr) << dlerror();
    const auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library.handle, "lv2_descriptor"));
    ASSERT_NE(entry, nullptr);
    const LV2_Descriptor* descriptor = entry(0);
    ASSERT_NE(descriptor, nullptr);
    // LV2 hosts count the index up until they get null, so this library offers exactly one plugin.
    EXPECT_EQ(entry(1), nullptr);
    EXPECT_EQ(std::string(descriptor->URI), "urn:opfx:" + GetParam());
    Bundle bundle = readBundle(GetParam());
    ASSERT_GT(bundle.outputs, 0);
    // Samples are compared exactly, without tolerance; each render has its own instance, so no
    // state carries over.
    EXPECT_EQ(render(*descriptor, bundle, true), render(*descriptor, bundle, false));
}

// GoogleTest accepts only letters, digits and underscores here, so deliverable names must keep to
// them.
std::string nameOf(const testing::TestParamInfo<std::string>& tested) { return tested.param; }

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2Instance, testing::ValuesIn(deliverables()), nameOf);

}  // namespace
