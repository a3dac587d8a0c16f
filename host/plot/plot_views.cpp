#include "host/plot/plot_views.h"

#include <algorithm>
#include <iterator>

#include "framework/aeffect.h"

namespace plot {
namespace {

struct KnownPlugin {
    std::int32_t uniqueId;
    std::vector<View> views;
};

const KnownPlugin kKnownPlugins[] = {
    {fourCharCode("Kq1g"), {View::frequencyResponse}},         // paraeq
    {fourCharCode("Kq1h"), {View::frequencyResponse}},         // graphiceq
    {fourCharCode("Kq1j"), {View::frequencyResponse}},         // toneeq
    {fourCharCode("Kq2c"), {View::decay}},                     // ambience
    {fourCharCode("Kq5f"), {View::decay}},                     // flutterecho
    {fourCharCode("Kq1e"), {View::decay, View::spectrogram}},  // fxchain: its echo, its phaser and chorus
    {fourCharCode("Kq0i"), {View::dynamics}},                  // leveler
    {fourCharCode("Kq0m"), {View::dynamics}},                  // noisegate and peaklimiter
    {fourCharCode("Kq4d"), {View::spectrogram}},               // simplechorus
    {fourCharCode("Kq4b"), {View::spectrogram}},               // widechorus
    {fourCharCode("Kq4a"), {View::spectrogram}},               // splitchorus
    {fourCharCode("Kq4n"), {View::spectrogram}},               // sweepflanger
    {fourCharCode("KqPk"), {View::spectrogram}},               // stagephaser
};

}  // namespace

std::vector<View> viewsFor(std::int32_t uniqueId) {
    const auto known = std::find_if(std::begin(kKnownPlugins), std::end(kKnownPlugins),
                                    [uniqueId](const KnownPlugin& p) { return p.uniqueId == uniqueId; });
    return known != std::end(kKnownPlugins) ? known->views : std::vector<View>{View::spectrogram};
}

}  // namespace plot
