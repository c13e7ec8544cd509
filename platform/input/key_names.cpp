// The key names the keyboard backend produces: its key names in lower case.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "platform/input/input.h"

namespace engine {
namespace {

// The literal list holds the names that follow no pattern, and the loops add letters, digits and
// function keys. Each entry has to be lower case, because IsKnownKey folds its argument before the
// lookup and could not match a capital.
std::set<std::string> BuildKeyNames() {
    std::set<std::string> names = {
        "return",     "escape",      "backspace",   "tab",        "space",    "delete",       "insert",
        "home",       "end",         "pageup",      "pagedown",   "left",     "right",        "up",
        "down",       "capslock",    "printscreen", "scrolllock", "pause",    "numlock",      "menu",
        "left shift", "right shift", "left ctrl",   "right ctrl", "left alt", "right alt",    "left gui",
        "right gui",  "-",           "=",           "[",          "]",        "\\",           ";",
        "'",          "`",           ",",           ".",          "/",        "keypad enter", "keypad +",
        "keypad -",   "keypad *",    "keypad /",    "keypad .",   "keypad =", "ac back"};
    for (char c = 'a'; c <= 'z'; ++c) names.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) {
        names.insert(std::string(1, c));
        // '7' yields two entries, "7" and "keypad 7".
        names.insert(std::string("keypad ") + c);
    }
    for (int i = 1; i <= 24; ++i) names.insert("f" + std::to_string(i));
    return names;
}

}  // namespace

bool Input::IsKnownKey(const std::string& name) {
    // Built once, on the first call; later calls do just the folding and the lookup.
    static const std::set<std::string> names = BuildKeyNames();
    std::string lower = name;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would give where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return names.count(lower) != 0;
}

}  // namespace engine
