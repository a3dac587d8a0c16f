/*
 * Starts the opfx program as a child process in a controlled environment, gathers what it prints
 * and how it ends, and moves bytes and audio between disk and the tests. runOpfx and runOpfxPiped
 * both build a RunningOpfx, whose constructor forks and whose wait() reaps the child before it
 * reads the captured files. Those files live in a TempFolder owned by the object, so wait() has to
 * be called while the object still exists. Audio passes through libsndfile as interleaved floats
 * and is regrouped by channel in AudioBuffers.
 */
#include "tests/cli/cli_harness.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace cli_test {
namespace {

// A file that cannot be opened gives an empty string rather than an error. wait() relies on this:
// when the caller supplies the output descriptor, the "out" file is never created and Outcome::out
// is empty.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "opfx-cli-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs a writable string, and the pattern
    // holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // A test may have taken away the owner's permissions on the folder, which would stop its
    // entries from being removed. The error_code overloads keep the destructor from throwing.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> found;
    // directory_iterator promises no order, so the names are sorted to make exact list comparisons
    // possible.
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> TempFolder::names() const { return namesIn(folder); }

// captured is declared before outFile and errFile, so the folder exists by the time their paths
// are built from it.
RunningOpfx::RunningOpfx(const std::vector<std::string>& args, int input, int output,
                         const std::map<std::string, std::string>& environment)
    : outFile(captured / "out"), errFile(captured / "err") {
    std::map<std::string, std::string> variables{{"PATH", "/usr/bin:/bin"}, {"HOME", "/nonexistent-home"}};
    for (const auto& [name, value] : environment) variables[name] = value;
    std::vector<std::string> envTexts;
    for (const auto& [name, value] : variables) envTexts.push_back(name + "=" + value);
    std::vector<char*> envp;
    // The pointers refer into envTexts, so every text is appended before the first pointer is
    // taken; later growth could move the strings. The argument list below follows the same order.
    for (auto& text : envTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::vector<std::string> argTexts{OPFX_CLI};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& text : argTexts) argv.push_back(text.data());
    argv.push_back(nullptr);

    child = fork();
    if (child == 0) {
        // Ignored signals and the blocked mask survive execve, so both are reset. Without this, a
        // child started after runOpfxPiped would inherit the ignored SIGPIPE.
        for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const int in = input >= 0 ? input : open("/dev/null", O_RDONLY);
        const int out = output >= 0 ? output : open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // dup2 leaves close-on-exec off on the copies, so pipe ends made with O_CLOEXEC stay open
        // as descriptors 0 and 1. closefrom then drops the originals.
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        closefrom(STDERR_FILENO + 1);
        execve(argv[0], argv.data(), envp.data());
        // Reached when execve fails. _exit skips the exit handlers and buffered output copied from
        // the test process.
        _exit(127);
    }
}

Outcome RunningOpfx::wait() {
    int status = 0;
    waitpid(child, &status, 0);
    Outcome run;
    // An exit with 3 gives 3; a death by signal 11 gives 128 + 11 = 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = contents(outFile);
    run.err = contents(errFile);
    return run;
}

Outcome runOpfx(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment) {
    return RunningOpfx(args, -1, -1, environment).wait();
}

Outcome runOpfxPiped(const std::vector<std::string>& args, const std::string& input, std::string& output) {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot make pipes");
    RunningOpfx running(args, in[0], out[1]);
    // The parent has to drop its copies of the child's ends. With out[1] still open here, the read
    // loop below would never see the end of the output.
    close(in[0]);
    close(out[1]);
    std::signal(SIGPIPE, SIG_IGN);  // opfx may stop reading early
    // Input is fed from a second thread because a pipe holds a limited amount: a single thread
    // could block writing while opfx blocks on its own full output pipe.
    std::thread feeder([&] {
        for (std::size_t done = 0; done < input.size();) {
            const ssize_t put = write(in[1], input.data() + done, input.size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
        // Closing the write end is what lets opfx see the end of its input.
        close(in[1]);
    });
    output.clear();
    char buffer[65536];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    feeder.join();
    return running.wait();
}

std::string fileBytes(const std::string& path) { return contents(path); }

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void writeAudio(const std::string& path, const host::AudioBuffers& samples, int sampleRate, int format) {
    SF_INFO info{};
    info.channels = samples.channels();
    info.samplerate = sampleRate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved(static_cast<std::size_t>(samples.frames() * samples.channels()));
    // Samples are stored frame by frame: in a stereo file, channel 1 of frame 3 goes to index 3 *
    // 2 + 1 = 7.
    for (int frame = 0; frame < samples.frames(); ++frame) {
        for (int c = 0; c < samples.channels(); ++c)
            interleaved[static_cast<std::size_t>(frame * samples.channels() + c)] = samples.at(c, frame);
    }
    sf_writef_float(file, interleaved.data(), samples.frames());
    sf_close(file);
}

Audio readAudio(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    Audio audio{host::AudioBuffers(info.channels, static_cast<std::int32_t>(info.frames)), info.samplerate,
                info.format};
    for (int frame = 0; frame < info.frames; ++frame) {
        for (int c = 0; c < info.channels; ++c)
            audio.samples.at(c, frame) = interleaved[static_cast<std::size_t>(frame * info.channels + c)];
    }
    return audio;
}

bool sameAudio(const std::string& a, const std::string& b) {
    const Audio first = readAudio(a);
    const Audio second = readAudio(b);
    if (first.format != second.format || first.sampleRate != second.sampleRate ||
        first.samples.channels() != second.samples.channels() || first.samples.frames() != second.samples.frames())
        return false;
    for (std::int32_t c = 0; c < first.samples.channels(); ++c) {
        const std::vector<float>& x = first.samples.channel(c);
        const std::vector<float>& y = second.samples.channel(c);
        // Comparing bytes lets identical NaNs match and tells 0.0 from -0.0, neither of which ==
        // would do.
        if (std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) != 0) return false;
    }
    return true;
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::string testPlugin(const std::string& name) { return std::string(OPFX_TEST_PLUGIN_DIR) + "/" + name + ".so"; }
std::string plugin(const std::string& name) { return std::string(OPFX_PLUGIN_DIR) + "/" + name + ".so"; }

}  // namespace cli_test
