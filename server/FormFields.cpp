// Decoding of application/x-www-form-urlencoded text.
#include "server/FormFields.h"

#include <set>

namespace rwserver {

namespace {

// Splits form text at '&' into pairs and at the first '=' into name and value, and only then
// undoes the escapes, so an escaped '&' or '=' stays part of its field. One broken escape rejects
// the whole text. Names may repeat in the result; lookups return the first value, and a separate
// check finds repeats. The digit helper returns -1 for a character that is not hexadecimal.
int FormHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> FormUnescape(const std::string& text, size_t begin, size_t end) {
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // The limit is the end of this name or value, not of the text: in "a=%4&b=1" the
            // escape may not reach across the '&'.
            if (i + 2 >= end) return std::nullopt;  // needs two digits before the end
            int hi = FormHexDigit(text[i + 1]), lo = FormHexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%7E" gives 7 * 16 + 14 = 126, which is '~'.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<FormFields> DecodeForm(const std::string& text) {
    FormFields fields;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('&', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) {  // "a=1&&b=2" has an empty pair, which says nothing
            size_t eq = text.find('=', at);
            // An '=' past the end belongs to a later pair: in "a&b=1" the first pair ends at 1 and
            // the '=' is at 3, so "a" becomes a name with an empty value.
            if (eq == std::string::npos || eq > end) eq = end;
            auto name = FormUnescape(text, at, eq);
            auto value = eq < end ? FormUnescape(text, eq + 1, end) : std::optional<std::string>("");
            if (!name || !value) return std::nullopt;
            fields.emplace_back(std::move(*name), std::move(*value));
        }
        // After the last pair this is one past the size, which ends the loop.
        at = end + 1;
    }
    return fields;
}

std::optional<std::string> FieldValue(const FormFields& fields, const std::string& name) {
    for (auto& [key, value] : fields)
        if (key == name) return value;
    return std::nullopt;
}

std::optional<std::string> RepeatedField(const FormFields& fields) {
    std::set<std::string> seen;
    for (auto& field : fields)
        if (!seen.insert(field.first).second) return field.first;
    return std::nullopt;
}

}  // namespace rwserver
