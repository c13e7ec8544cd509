// The fields of a form body or a query string, decoded and kept in the order they came.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rwserver {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Decodes "a=1&b=x%20y" ('+' is a blank). None when an escape is broken ("%zz", "%4").
std::optional<FormFields> DecodeForm(const std::string& text);

// The value of the field `name`; none when it is absent.
std::optional<std::string> FieldValue(const FormFields& fields, const std::string& name);

// The first name that occurs more than once; none when every name is unique.
std::optional<std::string> RepeatedField(const FormFields& fields);

}  // namespace rwserver
