// Sets the text element of its object to prefix + the `Generic` text of a key + postfix when it
// starts, upper-cased on request.
#pragma once

#include <string>

#include "data/DataBehaviour.h"

class SimpleLocalization : public SimpleTextBase {
public:
    std::string GenericKey;
    std::string prefix;
    std::string postfix;
    bool doCaps = false;

    void Start() override;
};
