// Registration of the size marker.
#include "ui/Size2D.h"

#include "platform/reflection.h"

RW_COMPONENT(Size2D) {}
