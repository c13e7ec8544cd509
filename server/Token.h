// Per-player secrets: fresh random tokens, their SHA-256 digests (the only form the server
// keeps), and a comparison of digests that takes the same time wherever they differ.
#pragma once

#include <string>

namespace rwserver {

// 32 bytes from the operating system's random source, as 64 lowercase hex digits.
std::string NewToken();

// The SHA-256 digest of a token, as 64 lowercase hex digits.
std::string TokenDigest(const std::string& token);

// True when the two digests are equal; the time taken does not depend on where they differ.
bool SameDigest(const std::string& a, const std::string& b);

}  // namespace rwserver
