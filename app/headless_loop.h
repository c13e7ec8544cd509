// Advancing the game without a window: fixed frames of 1/60 s, as fast as the machine runs,
// or paced to the wall clock so that replies from the network and other threads arrive.
#pragma once

class HeadlessLoop {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static void RunFrames(int frames);
    static int StepSeconds(double seconds);  // returns the number of frames run
    static int WaitSeconds(double seconds);
};
