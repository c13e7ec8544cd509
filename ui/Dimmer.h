// Marks the shade behind a window.
#pragma once

#include "platform/object.h"

class Dimmer : public engine::Behaviour {};
