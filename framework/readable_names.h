// Parameter names that tell every parameter of an effect apart, for hosts that key
// settings by name and for plug-in formats whose controls need unique names. A row's own
// readable name wins; otherwise the name text with its blanks tidied, followed by the
// label where several parameters share that name ("Mid Hz"), and by a count where even
// that is shared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class EffectBase;

// The text without blanks at its ends and with inner runs of blanks taken as one.
std::string tidiedText(std::string_view text);

// The readable name of a parameter; empty for an index outside the effect's range.
std::string readableParameterName(const EffectBase& effect, std::int32_t index);
