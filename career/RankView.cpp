// A rank's name and straps on a notice.
#include "career/RankView.h"

#include "career/RankPictures.h"
#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// Writes the rank's name first and the straps second, so a rank without a dictionary row still
// gets its name while the image stays untouched.
void ShowRank(int rank, const engine::Ref<engine::Text>& rankName,
              const engine::Ref<engine::Image>& strapsImage, const std::vector<std::string>& strapsSheet) {
    if (rankName) rankName->text = G::O->L10n->GetText<L10nTypes::Ranks>(rank);
    if (!strapsImage) return;
    // Declares the textures before a sprite is chosen; calling again is harmless, since existing
    // names keep theirs.
    rankpictures::ProvideStraps(strapsSheet);
    bool exists = false;
    auto row = G::O->Dictionary->GetRowData<DictTypes::ranks>(rank, exists);
    if (!exists || !row) return;
    for (const std::string& sprite : strapsSheet)
        if (sprite == row->straps) strapsImage->sprite = sprite;
}
