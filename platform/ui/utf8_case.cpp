// Upper-casing UTF-8 text.
#include "platform/ui/utf8_case.h"

#include <cstdint>

namespace engine {
namespace {

// Raises UTF-8 text to capitals by decoding one character at a time, shifting its code point by a
// fixed distance and encoding it again. Utf8ToUpper walks the bytes, asks Upper for the capital
// and has Append write it when it differs. For example, ё is the bytes D1 91, decoded to 0x451,
// lowered by 0x50 to 0x401 and written as D0 81.
char32_t Upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // 0xF7 is the division sign, amid the letters but without a capital. 0xDF and 0xFF lie outside
    // the range because their capitals are not 0x20 below.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 letters
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;             // а..я
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;             // ѐ..џ, ё among them
    return c;
}

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Utf8ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<uint8_t>(text[i]);
        // The lead byte's high bits give the length; 0 marks a byte that cannot begin a character,
        // such as a stray continuation byte.
        size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        bool valid = len > 0 && i + len <= text.size();
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; valid && k < len; ++k) {
            auto cont = static_cast<uint8_t>(text[i + k]);
            if ((cont & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!valid) {
            // Only one byte is passed over, so a good character right after a broken one is still
            // recognised.
            out += text[i++];
            continue;
        }
        if (len == 1) {
            out += static_cast<char>(Upper(c));
        } else {
            char32_t u = Upper(c);
            if (u == c)
                out.append(text.substr(i, len));
            else
                Append(out, u);
        }
        i += len;
    }
    return out;
}

}  // namespace engine
