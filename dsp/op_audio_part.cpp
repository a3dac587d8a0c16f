/*
 * Derives the per-sample constants from the sample rate and gives the family empty clear() and
 * update() hooks, so that a rate change reaches a subclass's coefficients through setSampleRate().
 */
#include "dsp/op_audio_part.h"

#include "dsp/diagnostic_console.h"
#include "dsp/dump_text.h"

OpAudioPart::OpAudioPart() {
    updateRateConstants();
    // Virtual calls made here stay in OpAudioPart, so a subclass constructor has to call its own
    // update().
    update();
}

float OpAudioPart::getSampleRate() { return samplingRate; }

void OpAudioPart::setSampleRate(float hz) {
    samplingRate = hz;
    // Comes before update(), whose overrides may read samplePeriod.
    updateRateConstants();
    update();
}

void OpAudioPart::clear() {}

float OpAudioPart::getSamplePeriod() { return samplePeriod; }

float OpAudioPart::getMsPerSample() { return msPerSample; }

void OpAudioPart::updateRateConstants() {
    samplePeriod = static_cast<float>(1.0 / static_cast<double>(getSampleRate()));
    msPerSample = static_cast<float>(1000.0 / static_cast<double>(getSampleRate()));
}

void OpAudioPart::update() {}

void OpAudioPart::dump() {
    DiagnosticConsole::writeText("-----");
    DiagnosticConsole::writeText("\n");
    DiagnosticConsole::writeText("-->OpAudioPart");
    DiagnosticConsole::writeText("\t");
    writeDumpField("samplingRate", samplingRate);
    DiagnosticConsole::writeText("\n");
}
