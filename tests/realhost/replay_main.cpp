// realhost_replay: the part of the real-host check that runs on our side.
//   realhost_replay signal OUT.wav RATE CHANNELS SECONDS   writes the test material
//   realhost_replay info IN.wav                            prints "RATE CHANNELS FRAMES PEAK"
//   realhost_replay replay PLUGIN.so LOG IN.wav EXPORT.wav OUT.wav [BLOCK]
//       replays the host's run recorded in LOG (the call recorder's log) on the
//       plug-in through our host library and writes the track's outputs as
//       float WAV, as many frames as the host's EXPORT.wav has, from the frame
//       where the host's export lies in the output stream (the material's
//       first frame, unless the host's export is off by a few frames). With
//       BLOCK, each of the host's processing calls is made in calls of at
//       most BLOCK frames.
//   realhost_replay pad IN.wav OUT.wav FRAMES [CHANNEL]
//       IN.wav (or only its CHANNEL) after FRAMES frames of silence
//   realhost_replay cut OUT.wav START FRAMES IN.wav...
//       FRAMES frames from START on of the IN files, their channels side by side
// Exit 0 done, 1 the host's run does not match (told on stderr), 2 usage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/lib/plugin.h"
#include "tests/realhost/call_log.h"
#include "tests/realhost/export_alignment.h"
#include "tests/realhost/replay.h"
#include "tests/realhost/sound_file.h"
#include "tests/realhost/test_signal.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: realhost_replay signal OUT.wav RATE CHANNELS SECONDS\n"
                 "       realhost_replay info IN.wav\n"
                 "       realhost_replay replay PLUGIN.so LOG IN.wav EXPORT.wav OUT.wav [BLOCK]\n"
                 "       realhost_replay pad IN.wav OUT.wav FRAMES [CHANNEL]\n"
                 "       realhost_replay cut OUT.wav START FRAMES IN.wav...\n");
    return 2;
}

using Arguments = std::vector<std::string>;

int writeSignal(const Arguments& a) {  // OUT RATE CHANNELS SECONDS
    const int rate = std::stoi(a[1]);
    const int channels = std::stoi(a[2]);
    const double seconds = std::stod(a[3]);
    if (rate <= 0 || channels <= 0 || !(seconds > 0.0)) return usage();
    const auto frames = static_cast<std::int32_t>(seconds * rate);
    realhost::writeFloatWav(a[0], {rate, realhost::testSignal(channels, frames, rate)});
    return 0;
}

int printInfo(const Arguments& a) {  // IN
    const realhost::Sound sound = realhost::readSound(a[0]);
    float peak = 0.0f;
    for (std::int32_t c = 0; c < sound.samples.channels(); ++c) {
        for (const float x : sound.samples.channel(c)) peak = std::isnan(x) ? x : std::max(peak, std::fabs(x));
    }
    std::printf("%d %d %d %.6g\n", sound.sampleRate, sound.samples.channels(), sound.samples.frames(),
                static_cast<double>(peak));
    return 0;
}

int pad(const Arguments& a) {  // IN OUT FRAMES [CHANNEL]
    const realhost::Sound in = realhost::readSound(a[0]);
    const int silence = std::stoi(a[2]);
    const int only = a.size() == 4 ? std::stoi(a[3]) : -1;
    if (silence < 0 || only >= in.samples.channels()) return usage();
    const std::int32_t channels = only < 0 ? in.samples.channels() : 1;
    realhost::Sound out{in.sampleRate, host::AudioBuffers(channels, silence + in.samples.frames())};
    for (std::int32_t c = 0; c < channels; ++c) {
        const auto& source = in.samples.channel(only < 0 ? c : only);
        std::copy(source.begin(), source.end(), out.samples.channel(c).begin() + silence);
    }
    realhost::writeFloatWav(a[1], out);
    return 0;
}

int cut(const Arguments& a) {  // OUT START FRAMES IN...
    const int start = std::stoi(a[1]);
    const int frames = std::stoi(a[2]);
    if (start < 0 || frames <= 0) return usage();
    std::vector<realhost::Sound> parts;
    std::int32_t channels = 0;
    for (std::size_t i = 3; i < a.size(); ++i) {
        parts.push_back(realhost::readSound(a[i]));
        channels += parts.back().samples.channels();
    }
    realhost::Sound out{parts[0].sampleRate, host::AudioBuffers(channels, frames)};
    std::int32_t next = 0;
    for (const realhost::Sound& part : parts) {
        const host::AudioBuffers piece = realhost::excerpt(part.samples, start, frames);
        for (std::int32_t c = 0; c < piece.channels(); ++c) out.samples.channel(next++) = piece.channel(c);
    }
    realhost::writeFloatWav(a[0], out);
    return 0;
}

int replayRun(const Arguments& a) {  // PLUGIN LOG IN EXPORT OUT [BLOCK]
    constexpr float kTolerance = 1e-6f;
    constexpr std::int32_t kMaxExportOffset = 256;
    const int block = a.size() == 6 ? std::stoi(a[5]) : 0;
    if (a.size() == 6 && block <= 0) return usage();
    const std::string& plugin = a[0];
    const realhost::Sound material = realhost::readSound(a[2]);
    const realhost::Sound exported = realhost::readSound(a[3]);
    // The recorder stores as many input channels as the plug-in has; read them by its count.
    const auto recorded = realhost::readCallLog(a[1], host::Plugin::load(plugin)->numInputs());
    const realhost::Replay result = realhost::replay(plugin, recorded, material.samples, block);
    const auto offset =
        realhost::exportOffset(result.output, result.preRollFrames, exported.samples, kTolerance, kMaxExportOffset);
    const std::int64_t start = result.preRollFrames + offset.value_or(0);
    realhost::writeFloatWav(a[4], {material.sampleRate, realhost::excerpt(result.output, start, exported.samples.frames())});
    std::printf("pre-roll %lld frames; wiring: %s", static_cast<long long>(result.preRollFrames), result.wiring.c_str());
    if (offset.value_or(0) != 0) std::printf("; Ardour's export is %d frames off", *offset);
    std::printf("\n");
    return 0;
}

struct Command {
    const char* name;
    std::size_t fewest, most;  // arguments after the command's name
    int (*run)(const Arguments&);
};

constexpr Command kCommands[] = {
    {"signal", 4, 4, writeSignal}, {"info", 1, 1, printInfo}, {"replay", 5, 6, replayRun},
    {"pad", 3, 4, pad},            {"cut", 4, 64, cut},
};

int run(int argc, char** argv) {
    if (argc < 2) return usage();
    const Arguments arguments(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
        if (command.name == std::string(argv[1]) && arguments.size() >= command.fewest &&
            arguments.size() <= command.most) {
            return command.run(arguments);
        }
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::logic_error&) {  // a number that is none
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "realhost_replay: %s\n", e.what());
        return 1;
    }
}
