// --json of list, diff, render and batch: the documents parse and carry the
// numbers the text shows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

using nlohmann::json;

// Runs commands once for text and once with --json, and checks that the two agree. numbersIn()
// picks the numbers out of a line of text, rounded() brings a JSON value to the precision that the
// text prints, and parsed() reads the document without throwing. Fields with known answers are
// also checked against values worked out from the input, because two outputs that share a mistake
// would still agree. The last test covers only the text table of list.
constexpr int kRate = 44100;
const std::string kProbe = testPlugin("probe_first");  // 1 in, 2 out: adds input 0 to output 0

// The numbers on the rest of the line after the first `start` in `text`.
std::vector<double> numbersIn(const std::string& text, const std::string& start) {
    // Only the first match counts, so the start text must be specific enough not to occur earlier
    // in the output.
    const std::size_t from = text.find(start);
    if (from == std::string::npos) {
        ADD_FAILURE() << "no '" << start << "' in\n" << text;
        return {};
    }
    // When no newline follows, the computed length is huge and substr() stops at the end of the
    // text.
    const std::string line = text.substr(from + start.size(), text.find('\n', from) - from - start.size());
    std::vector<double> numbers;
    for (const char* at = line.c_str(); *at;) {
        // A minus counts only directly before a digit, so hyphens and dashes in the wording are
        // skipped: "-1.9 dBFS, 0 NaN" gives -1.9 and 0.
        const bool number = std::isdigit(static_cast<unsigned char>(*at)) ||
                            (*at == '-' && std::isdigit(static_cast<unsigned char>(at[1])));
        if (!number) {
            ++at;
            continue;
        }
        char* end = nullptr;
        numbers.push_back(std::strtod(at, &end));
        // Goes on behind the whole number, including decimals and an exponent, so its digits are
        // not read again as further numbers.
        at = end;
    }
    return numbers;
}

// A value as the text shows it, with the given digits after the point.
double rounded(double value, int digits) {
    char text[64];
    // Printing and reading back repeats what the text output went through, so the results can be
    // compared with == and no tolerance.
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return std::stod(text);
}

json parsed(const Outcome& run) {
    // With false as third argument a parse error gives a discarded value instead of an exception,
    // and the expectation can print the offending output.
    json document = json::parse(run.out, nullptr, false);
    EXPECT_FALSE(document.is_discarded()) << run.out;
    return document;
}

TEST(Json, RenderSummaryCarriesTheNumbersOfTheText) {
    TempFolder folder;
    host::AudioBuffers input(1, kRate / 2);
    // The one sample above 1.0. It must be clamped in a 16-bit file, which gives the clipped and
    // over-full-scale counts something to count.
    input.at(0, 10) = 2.0f;  // beyond full scale
    input.at(0, 11) = -0.25f;
    writeAudio(folder / "in.wav", input, kRate);
    const std::vector<std::string> render{"render", kProbe, folder / "in.wav", "--tail", "0.25", "--bits", "16",
                                          "--dither", "none", "--overwrite"};
    std::vector<std::string> text = render;
    // Position 3 is right after "render", the plug-in and the input, where the output path
    // belongs. Each run gets its own file.
    text.insert(text.begin() + 3, folder / "text.wav");
    std::vector<std::string> asJson = render;
    asJson.insert(asJson.begin() + 3, folder / "json.wav");
    asJson.push_back("--json");
    const Outcome shown = runOpfx(text);
    const Outcome given = runOpfx(asJson);
    ASSERT_EQ(given.status, 0) << given.err;
    const json summary = parsed(given);

    const auto seconds = numbersIn(shown.out, "processed ");
    ASSERT_GE(seconds.size(), 3u);
    EXPECT_EQ(rounded(summary["seconds"], 3), seconds[0]);
    EXPECT_EQ(rounded(summary["input_seconds"], 3), seconds[1]);
    EXPECT_EQ(rounded(summary["tail_seconds"], 3), seconds[2]);
    EXPECT_EQ(summary["input_frames"], kRate / 2);
    // A quarter of a second at 44100 Hz is exactly 11025 frames.
    EXPECT_EQ(summary["tail_frames"], kRate / 4);
    EXPECT_EQ(summary["sample_rate"], kRate);
    // Speed varies from run to run, so no value can be expected and the text's number is not
    // compared.
    EXPECT_TRUE(summary["times_real_time"].is_null() || summary["times_real_time"].get<double>() > 0.0);

    const auto levels = numbersIn(shown.out, "output peak ");
    ASSERT_EQ(levels.size(), 4u);
    const json& output = summary["output"];
    EXPECT_EQ(rounded(output["peak_dbfs"], 1), levels[0]);
    EXPECT_EQ(summary["clipped"], levels[1]);
    EXPECT_EQ(output["nan"], levels[2]);
    EXPECT_EQ(output["infinite"], levels[3]);
    // The peak is taken before clamping; a 16-bit file could not hold 2.0.
    EXPECT_EQ(output["peak"], 2.0);
    EXPECT_EQ(output["over_full_scale"], 1);
    ASSERT_EQ(output["channels"].size(), 2u) << "the probe has two outputs";
    // Silence has no finite level in decibels, and JSON has no infinity, so the field is null.
    EXPECT_EQ(output["channels"][1]["peak_dbfs"], nullptr) << "its second output is silent";
    EXPECT_EQ(summary["input"]["peak"], 2.0);
    EXPECT_EQ(summary["latency"], json({{"samples", 0}, {"compensated", false}}));
}

TEST(Json, BatchSummaryCarriesEveryFileAndTheTotalsOfTheText) {
    TempFolder folder;
    fs::create_directories(folder.path() / "in");
    host::AudioBuffers loud = testing_support::noise(1, 4410, 1, 0.5f);
    // Stands out above the noise, so the peak is known exactly and the probe must hand it through
    // unchanged.
    loud.at(0, 7) = 0.9f;
    writeAudio(folder / "in/loud.wav", loud, kRate);
    writeAudio(folder / "in/quiet.wav", testing_support::noise(1, 2205, 2, 0.1f), kRate);
    // Not an audio file, so one of the three jobs fails while the others must still run.
    writeBytes(folder / "in/broken.wav", "no audio");
    const Outcome shown = runOpfx({"batch", kProbe, folder / "text", folder / "in", "--tail", "0"});
    const Outcome given = runOpfx({"batch", kProbe, folder / "json", folder / "in", "--tail", "0", "--json"});
    // One failed file is enough to give the whole batch a failing status, though two succeeded.
    EXPECT_EQ(given.status, 2) << given.err;
    const json document = parsed(given);

    EXPECT_EQ(document["succeeded"], 2);
    EXPECT_EQ(document["failed"], 1);
    EXPECT_EQ(document["not_run"], 0);
    ASSERT_EQ(document["files"].size(), 3u);
    const json& broken = document["files"][0];
    EXPECT_EQ(broken["input"], folder / "in/broken.wav") << "files in order of their paths";
    EXPECT_FALSE(broken["succeeded"]);
    EXPECT_EQ(broken["exit_status"], 2);
    EXPECT_EQ(broken["summary"], nullptr);
    ASSERT_FALSE(broken["messages"].empty());
    EXPECT_NE(broken["messages"][0].get<std::string>().find("cannot read"), std::string::npos);
    const json& first = document["files"][1];
    EXPECT_EQ(first["output"], folder / "json/loud.wav");
    EXPECT_TRUE(first["succeeded"]);
    EXPECT_EQ(first["summary"]["input_frames"], 4410);
    EXPECT_EQ(first["summary"]["output"]["peak"], 0.9f);

    const auto audio = numbersIn(shown.out, "processed ");
    ASSERT_GE(audio.size(), 1u);
    EXPECT_EQ(rounded(document["audio_seconds"], 3), audio[0]);
    // 4410 and 2205 frames at 44100 Hz are 0.1 s and 0.05 s; the broken file adds nothing.
    EXPECT_DOUBLE_EQ(document["audio_seconds"], 0.15);
    const auto peak = numbersIn(shown.out, "highest output peak ");
    ASSERT_EQ(peak.size(), 3u);
    EXPECT_EQ(rounded(document["peak_dbfs"], 1), peak[0]);
    EXPECT_EQ(document["nan"], peak[1]);
    EXPECT_EQ(document["infinite"], peak[2]);
    // Null says that clipping does not apply, which differs from a count of 0.
    EXPECT_EQ(document["clipped"], nullptr) << "float outputs are not clamped";
    // The text run wrote to the folder "text", so this finds the row of that file: its seconds,
    // then its peak.
    const auto loudLine = numbersIn(shown.out, "text/loud.wav");
    ASSERT_EQ(loudLine.size(), 2u);
    EXPECT_EQ(rounded(first["summary"]["seconds"], 3), loudLine[0]);
    EXPECT_EQ(rounded(first["summary"]["output"]["peak_dbfs"], 1), loudLine[1]);
}

TEST(Json, DiffCarriesTheNumbersOfTheText) {
    TempFolder folder;
    host::AudioBuffers a = testing_support::noise(2, 1000);
    host::AudioBuffers b = a;
    // Two changes with separate roles: the small one comes first in time, the large one sets the
    // peak. A command that mixed up the two frames would fail below.
    b.at(1, 300) += 0.001f;
    b.at(0, 700) += 0.25f;
    writeAudio(folder / "a.wav", a, kRate);
    writeAudio(folder / "b.wav", b, kRate);
    writeAudio(folder / "mono.wav", testing_support::noise(1, 1000), kRate);
    const Outcome shown = runOpfx({"diff", folder / "a.wav", folder / "b.wav"});
    const Outcome given = runOpfx({"diff", folder / "a.wav", folder / "b.wav", "--json"});
    // Status 3 means that the files differ; identical files give 0 further down.
    EXPECT_EQ(given.status, 3);
    const json document = parsed(given);
    EXPECT_FALSE(document["within_tolerance"]);
    EXPECT_EQ(document["channels"], json({2, 2}));
    EXPECT_EQ(document["sample_rates"], json({kRate, kRate}));
    const json& comparison = document["comparison"];
    EXPECT_EQ(comparison["frames"], json({1000, 1000}));
    EXPECT_EQ(comparison["peak_frame"], 700);
    // Channels are counted from 1 and frames from 0: the change was made at channel index 0, frame
    // 700.
    EXPECT_EQ(comparison["peak_channel"], 1);
    EXPECT_EQ(comparison["first_differing_frame"], 300);
    const auto peak = numbersIn(shown.out, "peak difference: ");
    ASSERT_EQ(peak.size(), 4u);
    // The text shows the difference with fewer digits, so a relative deviation of one in a
    // thousand is allowed.
    EXPECT_NEAR(comparison["peak_difference"], peak[0], 1e-3 * peak[0]);
    EXPECT_EQ(rounded(comparison["peak_difference_dbfs"], 1), peak[1]);
    const auto rms = numbersIn(shown.out, "RMS difference: ");
    ASSERT_EQ(rms.size(), 2u);
    EXPECT_NEAR(comparison["rms_difference"], rms[0], 1e-3 * rms[0]);
    EXPECT_EQ(rounded(comparison["rms_difference_dbfs"], 1), rms[1]);

    const Outcome same = runOpfx({"diff", folder / "a.wav", folder / "a.wav", "--json"});
    EXPECT_EQ(same.status, 0);
    const json agree = parsed(same);
    EXPECT_TRUE(agree["within_tolerance"]);
    // With no difference there is neither a level in decibels nor a frame to name, so these fields
    // are null, not 0.
    EXPECT_EQ(agree["comparison"]["peak_difference_dbfs"], nullptr);
    EXPECT_EQ(agree["comparison"]["peak_frame"], nullptr);
    EXPECT_EQ(agree["comparison"]["first_differing_frame"], nullptr);

    // Files with unequal channel counts are not compared sample by sample: the comparison is null
    // and the status is the one for a difference.
    const Outcome channels = runOpfx({"diff", folder / "a.wav", folder / "mono.wav", "--json"});
    EXPECT_EQ(channels.status, 3);
    EXPECT_EQ(parsed(channels), json::parse(R"({"channels": [2, 1], "sample_rates": [44100, 44100],
        "tolerance": 0.0, "within_tolerance": false, "comparison": null})"));
}

TEST(Json, ListCarriesWhatTheTableShows) {
    TempFolder folder;
    fs::create_directories(folder.path() / "plugins/sub");
    fs::copy_file(kProbe, folder.path() / "plugins/sub/probe.so");
    fs::copy_file(testPlugin("cli_faulty"), folder.path() / "plugins/faulty.so");
    writeBytes(folder / "plugins/broken.so", "no library");
    const Outcome given = runOpfx({"list", folder / "plugins", "--json"});
    // A file that cannot be loaded costs one line on the error stream but does not make the
    // listing fail.
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(lineCount(given.err), 1) << given.err;
    const json document = parsed(given);
    ASSERT_EQ(document["folders"].size(), 1u);
    EXPECT_EQ(document["folders"][0]["folder"], folder / "plugins");
    const json& plugins = document["folders"][0]["plugins"];
    ASSERT_EQ(plugins.size(), 2u);
    // The whole object is compared, so adding a field to the output breaks this line. The path is
    // pasted into JSON text as it is, so it must hold no quotes or backslashes.
    EXPECT_EQ(plugins[0], json::parse(R"({"unique_id": "Flty", "inputs": 2, "outputs": 2, "flags": ["can-replacing"],
        "programs": 1, "parameters": 1, "file": "faulty.so", "path": ")" + (folder / "plugins/faulty.so") + "\"}"));
    // The file is given relative to the listed folder, which shows that subfolders are searched
    // too.
    EXPECT_EQ(plugins[1]["file"], "sub/probe.so");
    EXPECT_EQ(plugins[1]["programs"], 8);
    EXPECT_EQ(plugins[1]["parameters"], 3);
    ASSERT_EQ(document["unreadable"].size(), 1u);
    EXPECT_EQ(document["unreadable"][0]["path"], folder / "plugins/broken.so");

    const Outcome shown = runOpfx({"list", folder / "plugins"});
    // Checks the singular forms as well: "1 program", not "1 programs".
    EXPECT_NE(shown.out.find("  faulty.so     Flty  2 in, 2 out  can-replacing   1 program   1 parameter\n"),
              std::string::npos)
        << shown.out;
}

// Names count by the characters they show, not by their bytes.
TEST(List, ColumnsLineUpAfterNamesOfManyByteCharacters) {
    TempFolder folder;
    fs::copy_file(kProbe, folder.path() / "écho-ß.so");
    fs::copy_file(testPlugin("cli_faulty"), folder.path() / "plain.so");
    const Outcome run = runOpfx({"list", folder.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The longer name shows 9 characters but holds 11 bytes. With 8 characters here, one extra
    // blank lines the IDs up; counting bytes would add three.
    EXPECT_NE(run.out.find("\n  plain.so   Flty"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  écho-ß.so  Prb1"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace cli_test
