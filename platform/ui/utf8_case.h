// Upper-casing UTF-8 text for interface labels (Latin, Latin-1 and Cyrillic letters).
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Bytes that are not valid UTF-8 are copied unchanged.
std::string Utf8ToUpper(std::string_view text);

}  // namespace engine
