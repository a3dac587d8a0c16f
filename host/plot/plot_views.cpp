/*
 * Looks a plug-in up in the catalogue by unique ID and translates its listed views in their order,
 * falling back to the spectrogram for an unknown ID.
 */
#include "host/plot/plot_views.h"

#include "catalogue/catalogue.h"

namespace plot {
namespace {

View viewOf(catalogue::PlotView view) {
    switch (view) {
        case catalogue::PlotView::frequencyResponse: return View::frequencyResponse;
        case catalogue::PlotView::decay: return View::decay;
        case catalogue::PlotView::dynamics: return View::dynamics;
        // Leaves the switch for the shared return, so that every path returns a value.
        case catalogue::PlotView::spectrogram: break;
    }
    return View::spectrogram;
}

}  // namespace

std::vector<View> viewsFor(std::int32_t uniqueId) {
    const catalogue::Entry* known = catalogue::byUniqueId(uniqueId);
    if (!known) return {View::spectrogram};
    std::vector<View> views;
    for (const catalogue::PlotView view : known->plot) views.push_back(viewOf(view));
    return views;
}

}  // namespace plot
