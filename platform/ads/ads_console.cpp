// Console commands that act as the player in front of the stand-in's rewarded video.
#include <sstream>

#include "platform/ads/ads_sdk.h"
#include "platform/console.h"

namespace engine::ads {
namespace {

// Reads the state afresh on each call. The commands call it last, so their answer shows the state
// after the action: following ads-finish, playing and loaded are both false and elapsed is 0,
// because the next video has only begun to load.
json StateAnswer() {
    RewardedVideoState v = AdsSdk::Video();
    SdkStatus s = AdsSdk::Status();
    return {{"initialized", s.initialized},
            {"testing", s.testing},
            {"disabledNetworks", s.disabledNetworks},
            {"interstitialLoaded", s.interstitialLoaded},
            {"loaded", v.loaded},
            {"playing", v.playing},
            {"elapsed", v.elapsed},
            {"duration", v.duration},
            {"skippable", v.skippable},
            {"placement", v.placement}};
}

std::string SecondsText(float seconds) {
    std::ostringstream ss;
    // Without a fixed format the precision counts significant digits, not decimals: 12.345 is
    // written as "12.3 s" and 5 as "5 s".
    ss.precision(3);
    ss << seconds << " s";
    return ss.str();
}

void NoArguments(const std::vector<std::string>& args, const std::string& usage) {
    if (!args.empty()) throw ConsoleError("usage: " + usage);
}

// The SDK's own methods only return false when nothing plays; this check turns that case into an
// error the console user can read.
void NeedPlaying() {
    if (!AdsSdk::Video().playing) throw ConsoleError("no rewarded video is playing");
}

// The variable exists for its initializer, which registers the commands during static
// initialization; its value has no other use.
const bool adsCommandsRegistered = [] {
    Console::Register("ads-state", "ads-state", [](const std::vector<std::string>& a) -> json {
        NoArguments(a, "ads-state");
        return StateAnswer();
    });
    Console::Register("ads-finish", "ads-finish", [](const std::vector<std::string>& a) -> json {
        NoArguments(a, "ads-finish");
        NeedPlaying();
        // The receivers' calls are only posted to the callback thread, so the answer may be
        // returned before they have run.
        AdsSdk::FinishRewardedVideo();
        return StateAnswer();
    });
    Console::Register("ads-close", "ads-close", [](const std::vector<std::string>& a) -> json {
        NoArguments(a, "ads-close");
        NeedPlaying();
        // As NeedPlaying has passed, a refusal here means that the video has not yet played long
        // enough to be closed.
        if (!AdsSdk::CloseRewardedVideo()) {
            RewardedVideoState v = AdsSdk::Video();
            throw ConsoleError("the video can be closed after " +
                               SecondsText(AdsSdk::kSkippableAfterSeconds) + "; " + SecondsText(v.elapsed) +
                               " played");
        }
        return StateAnswer();
    });
    Console::Register("ads-click", "ads-click", [](const std::vector<std::string>& a) -> json {
        NoArguments(a, "ads-click");
        NeedPlaying();
        AdsSdk::ClickRewardedVideo();
        return StateAnswer();
    });
    Console::Register("ads-fail", "ads-fail", [](const std::vector<std::string>& a) -> json {
        NoArguments(a, "ads-fail");
        NeedPlaying();
        AdsSdk::FailRewardedVideo();
        return StateAnswer();
    });
    Console::Register("ads-expire", "ads-expire", [](const std::vector<std::string>& a) -> json {
        NoArguments(a, "ads-expire");
        // Needs the opposite of the other actions: a video that is loaded and not playing.
        // NeedPlaying is therefore not called here.
        if (!AdsSdk::ExpireRewardedVideo())
            throw ConsoleError("no rewarded video is loaded and waiting to be shown");
        return StateAnswer();
    });
    return true;
}();

}  // namespace
}  // namespace engine::ads
