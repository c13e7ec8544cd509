// The stamps of the papers, drawn by code so that a careful player can tell them apart by
// shape as well as colour: the real stamp is a double ring with a star, the fake one a single
// thin ring without a star in a paler violet.
#pragma once

#include <string>

namespace inspection {

inline constexpr const char* kRealStamp = "Stamp/Real";
inline constexpr const char* kFakeStamp = "Stamp/Fake";

// Puts both stamps into the named textures unless pictures of those names are there already.
void ProvideStamps();

}  // namespace inspection
