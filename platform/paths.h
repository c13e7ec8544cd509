// Where the game finds its content: the authored sources (scenes, templates, recipes) and the
// files the build compiles from them (the shipped databases). Environment variables
// ROADWATCH_CONTENT and ROADWATCH_BUILT_CONTENT override the built-in locations.
#pragma once

#include <string>

namespace engine {

class Paths {
public:
    static std::string Content();       // e.g. <source>/content
    static std::string BuiltContent();  // e.g. <build>/content
    static void SetContent(const std::string& dir);
    static void SetBuiltContent(const std::string& dir);
};

}  // namespace engine
