/*
 * Rebuilds, from the text log and the raw sample files beside it, what each plug-in instance of
 * the last host process was called with. The log is parsed line by line first, because the sample
 * files carry no sizes: the frame counts of an instance's processing calls are what tells
 * readInputs how to cut its file up.
 */
#include "tests/realhost/call_log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace realhost {
namespace {

// One log line: "<instance> <call> <arguments...> at <frames so far>".
bool parseCall(std::istringstream& words, const std::string& name, HostCall& call) {
    if (name == "dispatch") {
        call.kind = HostCall::Kind::dispatch;
        long long value = 0;
        double opt = 0.0;
        words >> call.opcode >> call.index >> value >> opt;
        call.value = static_cast<std::intptr_t>(value);
        call.opt = static_cast<float>(opt);
    } else if (name == "set") {
        call.kind = HostCall::Kind::setParameter;
        double value = 0.0;
        words >> call.index >> value;
        call.opt = static_cast<float>(value);
    } else if (name == "process" || name == "replacing") {
        call.kind = name == "process" ? HostCall::Kind::process : HostCall::Kind::processReplacing;
        words >> call.frames;
    } else {
        return false;
    }
    // A missing or malformed number puts the stream in its failed state, so such a line throws
    // instead of passing as a call with zeros in it. The trailing "at" part is never read.
    if (!words) throw std::runtime_error("unreadable call line: " + words.str());
    return true;
}

host::AudioBuffers readInputs(const std::string& path, std::int32_t channels, const std::vector<HostCall>& calls) {
    std::int64_t total = 0;
    for (const HostCall& call : calls) total += call.frames;
    host::AudioBuffers inputs(channels, static_cast<std::int32_t>(total));
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::int32_t offset = 0;
    // The file holds each call's channels in turn, not whole channels. With two channels and calls
    // of 64 and 32 frames it is read as 64, 64, 32, 32 floats, and the last two go to offset 64 of
    // their channels.
    for (const HostCall& call : calls) {
        for (std::int32_t c = 0; c < channels; ++c) {
            file.read(reinterpret_cast<char*>(inputs.channel(c).data() + offset),
                      static_cast<std::streamsize>(call.frames * sizeof(float)));
        }
        offset += call.frames;
    }
    // Once a read comes up short the later ones fail too, so one check after the loop is enough.
    if (!file) throw std::runtime_error(path + " holds fewer samples than the log's processing calls");
    return inputs;
}

}  // namespace

std::vector<RecordedInstance> readCallLog(const std::string& logPath, std::int32_t numInputs) {
    std::ifstream log(logPath);
    if (!log) throw std::runtime_error("cannot read " + logPath);
    // Each host process starts counting instances at 0; only the last process counts.
    std::map<int, RecordedInstance> instances;
    std::string process;
    for (std::string line; std::getline(log, line);) {
        std::istringstream words(line);
        int instance = 0;
        std::string name;
        words >> instance >> name;
        if (name == "created") {
            std::string target, pidWord, pid;
            words >> target >> pidWord >> pid;
            // A new process id drops the instances gathered so far, while a repeated one lets the
            // second instance join the first. The id kept here also names the sample files below.
            if (pid != process) instances.clear();
            process = pid;
            instances[instance] = {};
            continue;
        }
        HostCall call{};
        if (parseCall(words, name, call)) instances[instance].calls.push_back(call);
    }
    if (instances.empty()) throw std::runtime_error(logPath + " records no plug-in instance");

    std::vector<RecordedInstance> result;
    // The map is walked in ascending instance number, so the result has that order too.
    for (auto& [instance, recorded] : instances) {
        std::vector<HostCall> processing;
        for (const HostCall& call : recorded.calls) {
            // Dispatches and parameter sets leave frames at 0, so this keeps just the calls that
            // have samples in the file.
            if (call.frames > 0) processing.push_back(call);
        }
        recorded.inputs = readInputs(logPath + "." + process + "." + std::to_string(instance) + ".in", numInputs, processing);
        result.push_back(std::move(recorded));
    }
    return result;
}

}  // namespace realhost
