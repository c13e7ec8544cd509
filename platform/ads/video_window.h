// The stand-in's rewarded "video" on the screen: a window over everything with a moving
// picture, the seconds left, a progress bar and a close button that appears once the video may
// be skipped. A tap on the picture counts as a click on the advertisement. The SDK opens the
// window when a video starts and closes it when the video ends.
#pragma once

#include "platform/object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace engine::ads {

class RewardedVideoWindow final : public Behaviour {
public:
    static constexpr const char* kName = "RewardedVideo";
    static constexpr int kSortingOrder = 30000;  // above every window of the game

    // Builds the window (it survives scene changes).
    static RewardedVideoWindow* Open();

    // Follows the playing video.
    void Update() override;

private:
    void Build();
    Image* picture_ = nullptr;
    Image* progress_ = nullptr;
    Text* secondsLeft_ = nullptr;
    GameObject* close_ = nullptr;
};

}  // namespace engine::ads
