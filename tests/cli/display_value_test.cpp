// --param with values in display units, and parameters named by NAME#K and
// NAME LABEL: every kind of display our plug-ins have round-trips, i.e. the
// normalised value opfx chose, given back as a bare number, shows the same.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>

#include "tests/cli/cli_harness.h"
#include "tests/cli/info_json.h"

namespace cli_test {
namespace {

using Json = nlohmann::json;

// The index pins down which parameter the name was resolved to, and also picks that parameter out
// of the full list that info prints.
struct DisplayCase {
    const char* plugin;
    const char* assignment;
    int index;
    const char* display;  // what the chosen value shows, with its unit
};

// dB, -oo, Hz and kHz, ms and s, %, choices, Off, pans, degrees, ratios,
// feet, octaves; parameters by name, NAME#K and NAME LABEL.
const DisplayCase kCases[] = {
    {"peaklimiter", "Threshold=-12 dB", 2, "-12.00 dB"},
    {"peaklimiter", "Threshold=-80dB", 2, "-80.00 dB"},
    {"toneeq", "Lo=+6 dB", 3, "6.00 dB"},
    {"toneeq", "Master=-oo", 5, "-\u00B0\u00B0 dB"},
    {"toneeq", "Master=-inf dB", 5, "-\u00B0\u00B0 dB"},
    {"paraeq", "Mid Hz=1 kHz", 0, "1000.00 Hz"},
    {"paraeq", "mid  DB=-9 dB", 1, "-9.00 dB"},
    {"paraeq", "Mid#3=0.5 octaves", 2, "0.50 Octaves"},
    {"graphiceq", "dB 640=-6 dB", 3, "-6.00"},
    {"graphiceq", "dB#7=+9 dB", 6, "9.00"},
    {"flutterecho", "Delay=250 ms", 0, "250.00 mSec"},
    {"flutterecho", "Delay=1 s", 0, "1000.00 mSec"},
    {"flutterecho", "Lo Cut=1.5 kHz", 6, "1500 Hz"},
    {"flutterecho", "Lo Cut=Off", 6, "Off"},
    {"flutterecho", "Hi Cut=off", 5, "Off"},
    {"flutterecho", "LFO=tri", 4, "TRI"},
    {"flutterecho", "Flutter=1 %", 2, "1.0000 %"},
    {"flutterecho", "Pan A=<C>", 8, "<C>"},
    {"flutterecho", "Dry:Wet=50:50", 7, "50:50"},
    {"stagephaser", "Wet=40%", 1, "40%"},
    {"stagephaser", "FeedBack=-50%", 3, "-50%"},
    {"stagephaser", "Mode=Bi-Phase", 6, "Bi-Phase"},
    {"stagephaser", "Stages=6 Stage", 7, "6 Stage"},
    {"stagephaser", "Rate=2 Hz", 5, "2.00 Hz"},
    {"ambience", "RevT=2 s", 1, "2.00 Secs"},
    {"ambience", "Size=100 feet", 0, "100.00 Feet"},
    {"splitchorus", "Phase Sep=90\u00B0", 5, "90\u00B0"},
    {"leveler", "Ratio=4:1", 3, "4.00:1"},
    {"noisegate", "Attack=5 ms", 2, "5.00 mSec"},
};

TEST(DisplayValues, EveryKindOfDisplayRoundTrips) {
    for (const DisplayCase& c : kCases) {
        SCOPED_TRACE(std::string(c.plugin) + " " + c.assignment);
        const Json info = infoJson({plugin(c.plugin), "--param", c.assignment});
        // One --param gives one entry in settings. The check is an ASSERT because the next line
        // takes the first entry.
        ASSERT_EQ(info["settings"].size(), 1u);
        const Json& setting = info["settings"][0];
        EXPECT_EQ(setting["index"], c.index);
        // Exact means the display can show the request itself, not just something near it; the
        // test after this one covers the other case.
        EXPECT_TRUE(setting["exact"]);
        EXPECT_TRUE(setting["display_value"]);
        EXPECT_EQ(setting["display"], c.display);
        const Json& parameter = info["parameters"][c.index];
        // The chosen value is reported in two places, with the setting and in the parameter list,
        // and they have to agree.
        EXPECT_EQ(setting["value"], parameter["value"]);

        // The value, given back as a bare number, shows the same.
        char value[32];
        // Nine significant digits are enough to bring any float back unchanged, and the longest
        // such text fits easily in 32 characters.
        std::snprintf(value, sizeof value, "%.9g", static_cast<double>(setting["value"]));
        // The parameter is named by its index this time, so the second run depends neither on name
        // lookup nor on units, just on the normalised value.
        const Json again = infoJson({plugin(c.plugin), "--param", std::to_string(c.index) + "=" + value});
        EXPECT_EQ(again["parameters"][c.index]["display"], parameter["display"]);
    }
}

TEST(DisplayValues, TheNearestDisplayIsTakenAndSaidWhenTheLawCannotShowTheRequest) {
    const Outcome run = runOpfx({"info", plugin("stagephaser"), "--param", "Wet=69.5%", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json info = Json::parse(run.out);
    EXPECT_FALSE(info["settings"][0]["exact"]);
    const std::string shown = info["parameters"][1]["display"];
    // The parameter shows whole percents, so 69% and 70% are equally near to 69.5% and either is
    // accepted.
    EXPECT_TRUE(shown == "69%" || shown == "70%") << shown;

    const Outcome text = runOpfx({"info", plugin("stagephaser"), "--param", "Wet=69.5%"});
    EXPECT_NE(text.out.find("Wet=69.5%: "), std::string::npos) << text.out;
    // The text output has to name the same display that the JSON run reported, so both runs must
    // settle on the same neighbour.
    EXPECT_NE(text.out.find("shows the nearest it can, " + shown), std::string::npos) << text.out;
}

// The message is a part of the expected error line, searched for within standard error.
struct RefusedCase {
    const char* plugin;
    const char* assignment;
    const char* message;
};

TEST(DisplayValues, OutOfReachWrongUnitsAndUnknownTextsAreRefusedWithWhatItShows) {
    // The rows go through the ways a request can fail: above the range, above it after conversion
    // (1.5 s is 1500 ms against a top of 1000), a unit of another kind, an unknown text, a bare
    // number outside 0 to 1, a #K beyond the last match, and a name that does not exist.
    const RefusedCase cases[] = {
        {"peaklimiter", "Threshold=+3 dB", "'+3 dB' is out of reach: the parameter shows -80.00 dB to 0.00 dB"},
        {"flutterecho", "Delay=1.5 s", "out of reach: the parameter shows 0.00 mSec to 1000.00 mSec"},
        {"flutterecho", "Delay=3 dB", "'3 dB' is in dB, but the parameter shows mSec"},
        {"flutterecho", "LFO=square",
         "'square' is not a number, nor a text the parameter shows (it shows SINE, TRI, EXP1, EXP2)"},
        {"peaklimiter", "Threshold=-12", "a bare number is normalised, from 0 to 1"},
        {"graphiceq", "dB#8=0.5", "graphiceq.so has 7 parameters named 'dB', #1 to #7"},
        {"paraeq", "Mid Volume=0.5", "has no parameter 'Mid Volume'"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.assignment);
        const Outcome run = runOpfx({"info", plugin(c.plugin), "--param", c.assignment});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refusal takes exactly one line, even when it lists what the parameter can show.
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
    }
}

TEST(DisplayValues, ARepeatedNameListsEveryMatchWithItsLabelAndDisplay) {
    const Outcome run = runOpfx({"info", plugin("graphiceq"), "--param", "dB=+3 dB"});
    EXPECT_EQ(run.status, 1);
    const char* labels[] = {"80", "160", "320", "640", "1280", "2560", "5120"};
    for (int k = 0; k < 7; ++k) {
        // Parameter indices count from 0 and #K from 1, so k = 2 expects "2 = dB#3, label '320',
        // shows 0.00".
        const std::string entry =
            std::to_string(k) + " = dB#" + std::to_string(k + 1) + ", label '" + labels[k] + "', shows 0.00";
        EXPECT_NE(run.err.find(entry), std::string::npos) << entry << "\n" << run.err;
    }
}

TEST(DisplayValues, RenderNotesTheChoiceAndGivesWhatTheBareValueGives) {
    TempFolder folder;
    host::AudioBuffers input(2, 4410);
    for (int i = 0; i < input.frames(); ++i) {
        // A sawtooth that repeats every 100 frames and runs from -0.5 to 0.49. Its peak is about
        // -6 dBFS, above the -12 dB threshold, so the limiter has something to do. The second
        // channel is the same wave inverted.
        input.at(0, i) = 0.5f * static_cast<float>((i % 100) - 50) / 50.0f;
        input.at(1, i) = -input.at(0, i);
    }
    writeAudio(folder / "in.wav", input, 44100);
    const Json info = infoJson({plugin("peaklimiter"), "--param", "Threshold=-12 dB"});
    char value[32];
    // The value found by info is passed to the second render below. All nine digits matter,
    // because the two results are compared bit for bit.
    std::snprintf(value, sizeof value, "%.9g", static_cast<double>(info["settings"][0]["value"]));

    const Outcome units =
        runOpfx({"render", plugin("peaklimiter"), folder / "in.wav", folder / "units.wav", "-p", "Threshold=-12 dB"});
    ASSERT_EQ(units.status, 0) << units.err;
    // The note about the chosen value goes to standard error, even though the render succeeds.
    EXPECT_NE(units.err.find("note: --param Threshold=-12 dB: "), std::string::npos) << units.err;
    EXPECT_NE(units.err.find(" shows -12.00 dB\n"), std::string::npos) << units.err;
    const Outcome bare = runOpfx(
        {"render", plugin("peaklimiter"), folder / "in.wav", folder / "bare.wav", "-p", std::string("2=") + value});
    ASSERT_EQ(bare.status, 0) << bare.err;
    // The samples are compared rather than the file bytes, since two float WAV files written at
    // different times may differ in their headers.
    EXPECT_TRUE(sameAudio(folder / "units.wav", folder / "bare.wav"));
}

// The dynamics work their times out from the sample rate: a time is found at
// the rate of the file.
TEST(DisplayValues, ATimeIsFoundAtTheFilesSampleRate) {
    TempFolder folder;
    std::string notes[2];
    const int rates[] = {44100, 48000};
    for (int k = 0; k < 2; ++k) {
        // A hundredth of a second at 44100 Hz is enough, because the test looks at the note and
        // not at the rendered audio.
        writeAudio(folder / "in.wav", host::AudioBuffers(2, 441), rates[k]);
        // Both passes write the same out.wav, so the second needs --overwrite. The note has to
        // appear even with -q.
        const Outcome run = runOpfx({"render", plugin("noisegate"), folder / "in.wav", folder / "out.wav", "-p",
                                     "Attack=5 ms", "--overwrite", "-q"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(" shows 5.00 mSec\n"), std::string::npos) << run.err;
        notes[k] = run.err;
    }
    // Both notes end with the same 5.00 mSec, so what differs between them has to be the
    // normalised value chosen to reach it.
    EXPECT_NE(notes[0], notes[1]);  // another value at another rate
}

}  // namespace
}  // namespace cli_test
