// Device services: language, identifier, platform, version, refresh rate, vibration, the
// persistent data folder, opening web addresses and local time. Tests may override them.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Device {
public:
    // The system language as an English name ("English", "Russian", ...), from the
    // environment unless overridden (`--lang`).
    static std::string Language();
    static void OverrideLanguage(const std::string& name);  // empty restores the system's
    // Maps a locale tag or a language name ("ja_JP.UTF-8", "zh-Hant-TW", "Russian") to the
    // engine's language name ("Japanese", "ChineseTraditional", "Russian"); "Unknown" for a
    // language the engine has no name for. Defined in platform/language_tags.cpp.
    static std::string LanguageNameFromTag(const std::string& tag);
    // The C and POSIX locales (also "C.UTF-8") name no language.
    static bool IsNeutralLocale(const std::string& tag);

    // A stable identifier of this installation, kept in the data folder.
    static std::string UniqueIdentifier();
    static std::string Platform() { return "Linux"; }
    static std::string ApplicationVersion();

    static int RefreshRate() { return refreshRate_; }
    static void SetRefreshRate(int hz) { refreshRate_ = hz; }

    static void Vibrate();
    static int VibrationCount() { return vibrations_; }

    // The persistent data folder: `--data-dir`, else $XDG_DATA_HOME/roadwatch, else
    // ~/.local/share/roadwatch. Created on first use.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);  // empty: the XDG folder again

    // Opens a web address in the user's browser (headless runs only record it).
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs() { return openedUrls_; }
    static void SetUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    // Hands an http or https address to the desktop's browser (xdg-open, started without a
    // shell); the opener the windowed game installs. False, with a log line, for any other
    // address or when the browser cannot be started.
    static bool OpenInBrowser(const std::string& url);

    // Local wall-clock time; a test may pin it.
    static std::tm LocalTime();
    static std::chrono::system_clock::time_point Now();
    static void PinNow(std::chrono::system_clock::time_point t);
    static void UnpinNow();

private:
    static int refreshRate_;
    static int vibrations_;
    static std::vector<std::string> openedUrls_;
    static std::function<void(const std::string&)> opener_;
};

}  // namespace engine
