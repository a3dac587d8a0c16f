// realhost_replay: the part of the real-host check that runs on our side.
//   realhost_replay signal OUT.wav RATE CHANNELS SECONDS   writes the test material
//   realhost_replay info IN.wav                            prints "RATE CHANNELS FRAMES PEAK"
//   realhost_replay replay PLUGIN.so LOG IN.wav EXPORT.wav OUT.wav
//       replays the host's run recorded in LOG (the call recorder's log) on the
//       plug-in through our host library and writes the track's outputs as
//       float WAV, as many frames as the host's EXPORT.wav has, from the frame
//       where the host's export lies in the output stream (the material's
//       first frame, unless the host's export is off by a few frames).
// Exit 0 done, 1 the host's run does not match (told on stderr), 2 usage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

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
                 "       realhost_replay replay PLUGIN.so LOG IN.wav EXPORT.wav OUT.wav\n");
    return 2;
}

int run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "signal" && argc == 6) {
        const int rate = std::atoi(argv[3]);
        const int channels = std::atoi(argv[4]);
        const double seconds = std::atof(argv[5]);
        if (rate <= 0 || channels <= 0 || !(seconds > 0.0)) return usage();
        const auto frames = static_cast<std::int32_t>(seconds * rate);
        realhost::writeFloatWav(argv[2], {rate, realhost::testSignal(channels, frames, rate)});
        return 0;
    }
    if (command == "info" && argc == 3) {
        const realhost::Sound sound = realhost::readSound(argv[2]);
        float peak = 0.0f;
        for (std::int32_t c = 0; c < sound.samples.channels(); ++c) {
            for (const float x : sound.samples.channel(c)) peak = std::isnan(x) ? x : std::max(peak, std::fabs(x));
        }
        std::printf("%d %d %d %.6g\n", sound.sampleRate, sound.samples.channels(), sound.samples.frames(),
                    static_cast<double>(peak));
        return 0;
    }
    if (command == "replay" && argc == 7) {
        constexpr float kTolerance = 1e-6f;
        constexpr std::int32_t kMaxExportOffset = 256;
        const std::string plugin = argv[2];
        const realhost::Sound material = realhost::readSound(argv[4]);
        const realhost::Sound exported = realhost::readSound(argv[5]);
        // The recorder stores as many input channels as the plug-in has; read them by its count.
        const auto probe = host::Plugin::load(plugin);
        const auto recorded = realhost::readCallLog(argv[3], probe->numInputs());
        const realhost::Replay result = realhost::replay(plugin, recorded, material.samples);
        const auto offset = realhost::exportOffset(result.output, result.preRollFrames, exported.samples,
                                                   kTolerance, kMaxExportOffset);
        const std::int64_t start = result.preRollFrames + offset.value_or(0);
        realhost::writeFloatWav(argv[6], {material.sampleRate,
                                          realhost::excerpt(result.output, start, exported.samples.frames())});
        std::printf("pre-roll %lld frames; wiring: %s", static_cast<long long>(result.preRollFrames),
                    result.wiring.c_str());
        if (offset.value_or(0) != 0) std::printf("; Ardour's export is %d frames off", *offset);
        std::printf("\n");
        return 0;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "realhost_replay: %s\n", e.what());
        return 1;
    }
}
