// The program store: one array of an effect's own program records, allocated
// once at construction, each starting from the record's factory values.
#pragma once

#include <cstdint>
#include <memory>

template <typename Program>
class ProgramStore {
public:
    ProgramStore(std::int32_t count, const Program& defaults) : records(std::make_unique<Program[]>(count)) {
        for (std::int32_t i = 0; i < count; ++i) records[i] = defaults;
    }

    Program& operator[](std::int32_t index) { return records[index]; }
    const Program& operator[](std::int32_t index) const { return records[index]; }

private:
    std::unique_ptr<Program[]> records;
};
