// Where the game finds its content: the authored sources (scenes, templates, recipes) and the
// files the build compiles from them (the shipped databases). Environment variables
// ROADWATCH_CONTENT and ROADWATCH_BUILT_CONTENT override the built-in locations. An installed
// game (bin/roadwatch beside share/roadwatch/) finds both in share/roadwatch; a game run from
// its build folder finds them in the source and build trees.
#pragma once

#include <string>

namespace engine {

class Paths {
public:
    static std::string Content();       // e.g. <source>/content
    static std::string BuiltContent();  // e.g. <build>/content
    static void SetContent(const std::string& dir);
    static void SetBuiltContent(const std::string& dir);
    // share/roadwatch beside the running program's bin folder, when it holds installed content;
    // "" for a program that is not installed.
    static std::string InstalledContent();
    // The installed content folder of a program at `executable`, or "".
    static std::string InstalledContentFor(const std::string& executable);
};

}  // namespace engine
