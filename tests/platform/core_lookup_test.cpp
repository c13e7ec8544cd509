// Lookups over the world and down or up a hierarchy: by name or path, tag and type, with and
// without inactive objects.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::GameObject;
using engine::World;

namespace {

class Marker : public engine::Behaviour {};
// Derived from Marker so that the tests can tell a lookup by base type from one by exact type.
class SpecialMarker : public Marker {};

class Lookups : public CoreTest {
protected:
    // Road
    //   Lane (tag "Lane", Marker)
    //     Car (tag "Car", SpecialMarker)
    //   Shoulder (inactive, tag "Lane", Marker)
    //     Car (tag "Car", Marker)
    // Sky (tag "Car")
    void SetUp() override {
        // Must come first: the base set-up resets the world, and objects made before that would be
        // lost.
        CoreTest::SetUp();
        World& w = World::Current();
        road_ = w.CreateObject("Road");
        lane_ = Child(road_, "Lane", "Lane");
        lane_->AddComponent<Marker>();
        laneCar_ = Child(lane_, "Car", "Car");
        laneCar_->AddComponent<SpecialMarker>();
        shoulder_ = Child(road_, "Shoulder", "Lane");
        shoulder_->AddComponent<Marker>();
        shoulderCar_ = Child(shoulder_, "Car", "Car");
        shoulderCar_->AddComponent<Marker>();
        // Only Shoulder's own flag is cleared. The Car below it keeps its flag set and is inactive
        // through its parent alone.
        shoulder_->SetActive(false);
        sky_ = w.CreateObject("Sky");
        sky_->tag = "Car";
    }
    static GameObject* Child(GameObject* parent, const std::string& name, const std::string& tag) {
        GameObject* o = World::Current().CreateObject(name);
        o->tag = tag;
        o->transform()->SetParent(parent->transform());
        return o;
    }
    // Set anew by SetUp for each test and owned by the world, which destroys the objects when it
    // is reset; nothing here deletes them.
    GameObject *road_, *lane_, *laneCar_, *shoulder_, *shoulderCar_, *sky_;
};

TEST_F(Lookups, ByNameOrPathSkipInactiveObjectsUnlessAskedTo) {
    World& w = World::Current();
    // Two objects are called Car, but the one under Shoulder is inactive, so the bare name leads
    // to Lane's.
    EXPECT_EQ(w.Find("Car"), laneCar_);
    EXPECT_EQ(w.Find("Road/Lane/Car"), laneCar_);
    EXPECT_EQ(w.Find("/Road/Lane/Car"), laneCar_);
    EXPECT_EQ(w.Find("Road/Shoulder/Car"), nullptr) << "its parent is inactive";
    EXPECT_EQ(w.FindIncludingInactive("Road/Shoulder/Car"), shoulderCar_);
    EXPECT_EQ(w.Find("Lane/Car"), nullptr) << "paths run from the scene root";
    EXPECT_EQ(w.Find("Nowhere"), nullptr);
    // A transform's Find starts from its own children and, unlike the world's Find, also sees
    // inactive ones.
    EXPECT_EQ(road_->transform()->Find("Shoulder/Car"), shoulderCar_->transform());
    EXPECT_EQ(road_->transform()->Find("Shoulder/Bus"), nullptr);
    EXPECT_EQ(shoulderCar_->Path(), "Road/Shoulder/Car");
}

TEST_F(Lookups, ByTagFindActiveObjectsOnly) {
    World& w = World::Current();
    auto cars = w.FindGameObjectsWithTag("Car");
    // Three objects carry the tag; Shoulder's Car is left out as inactive. The order is not part
    // of the check, hence the searches below.
    EXPECT_EQ(cars.size(), 2u);
    EXPECT_NE(std::find(cars.begin(), cars.end(), laneCar_), cars.end());
    EXPECT_NE(std::find(cars.begin(), cars.end(), sky_), cars.end());
    EXPECT_EQ(w.FindWithTag("Lane"), lane_);
    // Road was never given a tag, so this is the default one, and no other active object has it.
    EXPECT_EQ(w.FindWithTag("Untagged"), road_);
    EXPECT_EQ(w.FindWithTag("Puddle"), nullptr);
    EXPECT_TRUE(sky_->CompareTag("Car"));
}

TEST_F(Lookups, ByTypeIncludeDerivedTypes) {
    World& w = World::Current();
    EXPECT_EQ(w.FindObjectsOfType<Marker>().size(), 2u);
    // The two active ones are on Lane and its Car, the latter counted as a derived type. Shoulder
    // and its Car bring the total to four.
    EXPECT_EQ(w.FindObjectsOfType<Marker>(true).size(), 4u);
    EXPECT_EQ(w.FindObjectsOfType<SpecialMarker>().size(), 1u);
    EXPECT_EQ(w.FindObjectOfType<SpecialMarker>(), laneCar_->GetComponent<SpecialMarker>());
    EXPECT_EQ(laneCar_->GetComponent<Marker>(), laneCar_->GetComponent<SpecialMarker>());
    // A base type does not answer for a derived one, and GetComponent does not look into the child
    // that has it.
    EXPECT_EQ(lane_->GetComponent<SpecialMarker>(), nullptr);
}

TEST_F(Lookups, DownAndUpTheHierarchy) {
    // Road has no Marker itself, and Lane's is met before the one on the Car below it.
    EXPECT_EQ(road_->GetComponentInChildren<Marker>(), lane_->GetComponent<Marker>());
    EXPECT_EQ(road_->GetComponentInChildren<SpecialMarker>(), laneCar_->GetComponent<SpecialMarker>());
    EXPECT_EQ(road_->GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(road_->GetComponentsInChildren<Marker>(true).size(), 4u);
    // Shoulder is inactive itself, so without the flag even its own Marker is passed over.
    EXPECT_EQ(shoulder_->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(shoulder_->GetComponentInChildren<Marker>(true), shoulder_->GetComponent<Marker>());
    // The search upwards begins with the object itself, and here it answers for an inactive one
    // without a flag.
    EXPECT_EQ(shoulderCar_->GetComponentInParent<Marker>(), shoulderCar_->GetComponent<Marker>());
    EXPECT_EQ(laneCar_->transform()->root(), road_->transform());

    Marker* laneMarker = lane_->GetComponent<Marker>();
    // Bare has no Marker, so its lookup has to climb: first to the Car's, and once that is
    // destroyed, on to Lane's.
    GameObject* bare = Child(laneCar_, "Bare", "Untagged");
    EXPECT_EQ(bare->GetComponentInParent<Marker>(), laneCar_->GetComponent<Marker>());
    World::Current().DestroyImmediate(laneCar_->GetComponent<SpecialMarker>());
    EXPECT_EQ(bare->GetComponentInParent<Marker>(), laneMarker) << "a destroyed component is not found";
    // Only Lane's Marker is left among active objects, since the two under Shoulder do not count.
    EXPECT_EQ(World::Current().FindObjectsOfType<Marker>().size(), 1u);
}

}  // namespace
