// The "[label] = value" pieces of a part's dump: the label left-aligned in 20 columns,
// floats with six decimals. Each is formatted into a buffer of the calling thread, so
// parts of two instances can dump at the same time.
#pragma once

void writeDumpField(const char* label, float value);
void writeDumpField(const char* label, int value);
