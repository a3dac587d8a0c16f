// Every mistake a user can make gets one line on standard error, a non-zero
// exit status and no output file (nor a temporary one) left behind.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

// This plug-in serves the cases that need a working effect and the ones about programs, of which
// it has eight, numbered 0 to 7.
const std::string kProbe = testPlugin("probe_first");
// It has a single parameter, so index 1 is already out of range, and two inputs, so a
// three-channel file cannot be fed to it.
const std::string kStereo = testPlugin("cli_faulty");

struct BadInput {
    const char* what;
    // A word is replaced only when the whole argument matches, so OUT.mp3 and NOFOLDER/out.wav are
    // entries of their own and not OUT or a folder with something added.
    std::vector<std::string> args;  // IN, OUT and NOTAUDIO stand for files in the test's folder
    // Status 1 stands for a mistake in the request itself, including an output that exists or is a
    // folder and a plug-in path with nothing there. Status 2 stands for a file or folder that was
    // named but cannot be read, written, opened or fed.
    int status;
    const char* message;  // a part of the one line on standard error
};

// Each row holds one mistake in an otherwise acceptable command, so the message can only be about
// that mistake. The value nan has its own row because it compares false with both bounds, and a
// check written as "below 0 or above 1" would let it pass. The row on the unannounced replacing
// call exists only in builds whose plug-ins do not announce it; elsewhere the same command is
// valid.
const BadInput kBadInputs[] = {
    {"missing input", {"render", kProbe, "MISSING", "OUT"}, 2, "no such file"},
    {"input that is a folder", {"render", kProbe, "FOLDER", "OUT"}, 2, "it is a folder"},
    {"input that is not audio", {"render", kProbe, "NOTAUDIO", "OUT"}, 2, "as audio"},
    {"unknown plug-in name", {"render", "no-such-plugin", "IN", "OUT"}, 1, "no plug-in named 'no-such-plugin'"},
    {"unknown plug-in path", {"render", "/no/such/plugin.so", "IN", "OUT"}, 1, "no plug-in file"},
    {"plug-in file that is not a plug-in", {"render", "NOTAUDIO", "IN", "OUT"}, 2, "cannot be opened as a plug-in"},
    {"unknown parameter name", {"render", kStereo, "IN", "OUT", "--param", "depth=0.5"}, 1, "no parameter 'depth'"},
    {"parameter index out of range", {"render", kStereo, "IN", "OUT", "--param", "1=0.5"}, 1, "parameters 0 to 0"},
    {"value above 1", {"render", kStereo, "IN", "OUT", "--param", "fault=1.5"}, 1, "from 0 to 1"},
    {"value below 0", {"render", kStereo, "IN", "OUT", "--param", "fault=-0.1"}, 1, "from 0 to 1"},
    {"value not a number", {"render", kStereo, "IN", "OUT", "--param", "fault=nan"}, 1, "not a number"},
    {"value missing", {"render", kStereo, "IN", "OUT", "--param", "fault"}, 1, "NAME=VALUE"},
    {"program out of range", {"render", kProbe, "IN", "OUT", "--program", "8"}, 1, "programs 0 to 7"},
    {"negative program", {"render", kProbe, "IN", "OUT", "--program", "-1"}, 1, "--program"},
    {"channels that cannot be fed", {"render", kStereo, "IN3", "OUT"}, 2, "cannot feed it"},
    {"output folder missing", {"render", kProbe, "IN", "NOFOLDER/out.wav"}, 2, "cannot write"},
    {"output that is a folder", {"render", kProbe, "IN", "FOLDER"}, 1, "it is a folder"},
    {"output that exists", {"render", kProbe, "IN", "IN"}, 1, "exists (use --overwrite"},
#ifndef OPFX_ANNOUNCE_REPLACING
    {"replacing call not announced", {"render", kProbe, "IN", "OUT", "--replacing"}, 1, "does not announce"},
#endif
    {"both processing calls", {"render", kProbe, "IN", "OUT", "--replacing", "--accumulate"}, 1, "excludes"},
    {"block size 0", {"render", kProbe, "IN", "OUT", "--block", "0"}, 1, "--block"},
    {"negative tail", {"render", kProbe, "IN", "OUT", "--tail", "-1"}, 1, "--tail"},
    {"unknown format", {"render", kProbe, "IN", "OUT", "--format", "mp3"}, 1, "--format"},
    {"unknown extension", {"render", kProbe, "IN", "OUT.mp3"}, 1, "known: .wav, .aif, .aiff, .flac"},
    {"extension of a format we do not write", {"render", kProbe, "IN", "OUT.ogg"}, 1, "known: .wav"},
    {"no extension", {"render", kProbe, "IN", "OUTNOEXT"}, 1, "or give --format"},
    {"unknown dither", {"render", kProbe, "IN", "OUT", "--dither", "shaped"}, 1, "--dither"},
    {"timeout of 0", {"render", kProbe, "IN", "OUT", "--timeout", "0"}, 1, "--timeout"},
    {"unknown width", {"render", kProbe, "IN", "OUT", "--bits", "20"}, 1, "--bits"},
    {"width the format cannot hold",
     {"render", kProbe, "IN", "OUT", "--format", "flac", "--bits", "32"},
     1,
     "cannot hold"},
    {"unknown option", {"render", kProbe, "IN", "OUT", "--loud"}, 1, "--loud"},
    {"missing argument", {"render", kProbe, "IN"}, 1, "give OUT, or --null to write no output"},
    {"unknown command", {"play", kProbe}, 1, "unknown command 'play'"},
    {"no command", {}, 1, "subcommand is required"},
    {"info of an unknown plug-in", {"info", "no-such-plugin"}, 1, "no plug-in named"},
    {"list of a missing folder", {"list", "MISSING"}, 2, "cannot read folder"},
    {"diff of a missing file", {"diff", "IN", "MISSING"}, 2, "no such file"},
    {"negative tolerance", {"diff", "IN", "IN", "--tolerance", "-1"}, 1, "--tolerance"},
};

TEST(BadInput, OneLineNonZeroExitAndNoOutput) {
    for (const auto& bad : kBadInputs) {
        // A new folder for each row keeps a file left by one case from being blamed on the next,
        // or from turning a later "no such file" into "exists".
        TempFolder folder;
        writeAudio(folder / "in.wav", testing_support::noise(2, 100), 44100);
        writeAudio(folder / "in3.wav", testing_support::noise(3, 100), 44100);
        // The same file serves as bad audio and as a bad plug-in. The stream is a temporary, so it
        // is closed and its text is on disk before the program starts.
        std::ofstream(folder / "notes.so") << "not audio, not a plug-in\n";
        // The folder has to exist for the rows that pass a folder where a file is expected;
        // nofolder and missing.wav are deliberately never created.
        fs::create_directory(folder / "folder");
        // Taken after the set-up and before the run, so any difference later is the program's
        // doing.
        const std::vector<std::string> before = folder.names();

        std::vector<std::string> args;
        for (const auto& arg : bad.args) {
            const std::map<std::string, std::string> files{{"IN", folder / "in.wav"},
                                                           {"IN3", folder / "in3.wav"},
                                                           {"OUT", folder / "out.wav"},
                                                           {"OUT.mp3", folder / "out.mp3"},
                                                           {"OUT.ogg", folder / "out.ogg"},
                                                           {"OUTNOEXT", folder / "out"},
                                                           {"MISSING", folder / "missing.wav"},
                                                           {"NOTAUDIO", folder / "notes.so"},
                                                           {"FOLDER", folder / "folder"},
                                                           {"NOFOLDER/out.wav", folder / "nofolder/out.wav"}};
            const auto file = files.find(arg);
            // Words without an entry, such as options, numbers and plug-in paths, go through
            // unchanged.
            args.push_back(file == files.end() ? arg : file->second);
        }
        const Outcome run = runOpfx(args);
        // The checks are all EXPECT, so one failing row reports everything wrong with it and the
        // remaining rows still run.
        EXPECT_EQ(run.status, bad.status) << bad.what << ": " << run.err;
        // Exactly one line also rules out a usage text printed after the message, or the same
        // mistake being reported twice.
        EXPECT_EQ(lineCount(run.err), 1) << bad.what << ": " << run.err;
        EXPECT_NE(run.err.find(bad.message), std::string::npos) << bad.what << ": " << run.err;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the line begins with the program's name; npos means it does not.
        EXPECT_EQ(run.err.rfind("opfx: ", 0), 0u) << bad.what << ": " << run.err;
        // Comparing the whole list catches temporary files under any name, not just the requested
        // output.
        EXPECT_EQ(folder.names(), before) << bad.what << ": no file may be left behind";
    }
}

}  // namespace
}  // namespace cli_test
