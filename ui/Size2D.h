// Marks an element whose size other components read.
#pragma once

#include "platform/object.h"

class Size2D : public engine::Behaviour {};
