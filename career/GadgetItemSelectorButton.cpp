// The stop window's tab button.
#include "career/GadgetItemSelectorButton.h"

#include "platform/reflection.h"
#include "platform/ui/image.h"

// Shows a tab as chosen or not by toggling a marker object and swapping the button's sprite,
// skipping whichever part is not set; it touches no other button, so the caller must also deselect
// the previous tab.
void GadgetItemSelectorButton::Selection(bool isSelected) {
    if (selector) selector->SetActive(isSelected);
    if (buttonImage)
        if (auto* image = buttonImage->GetComponent<engine::Image>())
            image->sprite = isSelected ? tabSelectedSprite : tabUnselectedSprite;
}

RW_COMPONENT(GadgetItemSelectorButton) {
    r.Field("tabSelectedSprite", &GadgetItemSelectorButton::tabSelectedSprite)
        .Field("tabUnselectedSprite", &GadgetItemSelectorButton::tabUnselectedSprite)
        .Field("selector", &GadgetItemSelectorButton::selector)
        .Field("buttonImage", &GadgetItemSelectorButton::buttonImage)
        .Operation("Selection", &GadgetItemSelectorButton::Selection);
}
