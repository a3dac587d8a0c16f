// Which pictures suit a plug-in, decided from what a host knows about it: our
// own plug-ins by unique ID, as the catalogue gives them; any other plug-in
// gets the spectrogram of white noise through it, which shows filtering and
// movement alike.
#pragma once

#include <cstdint>
#include <vector>

namespace plot {

enum class View {
    frequencyResponse,  // magnitude response over 20 Hz to 20 kHz, with the band settings
    decay,              // impulse response of each output and its energy decay
    dynamics,           // static transfer curve and gain over a level step
    spectrogram,        // white noise through the plug-in, over time
};

std::vector<View> viewsFor(std::int32_t uniqueId);

}  // namespace plot
