// Numbers as the top bar shows them: the "ru-RU" format with the pattern "#,#", whose group
// separator is a blank (1234567 -> "1 234 567", -1500 -> "-1 500"). The pattern alone gives
// nothing for zero; every label that uses it shows "0" then, so this does too.
#pragma once

#include <string>

namespace ui {

std::string GroupedNumber(long long value);

}  // namespace ui
