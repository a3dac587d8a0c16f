// Writes the LV2 bundle description of the effect it is linked with, from the effect's
// parameter declarations: manifest.ttl, <deliverable>.ttl (the plug-in, its ports with
// names, ranges, defaults and units) and presets.ttl (the factory program and the demo
// setting). Run by the build:
//   <tool> <bundle folder> <deliverable> <plug-in class> <what it is> [<parameter>=<value>...]
// A parameter is named as the catalogue names it ("Mid#2"), its value normalised.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "framework/effect_base.h"
#include "framework/lv2/description_writer.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s BUNDLE DELIVERABLE CLASS EFFECT [PARAMETER=VALUE...]\n", argv[0]);
        return 2;
    }
    try {
        lv2face::BundleFacts bundle{argv[1], argv[2], argv[3], argv[4], {}};
        for (int k = 5; k < argc; ++k) bundle.demo.emplace_back(argv[k]);
        EffectBase* effect = createEffectInstance(nullptr);
        if (!effect) throw std::runtime_error("the effect cannot be constructed");
        lv2face::writeBundle(*effect, bundle);
        AEffect* record = effect->getAeffect();
        record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.what());
        return 1;
    }
    return 0;
}
