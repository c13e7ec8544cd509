// A list of equal rows under a content element (the child named "Content" of a scroll view):
// rows are added, removed and placed from the top, and a tap on a row reports its index.
#pragma once

#include <string>

#include "foundation/MegaObject.h"
#include "platform/ui/action_event.h"

class ScrollTable : public MegaObject {
public:
    engine::Ref<engine::GameObject> content;
    int rowsNumber = 0;
    float rowHeight = 10;
    float topIndent = 0;
    float bottomIndent = 0;
    std::string rowBackground;  // a sprite name; empty for rows without a picture
    bool executeInEditMode = false;
    engine::ActionEvent<int> OnRowTap;

    engine::GameObject* AddRow();
    engine::GameObject* AddRow(engine::GameObject* rowContent);
    void RemoveRow(int index);
    engine::GameObject* GetRow(int rowIndex) const;
    void RemoveAllRows();
    engine::Vec2 GetRowSize() const;

    void Awake() override;
    void Update() override;

private:
    engine::Transform* Rows() const { return content ? content->transform() : nullptr; }
    // Creates rows up to `rowsNumber`, drops those beyond it and gives every row its height.
    void Actualize();
    engine::GameObject* CreateRow(int index);
    void Place(engine::Transform* row, int index) const;
    void PlaceAll() const;
    void Resize() const;
    void Drop(engine::Transform* row) const;
};
