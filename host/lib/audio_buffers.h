// De-interleaved float buffers, one per channel, with the pointer array a
// plug-in's processing call takes.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

// Each channel is a vector of its own. The pointer table is a member, so that the array handed to
// a plug-in outlives the call that builds it.
class AudioBuffers {
public:
    AudioBuffers() = default;
    AudioBuffers(std::int32_t channels, std::int32_t frames)
        : data(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(frames), 0.0f)) {}

    std::int32_t channels() const { return static_cast<std::int32_t>(data.size()); }
    // Channel 0 speaks for all of them, as the constructor gives every channel the same length.
    std::int32_t frames() const { return data.empty() ? 0 : static_cast<std::int32_t>(data[0].size()); }
    std::vector<float>& channel(std::int32_t c) { return data[static_cast<std::size_t>(c)]; }
    const std::vector<float>& channel(std::int32_t c) const { return data[static_cast<std::size_t>(c)]; }
    float& at(std::int32_t c, std::int32_t frame) { return data[static_cast<std::size_t>(c)][static_cast<std::size_t>(frame)]; }
    float at(std::int32_t c, std::int32_t frame) const { return data[static_cast<std::size_t>(c)][static_cast<std::size_t>(frame)]; }
    void fill(float value) {
        for (auto& ch : data) ch.assign(ch.size(), value);
    }

    // Channel pointers starting at a frame offset, for one processing call.
    float** pointers(std::int32_t offset = 0) {
        // The table is reused, so a second call on the same buffers overwrites the pointers of the
        // first.
        table.resize(data.size());
        for (std::size_t c = 0; c < data.size(); ++c) table[c] = data[c].data() + offset;
        return table.data();
    }

    // Compares the samples and not the pointer table; a NaN makes buffers unequal even to
    // themselves.
    bool operator==(const AudioBuffers& other) const { return data == other.data; }

private:
    std::vector<std::vector<float>> data;
    std::vector<float*> table;
};

}  // namespace host
