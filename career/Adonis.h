// The progress reset, alone in its scene "Adonis": two seconds after the scene starts it puts
// every declared variable back to its default, clears the garage and the statistics (the wanted
// list stays), starts the profile again and, one second later, returns to "Profile".
#pragma once

#include "foundation/MegaBehavior.h"

class Adonis : public MegaBehavior {
public:
    void Start() override;

private:
    void ResetProgress();
};
