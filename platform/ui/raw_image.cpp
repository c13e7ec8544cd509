// Raw images: registration.
#include "platform/ui/raw_image.h"

#include "platform/reflection.h"

// Describes Rect by its four members, for fields of that type such as uvRect below.
RW_STRUCT(engine::Rect) {
    r.Field("x", &engine::Rect::x)
        .Field("y", &engine::Rect::y)
        .Field("width", &engine::Rect::width)
        .Field("height", &engine::Rect::height);
}

using engine::RawImage;
RW_COMPONENT(RawImage) {
    // Base covers what Graphic registers, so only RawImage's own two fields are listed.
    r.Base<engine::Graphic>().Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}
