// Registering the stand-in sprites.
#include "ui/PlaceholderSprites.h"

#include "platform/reflection.h"
#include "platform/ui/sprite_sheet.h"

// Names and colours are paired by position up to the end of the shorter list: three names with two
// colours add at most two sprites, and the third name is ignored.
void PlaceholderSprites::Awake() {
    for (size_t i = 0; i < names.size() && i < colours.size(); ++i)
        if (!engine::SpriteSheet::Find(names[i])) engine::SpriteSheet::Add({names[i], size, colours[i]});
}

RW_COMPONENT(PlaceholderSprites) {
    r.Field("names", &PlaceholderSprites::names)
        .Field("colours", &PlaceholderSprites::colours)
        .Field("size", &PlaceholderSprites::size);
}
