// Gathers the plain parts of a model made of primitives (its object's children that only show
// a shape in one colour) into one mesh at Awake, shared by every copy of the model: a prefab
// such as the showcase's car draws as a few objects instead of a part each. Lamps and
// anything lit, see-through or with children of its own stay as they are.
#pragma once

#include "platform/object.h"

class MergedModel : public engine::Behaviour {
public:
    void Awake() override;
};
