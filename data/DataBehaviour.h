// The one place that names the engine bases of the data store's components.
#pragma once

#include "foundation/MegaBehavior.h"
#include "foundation/MegaObject.h"
#include "platform/object.h"

// Base of DataManager and DatabaseImporter.
using DataServiceBase = MegaBehavior;
// Base of the localization service, LocalizationManager.
using L10nServiceBase = MegaBehavior;
// Base of the localized text component Localizator.
using LocalizedTextBase = MegaObject;
// Base of SimpleLocalization.
using SimpleTextBase = engine::Behaviour;
