// The simple localized text component.
#include "data/SimpleLocalization.h"

#include "data/LocalizationManager.h"
#include "platform/reflection.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8_case.h"

// Looks up one key as the component starts, joins prefix, text and postfix, and puts the result in
// the text element. Without a key, a service or an element it does nothing.
void SimpleLocalization::Start() {
    if (GenericKey.empty()) return;
    LocalizationManager* l10n = LocalizationManager::FromHub();
    auto* label = GetComponent<engine::Text>();
    if (!l10n || !label) return;
    std::string text = prefix + l10n->GetText(GenericKey) + postfix;
    // Case changes after joining, so prefix and postfix are upper-cased too.
    label->text = doCaps ? engine::Utf8ToUpper(text) : text;
}

RW_COMPONENT(SimpleLocalization) {
    r.Field("GenericKey", &SimpleLocalization::GenericKey)
        .Field("prefix", &SimpleLocalization::prefix)
        .Field("postfix", &SimpleLocalization::postfix)
        .Field("doCaps", &SimpleLocalization::doCaps);
}
