// How many frames an audio file's header announces. libsndfile shortens the
// length to what a file holds, so a cut-off file would go unnoticed; reading
// the header as from a stream of unknown length keeps the announced count.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>

namespace opfx {

// Whether a header's frame count is a real length, not what a writer of a
// stream puts there while the length is unknown.
bool knownLength(const SF_INFO& info);

// The announced frame count, or `fallback` when the header cannot be read so.
std::int64_t declaredFrames(const std::filesystem::path& file, std::int64_t fallback);

}  // namespace opfx
