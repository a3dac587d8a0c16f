/*
 * Tries remedies from mildest to strongest and answers with the first that brings normal output
 * back. All act on the same instance, so their effects add up: a program change is tried on a
 * plug-in already suspended and resumed. Each try plays more noise through the probe, and the last
 * hold decides which failure is named.
 */
#include "fuzz/recovery_ladder.h"

#include <cstdint>

namespace robustness {
namespace {

constexpr int kSettleBlocks = 2;

class Attempts {
public:
    Attempts(ProbedInstance& probeIn, int holdBlocksIn) : probe(probeIn), holdBlocks(holdBlocksIn) {}

    // With holdBlocks at 4, six blocks play: a bad first block is forgiven, a bad one among the
    // other five is not. The hold runs even after a bad settle, so lastFinite always describes the
    // latest try.
    bool normalAgain() {
        const RunLevel settle = probe.run(kSettleBlocks);
        const RunLevel hold = probe.run(holdBlocks);
        lastFinite = hold.allFinite;
        return settle.lastNormal && hold.allNormal;
    }

    bool lastFinite = true;

private:
    ProbedInstance& probe;
    int holdBlocks;
};

}  // namespace

Recovery recover(ProbedInstance& probe, int holdBlocks) {
    Attempts attempts(probe, holdBlocks);
    if (attempts.normalAgain()) return Recovery::byItself;
    probe.suspendAndResume();
    if (attempts.normalAgain()) return Recovery::afterSuspendResume;
    host::Plugin& plugin = probe.plugin();
    const std::int32_t programs = plugin.numPrograms();
    if (programs > 0) {
        const std::int32_t current = plugin.program();
        // An index outside the range, such as -1 or 8 of 8 programs, becomes 0, and the second
        // program try below is then skipped.
        const std::int32_t again = current >= 0 && current < programs ? current : 0;
        plugin.setProgram(again);
        if (attempts.normalAgain()) return Recovery::afterProgramChange;
        if (again != 0) {
            plugin.setProgram(0);
            if (attempts.normalAgain()) return Recovery::afterProgramChange;
        }
    }
    // Without programs, this rests on the hold after suspend and resume.
    return attempts.lastFinite ? Recovery::stillTooLoud : Recovery::stillNotFinite;
}

bool recovered(Recovery recovery) {
    return recovery != Recovery::stillNotFinite && recovery != Recovery::stillTooLoud;
}

const char* describe(Recovery recovery) {
    switch (recovery) {
        case Recovery::byItself: return "recovers by itself";
        case Recovery::afterSuspendResume: return "recovers only after suspend and resume";
        case Recovery::afterProgramChange: return "recovers only after suspend, resume and a program change";
        case Recovery::stillNotFinite: return "output still not finite after suspend, resume and a program change";
        case Recovery::stillTooLoud: return "output still above +40 dBFS after suspend, resume and a program change";
    }
    return "";
}

}  // namespace robustness
