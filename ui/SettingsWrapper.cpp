// Registration of the settings window.
#include "ui/SettingsWrapper.h"

#include "platform/reflection.h"

RW_COMPONENT(SettingsWrapper) {
    r.Base<PopupController>();
}
