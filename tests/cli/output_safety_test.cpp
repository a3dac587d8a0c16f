// What opfx render does to an output that is already there, or is not a plain
// file: links, modes and owners, FIFOs, devices, standard streams, and signals
// or a timeout in the middle of a render.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

constexpr int kRate = 44100;
const std::string kFaulty = testPlugin("cli_faulty");  // 2 in, 2 out: passes through, or hangs with fault=0.8

host::AudioBuffers stereoNoise(int frames) { return testing_support::noise(2, frames, 11, 0.5f); }

// Uses lstat, so a symbolic link is described itself and not its target. The check is an EXPECT
// because ASSERT cannot be used in a function that returns a value; after a failure the caller
// gets a zeroed struct.
struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Callers must have written in.wav to the folder first. The zero tail keeps the output as long as
// the input, so tests can tell new contents by the frame count. Extra options go at the end.
Outcome render(const TempFolder& folder, const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"render", kFaulty, folder / "in.wav", out, "--tail", "0", "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runOpfx(args);
}

TEST(OutputSafety, ReplacedFileKeepsItsModeAndOwner) {
    TempFolder folder;
    writeAudio(folder / "in.wav", stereoNoise(300), kRate);
    writeAudio(folder / "out.wav", stereoNoise(10), kRate);
    ASSERT_EQ(chmod((folder / "out.wav").c_str(), 0600), 0);
    // Giving a file to another user normally takes root, so the owner is only changed, and only
    // checked, when the test runs as root.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown((folder / "out.wav").c_str(), 1234, 4321), 0);
    }
    ASSERT_EQ(render(folder, folder / "out.wav", {"--overwrite"}).status, 0);
    const struct stat after = statOf(folder / "out.wav");
    // The mask drops the file type bits and keeps the permissions with the set-ID and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(after.st_uid, 1234u);
        EXPECT_EQ(after.st_gid, 4321u);
    }
    // 300 frames instead of the former 10 prove that the file was really replaced and not just
    // left alone with its old mode.
    EXPECT_EQ(readAudio(folder / "out.wav").samples.frames(), 300);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST(OutputSafety, SymbolicLinkIsWrittenThroughAndStaysALink) {
    TempFolder folder;
    writeAudio(folder / "in.wav", stereoNoise(300), kRate);
    fs::create_directory(folder / "real");
    writeAudio(folder / "real/take.wav", stereoNoise(10), kRate);
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory of opfx. The second link points to a file that does not exist yet.
    fs::create_symlink("real/take.wav", folder / "out.wav");
    fs::create_symlink("real/new.wav", folder / "dangling.wav");

    ASSERT_EQ(render(folder, folder / "out.wav").status, 1) << "the link's target exists";
    ASSERT_EQ(render(folder, folder / "out.wav", {"--overwrite"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(folder / "out.wav"));
    EXPECT_EQ(readAudio(folder / "real/take.wav").samples.frames(), 300);

    // No --overwrite is needed: what counts is whether the target exists, not whether the link
    // does.
    ASSERT_EQ(render(folder, folder / "dangling.wav").status, 0) << "a new file at the link's target";
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.wav"));
    EXPECT_EQ(readAudio(folder / "real/new.wav").samples.frames(), 300);
    // Only the top level is listed, so this shows that no temporary file stayed beside the links;
    // it says nothing about the inside of "real".
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"dangling.wav", "in.wav", "out.wav", "real"}));
}

TEST(OutputSafety, HardLinkedFileGetsTheNewContentsInPlace) {
    TempFolder folder;
    writeAudio(folder / "in.wav", stereoNoise(300), kRate);
    writeAudio(folder / "out.wav", stereoNoise(10), kRate);
    fs::create_hard_link(folder / "out.wav", folder / "other.wav");
    // Renaming a new file over out.wav would give it another inode and leave other.wav with the
    // old 10 frames. The same inode and a link count of 2 show that the contents were written in
    // place.
    const ino_t inode = statOf(folder / "out.wav").st_ino;
    ASSERT_EQ(render(folder, folder / "out.wav", {"--overwrite"}).status, 0);
    EXPECT_EQ(statOf(folder / "out.wav").st_ino, inode);
    EXPECT_EQ(statOf(folder / "out.wav").st_nlink, 2u);
    EXPECT_EQ(readAudio(folder / "other.wav").samples.frames(), 300);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "other.wav", "out.wav"}));
}

TEST(OutputSafety, FifoIsWrittenAsItIsWithACompleteHeader) {
    TempFolder folder;
    const host::AudioBuffers input = stereoNoise(3000);
    writeAudio(folder / "in.wav", input, kRate);
    const std::string fifo = folder / "out.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Our own writer end keeps the reader from seeing the end before opfx has
    // written, and from waiting for ever if opfx fails.
    const int readEnd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(readEnd, 0);
    // O_NONBLOCK let the read end open without a writer. It is cleared now because a non-blocking
    // read fails while the FIFO is empty, which would end the reader's loop before opfx has
    // written anything.
    fcntl(readEnd, F_SETFL, 0);
    // Does not block, since a read end is already open. O_CLOEXEC keeps the descriptor out of the
    // child process.
    const int writeEnd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writeEnd, 0);
    std::string received;
    // render() returns only when opfx has ended, and a FIFO holds a limited amount, so another
    // thread has to drain it meanwhile.
    std::thread reader([&] {
        char buffer[65536];
        for (ssize_t got; (got = read(readEnd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
    });
    const Outcome run = render(folder, fifo);
    // This must come before the join: read reports the end only when no writer is left, so the
    // reader would otherwise wait for ever.
    close(writeEnd);
    reader.join();
    close(readEnd);
    // Checked only after the join, because a failing ASSERT returns from the test, and destroying
    // a thread that is still joinable terminates the process.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(S_ISFIFO(statOf(folder / "out.wav").st_mode));
    writeBytes(folder / "received.wav", received);
    // A FIFO cannot be rewound to fill in sizes later, so the header must have been right when it
    // was first sent.
    EXPECT_TRUE(readAudio(folder / "received.wav").samples == input);
}

TEST(OutputSafety, DeviceNodeIsWrittenAsItIs) {
    TempFolder folder;
    writeAudio(folder / "in.wav", stereoNoise(300), kRate);
    // A null device of our own; some temporary folders do not allow devices.
    const std::string node = folder / "null.wav";
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node here";
    // mknod can succeed on a file system mounted without device support, where only opening the
    // node fails; hence this second check before opfx is run.
    const int probe = open(node.c_str(), O_WRONLY);
    if (probe < 0) GTEST_SKIP() << "devices cannot be opened in this folder";
    close(probe);
    const Outcome run = render(folder, node);
    EXPECT_EQ(run.status, 0) << run.err;
    // Replacing the node by a temporary file that is renamed over it would leave a regular file
    // here.
    EXPECT_TRUE(S_ISCHR(statOf(node).st_mode));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "null.wav"}));
}

TEST(OutputSafety, StandardInputAndOutputCarryWavByDefault) {
    TempFolder folder;
    const host::AudioBuffers input = stereoNoise(2000);
    writeAudio(folder / "in.wav", input, kRate);
    std::string out;
    // Run without --quiet on purpose: standard output carries the audio, so the summary must not
    // end up in it.
    const Outcome run = runOpfxPiped({"render", kFaulty, "-", "-", "--tail", "0"}, fileBytes(folder / "in.wav"), out);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("processed"), std::string::npos) << "the summary goes to standard error: " << run.err;
    writeBytes(folder / "piped.wav", out);
    const Audio piped = readAudio(folder / "piped.wav");
    EXPECT_EQ(piped.format, kFloatWav);
    EXPECT_TRUE(piped.samples == input);

    const Outcome flac = runOpfxPiped({"render", kFaulty, "-", "-", "--tail", "0", "--format", "flac", "--quiet"},
                                      fileBytes(folder / "in.wav"), out);
    ASSERT_EQ(flac.status, 0) << flac.err;
    writeBytes(folder / "piped.flac", out);
    // The mask keeps only the container type, so the sample format chosen for FLAC does not matter
    // here.
    EXPECT_EQ(readAudio(folder / "piped.flac").format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
}

// The render hangs inside the plug-in once its temporary file exists.
void expectSignalLeavesNothing(int signal) {
    TempFolder folder;
    writeAudio(folder / "in.wav", stereoNoise(5000), kRate);
    RunningOpfx running({"render", kFaulty, folder / "in.wav", folder / "out.wav", "-p", "fault=0.8", "--block",
                         "100", "--quiet"});
    bool started = false;
    // Looks up to 2000 times at intervals of 5 ms, so it waits about 10 s at most. in.wav is
    // already there; a second name means that opfx has created its own file.
    for (int look = 0; look < 2000 && !started; ++look) {
        started = folder.names().size() > 1;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An EXPECT, so that the process is still signalled and waited for when no file appeared.
    EXPECT_TRUE(started) << "no temporary file appeared";
    kill(running.pid(), signal);
    const Outcome run = running.wait();
    // The status follows the shell's convention: SIGTERM is 15, which gives 143.
    EXPECT_EQ(run.status, 128 + signal) << strsignal(signal) << ": " << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"}) << strsignal(signal);
}

TEST(OutputSafety, EveryTerminatingSignalRemovesTheTemporaryFile) {
    // These are signals that end a process by default and that it can handle. SIGKILL cannot be
    // caught, so no cleanup could be expected of it.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2,
                             SIGVTALRM, SIGPROF}) {
        expectSignalLeavesNothing(signal);
    }
}

TEST(OutputSafety, TimeoutStopsAHungPluginWithStatusTwoAndNoOutput) {
    TempFolder folder;
    writeAudio(folder / "in.wav", stereoNoise(5000), kRate);
    // With fault=0.8 the plug-in never finishes its block, so only the time limit can end the run.
    const Outcome run = runOpfx({"render", kFaulty, folder / "in.wav", folder / "out.wav", "-p", "fault=0.8",
                                 "--block", "100", "--timeout", "0.3"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("--timeout"), std::string::npos) << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
}

TEST(OutputSafety, WatchdogStopsAPluginThatMakesNoProgress) {
    TempFolder folder;
    writeAudio(folder / "in.wav", stereoNoise(5000), kRate);
    // The same hang as in the timeout test, but the limit is on time without progress; the message
    // tells the two apart.
    const Outcome run = runOpfx({"render", kFaulty, folder / "in.wav", folder / "out.wav", "-p", "fault=0.8",
                                 "--block", "100", "--watchdog", "0.3"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("made no progress"), std::string::npos) << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
}

}  // namespace
}  // namespace cli_test
