// The one place that names the engine base of the data store's components.
#pragma once

#include "platform/object.h"

// Base of DataManager, LocalizationManager and DatabaseImporter.
using DataServiceBase = engine::Behaviour;
// Base of the localized text components, Localizator and SimpleLocalization.
using LocalizedTextBase = engine::Behaviour;
