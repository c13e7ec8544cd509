// Layout elements: registration (layout groups read them).
#include "platform/ui/layout_element.h"

#include "platform/reflection.h"

using engine::LayoutElement;
// Exposes the settings to reflection by name. The sizes take effect when LayoutUtility reads them,
// where a negative one gives way to what the element's content asks for.
RW_COMPONENT(LayoutElement) {
    r.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}
