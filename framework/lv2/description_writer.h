// The Turtle files of one LV2 bundle, made from an effect's declarations.
#pragma once

#include <string>
#include <vector>

class EffectBase;

namespace lv2face {

struct BundleFacts {
    std::string folder;       // where the files go
    std::string deliverable;  // file name of the library, without .so
    std::string pluginClass;  // "lv2:ReverbPlugin"
    std::string effect;       // what it is, in words
    std::vector<std::string> demo;  // the demo setting: "<parameter>=<normalised value>"
};

// The plug-in's URI, fixed once released.
std::string pluginUri(const std::string& deliverable);

// Writes manifest.ttl, <deliverable>.ttl and presets.ttl; throws std::runtime_error
// when a parameter cannot be described (a law that is not monotone, names that clash).
void writeBundle(EffectBase& effect, const BundleFacts& bundle);

}  // namespace lv2face
