/*
 * Finds catalogue entries by unique ID or by deliverable name, both through one linear search that
 * returns the first match or null.
 */
#include "catalogue/catalogue.h"

#include <algorithm>

#include "framework/aeffect.h"

namespace catalogue {
namespace {

template <typename Match>
const Entry* findEntry(Match match) {
    const auto& all = entries();
    const auto found = std::find_if(all.begin(), all.end(), match);
    // The pointer leads into the vector that entries() refers to, so the caller must not delete
    // it.
    return found == all.end() ? nullptr : &*found;
}

}  // namespace

const Entry* byUniqueId(std::int32_t uniqueId) {
    return findEntry([uniqueId](const Entry& e) { return fourCharCode(e.uniqueId) == uniqueId; });
}

const Entry* byDeliverable(std::string_view deliverable) {
    return findEntry([deliverable](const Entry& e) { return e.deliverable == deliverable; });
}

}  // namespace catalogue
