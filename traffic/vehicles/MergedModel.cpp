// Merging a prefab's plain parts when it wakes.
#include "traffic/vehicles/MergedModel.h"

#include "platform/reflection.h"
#include "traffic/vehicles/ModelParts.h"

void MergedModel::Awake() {
    MergePlainParts(transform(), "Parts");
}

RW_COMPONENT(MergedModel) {}
