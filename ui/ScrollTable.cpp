// A list of equal rows in a scroll view.
#include "ui/ScrollTable.h"

#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/ClickHandler.h"

// Keeps the children of the content element in step with rowsNumber: child i is row i, and the
// sibling index serves for placing, lookup and tap reports. Awake has Actualize match the children
// to the stored count; later AddRow, RemoveRow and RemoveAllRows change count, children and
// content height together. CreateRow builds and places one row, Place derives its rectangle from
// the index, and Drop takes a row out. Update looks for the content element while the field is
// unset.
void ScrollTable::Awake() {
    if (content) Actualize();
}

void ScrollTable::Update() {
    if (!content) content = GetChild("Content", gameObject());
}

void ScrollTable::Actualize() {
    // Awake calls this only when content is set, so Rows() is not null here.
    engine::Transform* rows = Rows();
    while (rows->childCount() < rowsNumber) CreateRow(rows->childCount());
    while (rows->childCount() > rowsNumber) Drop(rows->GetChild(rows->childCount() - 1));
    if (rows->childCount() > 0) {
        // Rows created above already have the current height, so only rows that existed before can
        // differ. The first row stands for all of them.
        auto* first = rows->GetChild(0)->GetComponent<engine::RectTransform>();
        if (!first || first->size().y != rowHeight) PlaceAll();
    }
    Resize();
}

engine::GameObject* ScrollTable::CreateRow(int index) {
    engine::GameObject* row = engine::CreateGameObject("Row" + std::to_string(index));
    row->transform()->SetParent(Rows(), false);
    auto* rect = row->AddComponent<engine::RectTransform>();
    // Anchors and pivot sit at the top centre, so a row's position is measured down from the
    // content's top edge.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 1};
    if (!rowBackground.empty()) row->AddComponent<engine::Image>()->sprite = rowBackground;
    // The row reports where it stands when tapped, which changes as rows above it go.
    engine::Ref<ScrollTable> table(this);
    // The listener keeps Refs and tests them on each tap, so it does nothing once the table or the
    // row is gone.
    engine::Ref<engine::GameObject> self(row);
    row->AddComponent<ClickHandler>()->onClick.AddListener([table, self](const engine::PointerEventData&) {
        if (table && self) table->OnRowTap.Invoke(self->transform()->GetSiblingIndex());
    });
    Place(row->transform(), index);
    return row;
}

void ScrollTable::Place(engine::Transform* row, int index) const {
    auto* rect = row->GetComponent<engine::RectTransform>();
    if (!rect) return;
    auto* table = GetComponent<engine::RectTransform>();
    // The width comes from the table's own rectangle, not the content's, and is 0 when the table
    // has none.
    rect->sizeDelta = {table ? table->size().x : 0, rowHeight};
    // With topIndent 5 and rowHeight 10, row 2 lies at y = -5 - 10 * 2 = -25.
    rect->anchoredPosition = {0, -topIndent - rowHeight * static_cast<float>(index)};
}

void ScrollTable::PlaceAll() const {
    engine::Transform* rows = Rows();
    for (int i = 0; i < rows->childCount(); ++i) Place(rows->GetChild(i), i);
}

// The height follows rowsNumber, not the child count, so callers update the number first. Three
// rows of 10 with indents of 5 and 5 give 40. The content must be set.
void ScrollTable::Resize() const {
    if (auto* rect = content->GetComponent<engine::RectTransform>())
        rect->SetSizeWithCurrentAnchors(
            1, topIndent + rowHeight * static_cast<float>(rowsNumber) + bottomIndent);
}

// A row leaves the list at once (its destruction waits for the end of the frame).
void ScrollTable::Drop(engine::Transform* row) const {
    // Detaching first lowers childCount immediately. The loops in Actualize and RemoveAllRows rely
    // on that to end, and the remaining rows get their new indices at once.
    row->SetParent(nullptr, false);
    row->gameObject()->SetActive(false);
    engine::Destroy(row->gameObject());
}

engine::GameObject* ScrollTable::AddRow() {
    if (!Rows()) return nullptr;
    rowsNumber += 1;
    // The child count before creation is the new row's index, which puts it below the existing
    // rows.
    engine::GameObject* row = CreateRow(Rows()->childCount());
    Resize();
    return row;
}

engine::GameObject* ScrollTable::AddRow(engine::GameObject* rowContent) {
    engine::GameObject* row = AddRow();
    // With null content the new row is still added and simply stays empty.
    if (row && rowContent) rowContent->transform()->SetParent(row->transform(), false);
    return row;
}

void ScrollTable::RemoveRow(int index) {
    if (!Rows() || index < 0 || index >= rowsNumber) return;
    rowsNumber -= 1;
    // Dropping comes before PlaceAll because it renumbers the rows below. Removing row 1 of 4
    // turns old rows 2 and 3 into 1 and 2, and PlaceAll then moves them up by one height.
    if (index < Rows()->childCount()) Drop(Rows()->GetChild(index));
    PlaceAll();
    Resize();
}

engine::GameObject* ScrollTable::GetRow(int rowIndex) const {
    engine::Transform* rows = Rows();
    // The bound is the number of actual children, not rowsNumber.
    if (!rows || rowIndex < 0 || rowIndex >= rows->childCount()) return nullptr;
    return rows->GetChild(rowIndex)->gameObject();
}

void ScrollTable::RemoveAllRows() {
    engine::Transform* rows = Rows();
    if (!rows) return;
    while (rows->childCount() > 0) Drop(rows->GetChild(0));
    // The number must be zero before Resize, which then leaves only the two indents as height.
    rowsNumber = 0;
    Resize();
}

// The width is the content's, or 0 without a content rectangle; the height is the rowHeight
// setting, even when the list is empty.
engine::Vec2 ScrollTable::GetRowSize() const {
    auto* rect = content ? content->GetComponent<engine::RectTransform>() : nullptr;
    return {rect ? rect->size().x : 0, rowHeight};
}

RW_COMPONENT(ScrollTable) {
    r.Base<MegaObject>()
        .Field("content", &ScrollTable::content)
        .Field("rowsNumber", &ScrollTable::rowsNumber)
        .Field("rowHeight", &ScrollTable::rowHeight)
        .Field("topIndent", &ScrollTable::topIndent)
        .Field("bottomIndent", &ScrollTable::bottomIndent)
        .Field("rowBackground", &ScrollTable::rowBackground)
        .Field("executeInEditMode", &ScrollTable::executeInEditMode)
        .Field("OnRowTap", &ScrollTable::OnRowTap)
        .Operation("AddRow", 0,
                   [](ScrollTable& t, const std::vector<engine::json>&) -> engine::json {
                       engine::GameObject* row = t.AddRow();
                       return row ? engine::json(row->Path()) : engine::json(nullptr);
                   })
        .Operation("RemoveRow", &ScrollTable::RemoveRow)
        .Operation("RemoveAllRows", &ScrollTable::RemoveAllRows)
        .Operation("GetRowSize", &ScrollTable::GetRowSize);
}
