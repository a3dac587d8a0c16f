// What --json prints: one JSON document per command, for scripts. Levels are
// in dBFS with null for silence; texts that are not valid UTF-8 (file names)
// get U+FFFD for their stray bytes rather than breaking the document.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>

namespace opfx {

// 20·log10(level), or null for silence.
nlohmann::ordered_json decibelsJson(double level);

// The document, indented by two blanks, and a newline.
void printJson(std::FILE* to, const nlohmann::ordered_json& document);

}  // namespace opfx
