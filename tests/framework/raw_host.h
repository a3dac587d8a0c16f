// A minimal host for framework tests: it opens a test plug-in, answers the version
// query and records every call the plug-in makes back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/lib/plugin.h"
#include "tests/support/plugin_fixture.h"

struct HostCall {
    AEffect* effect;
    std::int32_t opcode;
    std::int32_t index;
    std::intptr_t value;
    float opt;
    float parameterAtCall;  // getParameter(index) when an automation notice arrives
};

class RawHost {
public:
    static inline std::vector<HostCall> calls;
    static inline std::intptr_t versionAnswer = 2400;

    static std::intptr_t callback(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                  void*, float opt) {
        const float parameter =
            (opcode == audioMasterAutomate && effect) ? effect->getParameter(effect, index) : 0.0f;
        calls.push_back({effect, opcode, index, value, opt, parameter});
        return opcode == audioMasterVersion ? versionAnswer : 0;
    }

    explicit RawHost(const char* probe) : library(host::PluginLibrary::open(testing_support::testPluginPath(probe))) {
        calls.clear();
        versionAnswer = 2400;
    }

    AEffect* create() const { return library->callEntry(&RawHost::callback); }

    static intptr_t dispatch(AEffect* e, std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                             void* ptr = nullptr, float opt = 0.0f) {
        return e->dispatcher(e, opcode, index, value, ptr, opt);
    }

    // The life events the probe reported, in order.
    static std::vector<std::int32_t> events() {
        std::vector<std::int32_t> found;
        for (const HostCall& call : calls)
            if (call.opcode == audioMasterIdle) found.push_back(call.index);
        return found;
    }

    std::shared_ptr<host::PluginLibrary> library;
};
