// The localized text component.
#include "data/Localizator.h"

#include "data/LocalizationManager.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/ui/text.h"

// Fetches the text of one key from the hub's localization service and writes it to the object's
// text element. An empty key, a missing element or a missing service ends the call quietly.
void Localizator::Localize() {
    if (genericTextID.empty()) return;
    auto* label = GetComponent<engine::Text>();
    if (!label) return;
    LocalizationManager* l10n = LocalizationManager::FromHub();
    if (!l10n) return;
    try {
        // GetText finishes before the assignment, so a throw leaves the old text; exceptions of
        // other types pass to the caller.
        label->text = l10n->GetText(genericTextID);
    } catch (const LocalizationManagerException&) {
        engine::Log::Warning("Localizator of '" + gameObject()->name + "': No localized text for key '" +
                             genericTextID + "'");
    }
}

RW_COMPONENT(Localizator) {
    r.Base<LocalizedTextBase>()
        .Field("genericTextID", &Localizator::genericTextID)
        .Operation("Localize", &Localizator::Localize);
}
