// opfx list and info, and the order in which plug-ins are searched for.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/cli/cli_harness.h"

namespace cli_test {
namespace {

#ifdef OPFX_ANNOUNCE_REPLACING
const std::string kProbeFlags = "can-replacing";
#else
// Padded to the 13 characters of "can-replacing", because the listing aligns its columns and the
// test compares whole lines.
const std::string kProbeFlags = "none         ";
#endif

// A folder holding copies of built plug-ins under names of the test's choice.
void place(const TempFolder& folder, const std::string& sub, const std::string& plugin, const std::string& name) {
    // The parents are made as well, so a nested sub such as "home/.vst" works. copy_file throws if
    // the target already exists, so a name can be placed once per folder.
    fs::create_directories(folder.path() / sub);
    fs::copy_file(plugin, folder.path() / sub / name);
}

TEST(List, OneLinePerPluginWithIdChannelsFlagsAndCounts) {
    TempFolder folder;
    // Placed in reverse alphabetical order: the expected text has faulty.so first, so the listing
    // must be sorted by name.
    place(folder, "plugins", testPlugin("probe_first"), "probe.so");
    place(folder, "plugins", testPlugin("cli_faulty"), "faulty.so");
    const Outcome run = runOpfx({"list", folder / "plugins"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole text is compared, padding included: " 1 program" is right-aligned to the ten
    // characters of "8 programs".
    EXPECT_EQ(run.out, folder / "plugins\n" +
                           "  faulty.so  Flty  2 in, 2 out  can-replacing   1 program   1 parameter\n"
                           "  probe.so   Prb1  1 in, 2 out  " +
                           kProbeFlags + "  8 programs  3 parameters\n");
}

TEST(List, ReportsAFileThatIsNoPluginAndGoesOn) {
    TempFolder folder;
    place(folder, "plugins", testPlugin("probe_first"), "probe.so");
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // opfx starts.
    std::ofstream(folder / "plugins/broken.so") << "no library\n";
    const Outcome run = runOpfx({"list", folder / "plugins"});
    // One unreadable file costs a line on standard error but not the exit status, as long as
    // another plug-in could be read.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.out.find("probe.so"), std::string::npos);
}

// The system folders may hold any plug-ins; each is read in a child process
// of its own, so none of them can break the listing of ours.
TEST(List, WithoutFolderListsTheSearchFoldersInOrder) {
    TempFolder folder;
    place(folder, "a", testPlugin("probe_first"), "probe.so");
    place(folder, "b", testPlugin("cli_faulty"), "faulty.so");
    place(folder, "home/.vst", testPlugin("probe_first"), "home.so");
    place(folder, "home/.lxvst", testPlugin("cli_faulty"), "lxhome.so");
    // LXVST_PATH points to "b" and VST_PATH to "a", so the expected order cannot come from sorting
    // the folder names.
    const Outcome run =
        runOpfx({"list"}, {{"LXVST_PATH", folder / "b"}, {"VST_PATH", folder / "a"}, {"HOME", folder / "home"}});
    ASSERT_EQ(run.status, 0) << run.err;
    // The newline in each search text makes it match a heading that ends there, not a longer path
    // that starts the same way.
    const auto b = run.out.find(folder / "b\n");
    const auto a = run.out.find(folder / "a\n");
    const auto home = run.out.find(folder / "home/.vst\n");
    const auto lxhome = run.out.find(folder / "home/.lxvst\n");
    const auto build = run.out.find("\n" + std::string(OPFX_PLUGIN_DIR) + "\n");
    // npos is the largest value, so a missing folder in the middle fails the comparison with its
    // successor. A missing last one would pass as "later", which is why build gets its own check
    // below.
    ASSERT_NE(b, std::string::npos) << run.out;
    EXPECT_LT(b, a);
    EXPECT_LT(a, home);
    EXPECT_LT(home, lxhome);
    EXPECT_LT(lxhome, build);
    EXPECT_NE(build, std::string::npos) << run.out;
}

// A name is looked up in LXVST_PATH, VST_PATH, ~/.vst, then the build's folder;
// the first folder holding it wins.
TEST(Info, FindsAPluginByNameInSearchOrder) {
    TempFolder folder;
    place(folder, "lx", testPlugin("cli_faulty"), "same.so");
    place(folder, "vst", testPlugin("probe_first"), "same.so");
    place(folder, "home/.vst", testPlugin("cli_faulty"), "mine.so");
    const std::map<std::string, std::string> both{{"LXVST_PATH", folder / "lx"}, {"VST_PATH", folder / "vst"}};
    // Both folders hold a same.so. The ID tells which copy was read: Flty is the one in
    // LXVST_PATH.
    EXPECT_NE(runOpfx({"info", "same"}, both).out.find("Flty"), std::string::npos);
    // The variable is a colon-separated list, and a folder in it that does not exist is passed
    // over.
    EXPECT_NE(runOpfx({"info", "same.so"}, {{"VST_PATH", "/none:" + (folder / "vst")}}).out.find("Prb1"),
              std::string::npos);
    EXPECT_NE(runOpfx({"info", "mine"}, {{"HOME", folder / "home"}}).out.find("Flty"), std::string::npos);
    // Without the HOME of the line above the name is not found, so that hit did come from the
    // test's own home folder.
    EXPECT_EQ(runOpfx({"info", "mine"}).status, 1);
}

TEST(Info, ShowsIdentityParametersAndPrograms) {
    const Outcome run = runOpfx({"info", testPlugin("cli_faulty")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Each text is searched for on its own, so neither the order of the lines nor extra lines
    // between them matter. The hexadecimal ID is the four characters with the first in the highest
    // byte: F is 46, l is 6C, t is 74, y is 79.
    for (const char* line :
         {"unique ID      Flty (0x466C7479)\n", "channels       2 in, 2 out\n", "flags          can-replacing\n",
          "programs       1\n", "parameters     1\n", "  index  name   display  label     value\n",
          "      0  Fault                  0.000000\n", "programs (* current)\n  *  0\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "in:\n" << run.out;
    }
}

}  // namespace
}  // namespace cli_test
