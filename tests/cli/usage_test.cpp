// What a user meets around a render: `opfx help`, messages that speak of the option
// rather than of number ranges, and the tags of the input carried to the output.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <sstream>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

// The renders below that need a plug-in but no particular sound share this one.
const std::string kFaulty = testPlugin("cli_faulty");

// An empty part is found in every text, so pass a real fragment or the check proves nothing.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text of `help render` is compared with that of `render --help` instead of a copy kept here,
// so the wording may change as long as both routes print the same.
TEST(Help, NamesACommandOrAllOfThem) {
    const Outcome all = runOpfx({"help"});
    EXPECT_EQ(all.status, 0);
    EXPECT_TRUE(has(all.out, "render")) << all.out;
    const Outcome render = runOpfx({"help", "render"});
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.out, runOpfx({"render", "--help"}).out);
    EXPECT_TRUE(has(render.out, "-p,--param NAME=VALUE ")) << render.out;
    // The check above would also match a usage that ends in " ...", so the repeat mark has to be
    // ruled out separately.
    EXPECT_FALSE(has(render.out, "NAME=VALUE ...")) << "one value per -p, as the help says";
    const Outcome unknown = runOpfx({"help", "mix"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(has(unknown.err, "help: unknown command 'mix'")) << unknown.err;
}

// The manual page and the bash completion come from the same tables as --help: every
// long option a command's help lists is in both.
TEST(Manual, PageAndCompletionHoldEveryOptionTheHelpLists) {
    TempFolder folder;
    const Outcome written = runOpfx({"--write-manual", folder.path().string()});
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string page = fileBytes(folder / "opfx.1");
    const std::string completion = fileBytes(folder / "opfx.bash");
    // The list is fixed here: a new command is covered once its name is added.
    for (const char* command : {"list", "info", "render", "demo", "diff", "plot"}) {
        // The option lines of the help: "  -p,--param NAME=VALUE ...".
        std::istringstream help(runOpfx({command, "--help"}).out);
        // Counts the long options found, so that a parse that finds none can't pass unseen.
        int options = 0;
        for (std::string line; std::getline(help, line);) {
            // rfind with position 0 tests only the start of the line, which skips headings, usage
            // and wrapped descriptions.
            if (line.rfind("  -", 0) != 0) continue;
            // Takes the names up to the first space after the indent: for "  -p,--param
            // NAME=VALUE" that space is at index 12, which leaves "-p,--param". If no space
            // follows, the length runs past the end and substr takes the rest.
            std::istringstream names(line.substr(2, line.find(' ', 2) - 2));
            for (std::string name; std::getline(names, name, ',');) {
                // Short names are passed over, and --help is not looked for in the page or the
                // completion.
                if (name.rfind("--", 0) != 0 || name == "--help") continue;
                ++options;
                std::string inPage;
                // The page is roff source, where a literal minus is written with a backslash:
                // --param is looked for as \-\-param.
                for (char c : name) inPage += c == '-' ? std::string("\\-") : std::string(1, c);
                EXPECT_TRUE(has(page, inPage)) << command << " " << name;
                // The leading space keeps a name from matching in the middle of another word.
                EXPECT_TRUE(has(completion, " " + name)) << command << " " << name;
            }
        }
        EXPECT_TRUE(has(page, std::string(".SS \"opfx ") + command + "\"")) << command;
        if (std::string(command) == "render") {
            // Without this lower bound a change in the layout of the help would leave the loop
            // with nothing to check, and the test would still pass.
            EXPECT_GT(options, 10);
        }
    }
}

TEST(OptionMessages, SpeakOfTheOptionNotOfNumberRanges) {
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(2, 100, 1), 44100);
    // Each message is a fragment looked for in the error output. The value "-1" is an argument of
    // its own, so it must be read as the value of --program although it starts with a dash.
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"--program", "-1"}, "the program is a whole number from 0, not -1"},
        {{"--program", "2.5"}, "the program is a whole number from 0, not 2.5"},
        {{"--timeout", "0"}, "the timeout is a number above 0, not 0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", kFaulty, folder / "in.wav", folder / "out.wav"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome run = runOpfx(args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_TRUE(has(run.err, c.message)) << run.err;
        // The largest double prints as about 1.8e+308, so this text would show that a raw number
        // range had reached the user.
        EXPECT_FALSE(has(run.err, "e+308")) << run.err;
    }
}

TEST(NullOutput, ProcessesAndReportsWithoutWriting) {
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(2, 1000, 3), 44100);
    const Outcome run = runOpfx({"render", kFaulty, folder / "in.wav", "--null", "--tail", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "processed")) << run.out;
    // The folder still holds only the input, so the render left no output or temporary file behind
    // in it.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
    const Outcome none = runOpfx({"render", kFaulty, folder / "in.wav"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none.err, "give OUT, or --null")) << none.err;
    // An output file together with -n is refused, and the listing below shows that out.wav was not
    // created before the refusal.
    const Outcome both = runOpfx({"render", kFaulty, folder / "in.wav", folder / "out.wav", "-n"});
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
}

// A plug-in's own tail: an echo 2.5 s late lies beyond the 2 s window an unknown plug-in
// gets, but within the 3 s tail the plug-in reports; --silence-window overrides either.
TEST(Tail, FollowsTheTailThePluginReports) {
    TempFolder folder;
    // The input lasts 0.1 s with its only non-zero sample at frame 0, so the echo is due at 2.5 *
    // 44100 = frame 110250, far beyond the end of the input.
    host::AudioBuffers click(1, 4410);
    click.at(0, 0) = 0.5f;
    writeAudio(folder / "in.wav", click, 44100);
    const Outcome reported = runOpfx({"render", testPlugin("cli_echo"), folder / "in.wav", folder / "out.wav"});
    ASSERT_EQ(reported.status, 0) << reported.err;
    const Audio out = readAudio(folder / "out.wav");
    // This must stop the test on failure, since the next check reads frame 110250.
    ASSERT_GT(out.samples.frames(), 110250);
    EXPECT_EQ(out.samples.at(0, 110250), 0.5f) << "the echo is kept";
    const Outcome narrow = runOpfx({"render", testPlugin("cli_echo"), folder / "in.wav", folder / "short.wav",
                                    "--silence-window", "1"});
    ASSERT_EQ(narrow.status, 0) << narrow.err;
    // One second of silence is 44100 frames, counted after the click's own frame 0; the render
    // therefore stops before the echo.
    EXPECT_EQ(readAudio(folder / "short.wav").samples.frames(), 44100 + 1);
}

TEST(Tags, CarryOverWhereBothFormatsHoldThem) {
    TempFolder folder;
    // libsndfile reads the format from this struct when writing, so the fields that aren't set
    // must be zero.
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 44100;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* in = sf_open((folder / "in.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(in, nullptr);
    // Tags are set before any audio is written, so that libsndfile can put them in the header.
    sf_set_string(in, SF_STR_TITLE, "Night Drive");
    sf_set_string(in, SF_STR_ARTIST, "The Testers");
    const host::AudioBuffers noise = testing_support::noise(2, 100, 2);
    // libsndfile takes the samples frame by frame, so the channel loop is the inner one. The count
    // passed to sf_writef_float is in frames: 100 frames are 200 floats.
    std::vector<float> interleaved;
    for (int i = 0; i < 100; ++i)
        for (int c = 0; c < 2; ++c) interleaved.push_back(noise.at(c, i));
    sf_writef_float(in, interleaved.data(), 100);
    sf_close(in);

    for (const char* name : {"out.wav", "out.flac"}) {
        SCOPED_TRACE(name);
        const Outcome run = runOpfx({"render", kFaulty, folder / "in.wav", folder / name, "--tail", "0", "--quiet"});
        ASSERT_EQ(run.status, 0) << run.err;
        // For reading, libsndfile wants the format field to be zero and fills in the struct
        // itself.
        SF_INFO read{};
        SNDFILE* out = sf_open((folder / name).c_str(), SFM_READ, &read);
        ASSERT_NE(out, nullptr);
        // A missing tag comes back as null, which the checks turn into an empty string. The texts
        // belong to the open file, so they must be compared before sf_close.
        const char* title = sf_get_string(out, SF_STR_TITLE);
        const char* artist = sf_get_string(out, SF_STR_ARTIST);
        EXPECT_STREQ(title ? title : "", "Night Drive");
        EXPECT_STREQ(artist ? artist : "", "The Testers");
        sf_close(out);
    }
}

}  // namespace
}  // namespace cli_test
