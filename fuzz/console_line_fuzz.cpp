// Fuzzes the command lines the game reads: a line of the automation console split into words,
// and the program's own options (the input's NUL-separated parts as the argument list).
#include <cstdint>
#include <vector>

#include "app/options.h"
#include "fuzz/fuzz_support.h"
#include "platform/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzzsupport::Text(data, size);
    try {
        (void)engine::Console::Split(text);
    } catch (const engine::ConsoleError&) {
        // An unterminated quote is refused with a message.
    }

    std::vector<std::string> words{"roadwatch"};
    size_t at = 0;
    while (at <= text.size() && words.size() < 64) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos) end = text.size();
        words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    try {
        (void)ParseOptions(static_cast<int>(words.size()), argv.data());
    } catch (const UsageError&) {
    }
    return 0;
}
