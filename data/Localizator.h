// Puts the `Generic` text of a key into the text element of its object when it starts.
#pragma once

#include <string>

#include "data/DataBehaviour.h"

class Localizator : public LocalizedTextBase {
public:
    std::string genericTextID;

    void Start() override { Localize(); }
    // Sets the text element to the key's text; a key without a text is logged and the text is left.
    void Localize();
};
