#include "tests/cli/cli_harness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cli_test {
namespace {

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "opfx-cli-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

Outcome runOpfx(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment) {
    TempFolder captured;
    const std::string outFile = captured / "out";
    const std::string errFile = captured / "err";

    std::map<std::string, std::string> variables{{"PATH", "/usr/bin:/bin"}, {"HOME", "/nonexistent-home"}};
    for (const auto& [name, value] : environment) variables[name] = value;
    std::vector<std::string> envTexts;
    for (const auto& [name, value] : variables) envTexts.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : envTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::vector<std::string> argTexts{OPFX_CLI};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& text : argTexts) argv.push_back(text.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int none = open("/dev/null", O_RDONLY);
        dup2(none, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = contents(outFile);
    run.err = contents(errFile);
    return run;
}

void writeAudio(const std::string& path, const host::AudioBuffers& samples, int sampleRate, int format) {
    SF_INFO info{};
    info.channels = samples.channels();
    info.samplerate = sampleRate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved(static_cast<std::size_t>(samples.frames() * samples.channels()));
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

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::string testPlugin(const std::string& name) { return std::string(OPFX_TEST_PLUGIN_DIR) + "/" + name + ".so"; }
std::string plugin(const std::string& name) { return std::string(OPFX_PLUGIN_DIR) + "/" + name + ".so"; }

}  // namespace cli_test
