// Token generation and hashing on OpenSSL.
#include "server/Token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace rwserver {

namespace {

// Writes the high four bits first: 0xAF gives 10 and 15, so "af".
std::string TokenHex(const unsigned char* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

std::string NewToken() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("the random source failed");
    std::string token = TokenHex(bytes, sizeof bytes);
    // OPENSSL_cleanse is used since a plain memset just before the return could be optimized away.
    OPENSSL_cleanse(bytes, sizeof bytes);
    return token;
}

// Hashes the token's text as given, the hex digits rather than the bytes behind them. Changing
// that would stop every stored digest from matching.
std::string TokenDigest(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return TokenHex(digest, length);
}

bool SameDigest(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;  // digests have one length; the size is no secret
    // CRYPTO_memcmp reads the full length and needs equal sizes, hence the check above.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace rwserver
