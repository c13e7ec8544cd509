// The settings window: a window without behaviour of its own; the profile screen's components
// drive its content.
#pragma once

#include "ui/PopupController.h"

class SettingsWrapper : public PopupController {};
