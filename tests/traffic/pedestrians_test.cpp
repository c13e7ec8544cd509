// Pedestrians: walking the road's waypoints, waiting at the crossing and crossing once on a change
// to red, falling when a car hits them, jumping, the spawning points, the passengers of drop-offs,
// the people's models and clips, and the spinning carrier.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/reflection.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "tests/traffic/crossing_fixture.h"
#include "traffic/pedestrians/MotoSpin.h"
#include "traffic/pedestrians/PedestrianModel.h"
#include "traffic/pedestrians/PedestrianRecipe.h"
#include "traffic/vehicles/ModelParts.h"

namespace traffictest {
namespace {

// Road edges of the crossing road are at x = ±8; the pavement waypoints stand beyond them.
constexpr float kCarriagewayEdge = 8;

// The meshes the renderer draws for a model's parts (boxes of any size are one unit box).
std::vector<const Mesh*> DrawnMeshes(const GameObject* root) {
    // The scale that drawnMesh fills in is dropped on purpose: two boxes of different size then
    // give the same pointer. The raw pointers serve for comparing identity and own nothing.
    std::vector<const Mesh*> meshes;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
        if (auto* f = r->GetComponent<MeshFilter>()) {
            Vec3 scale;
            meshes.push_back(f->drawnMesh(scale).get());
        }
    return meshes;
}

class Pedestrians : public CrossingTest {
protected:
    // A road whose only waypoints are the crossing points at z = 30 and plain ones at 10, 50, 70.
    void NetworkRoad(int chance) {
        CrossingRoad({{"dropOffPoints", {10, 50, 70}},
                      {"crossingsWithLights", json::array({{{"z", kCrossingZ}, {"chanceToCrossStreet", chance}}})}});
    }
    // Searches the current world, so the road must have been built first. Positions are floats,
    // hence the match within 0.01 rather than by equality; null when no point of that side stands
    // there.
    static NavPoint* PointAt(int side, float z) {
        for (NavPoint* p : World::Current().FindObjectsOfType<NavPoint>())
            if (p->side == side && std::fabs(p->transform()->position().z - z) < 0.01f) return p;
        return nullptr;
    }
    // A pedestrian walking from the side-1 point at z = 10 (towards the crossing at 30).
    PedestrianController* FromTen() {
        // The spawn may yield no object; that is passed on as null, so a test can assert on it
        // before using the pedestrian.
        NavPoint* start = PointAt(1, 10);
        EXPECT_NE(start, nullptr);
        GameObject* o = start->SpawnPedestrianPublic(start->transform()->position());
        return o ? o->GetComponent<PedestrianController>() : nullptr;
    }
    // Both heads get the same colour, so a test does not depend on which of them the pedestrian
    // heeds.
    void SetLights(bool red) {
        for (TrafficLightController* h : {passingHead_, oncomingHead_}) h->SwitchTrafficLight(red ? "Red" : "Green");
    }
    // Runs until `done` holds or `seconds` pass; false on time-out.
    template <class F>
    static bool RunUntil(F done, float seconds) {
        // The condition is tried before each step and once more after the last, so one that
        // already holds costs no time and one met on the final frame still counts. A limit of 1.1
        // s is about 66 steps.
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            if (done()) return true;
            Run(1.0f / 60);
        }
        return done();
    }
};

// Chances of 100 and 0 take the luck out of the roll, which fixes the outcome of each case. The
// third case would stop by its chance, but passes the point because it has crossed before.
TEST_F(Pedestrians, ACrossingPointStopsThoseWhoRollUnderItsChanceAndWhoHaveNotCrossedYet) {
    struct Case {
        int chance;
        bool crossedBefore;
        bool waits;
    } cases[] = {{100, false, true}, {0, false, false}, {100, true, false}};
    for (const Case& c : cases) {
        NetworkRoad(c.chance);
        PedestrianController* p = FromTen();
        ASSERT_NE(p, nullptr);
        // Set before the first step, while the pedestrian is still 20 short of the crossing, so
        // the flag is there when the crossing point makes its choice.
        p->crossedRoad = c.crossedBefore;
        bool everReady = false;
        // Thirty seconds of single frames. readyToCross is sampled on each of them and remembered,
        // since a look at the end alone would miss a pedestrian that stopped and then went on.
        for (int frame = 0; frame < 30 * 60; ++frame) {
            Run(1.0f / 60);
            everReady = everReady || p->readyToCross;
        }
        EXPECT_EQ(everReady, c.waits) << "chance " << c.chance << ", crossed before " << c.crossedBefore;
        if (c.waits) {
            // People may wait a little to either side of the crossing's middle: z from 26 to 34 is
            // accepted, with 0.01 more for rounding.
            EXPECT_NEAR(p->transform()->position().z, kCrossingZ, 4.01f);
            EXPECT_GT(p->transform()->position().x, kCarriagewayEdge) << "waiting on the pavement";
            EXPECT_EQ(p->GetComponent<Animator>()->currentState(), "Idle");
        } else {
            // Starting at 10 and heading for higher z, it has to pass both the crossing at 30 and
            // the point at 50 to get here.
            EXPECT_NEAR(p->transform()->position().z, 70, 0.01f) << "walked on to the last point ahead";
            EXPECT_TRUE(p->isWaiting) << "nothing lies ahead: it stands";
        }
        // Each case needs a fresh world. The order matters: googletest calls TearDown once more
        // after the test body, so a case must leave the fixture set up. The fixture object itself
        // stays the same throughout, so counted_ is emptied by hand.
        TearDown();
        SetUp();
        counted_.clear();
    }
}

// Takes one pedestrian through the whole sequence: a red it finds on arrival, a green, then the
// change to red that releases it, the crossing, and the walk along the far pavement. Each wait is
// much longer than the second it may take to react, so standing still is a real refusal.
TEST_F(Pedestrians, AWaitingPedestrianCrossesOnlyWhenTheLightChangesFromGreenToRedAndOnlyOnce) {
    NetworkRoad(100);
    SetLights(true);  // red before it arrives
    PedestrianController* p = FromTen();
    ASSERT_TRUE(RunUntil([&] { return p->readyToCross; }, 20));
    Run(8);
    EXPECT_TRUE(p->readyToCross) << "a red that was on when it came does not let it go";
    SetLights(false);
    Run(3);
    EXPECT_TRUE(p->readyToCross) << "nor does green";
    SetLights(true);
    // The extra tenth of a second is slack for frame rounding on top of the one second allowed.
    ASSERT_TRUE(RunUntil([&] { return !p->isWaiting; }, 1.1f)) << "it goes within a second of the change";
    EXPECT_TRUE(p->crossingRoad);
    EXPECT_EQ(p->GetComponent<Animator>()->currentState(), p->baseAnimation);
    // The checks below read the very frame in which currentSide turns to 2. By then the pedestrian
    // must be clear of the carriageway, with crossingRoad dropped and crossedRoad set, or it could
    // be taken for someone still on the road.
    ASSERT_TRUE(RunUntil([&] { return p->currentSide == 2; }, 12));
    EXPECT_LT(p->transform()->position().x, -kCarriagewayEdge) << "across, on the other pavement";
    EXPECT_FALSE(p->crossingRoad);
    EXPECT_TRUE(p->crossedRoad);
    // It turns along the pavement and walks to a point of its new side.
    ASSERT_TRUE(RunUntil([&] { return p->isWaiting && !p->readyToCross; }, 30));
    // Waiting without readyToCross rules out a stop at the crossing, so this is an end of the
    // pavement. It may turn either way after crossing, so both 10 and 70 are right.
    float z = p->transform()->position().z;
    EXPECT_TRUE(std::fabs(z - 10) < 0.01f || std::fabs(z - 70) < 0.01f) << "at z " << z;
    EXPECT_EQ(p->currentSide, 2);
}

TEST_F(Pedestrians, WithoutAStopLineAPedestrianWaitsForEver) {
    NetworkRoad(100);
    // The lines go before the pedestrian is made, and the heads stay and still switch. What is
    // tested is that a change of the heads alone does not release anyone: the word to cross comes
    // by way of a stop line.
    for (auto* line : World::Current().FindObjectsOfType<TrafficLightStopLineController>())
        World::Current().DestroyImmediate(line->gameObject());
    PedestrianController* p = FromTen();
    ASSERT_TRUE(RunUntil([&] { return p->readyToCross; }, 20));
    // The third switch is a certain change from green to red, whatever the lights showed at first.
    // Three seconds after each is well over the one second a released pedestrian takes to go.
    for (bool red : {true, false, true, false}) {
        SetLights(red);
        Run(3);
    }
    EXPECT_TRUE(p->readyToCross);
}

TEST_F(Pedestrians, PedestriansKeepToThePavementsExceptWhenTheyCrossOnRed) {
    CrossingRoad({{"pedestrianMinDelay", 1}, {"pedestrianMaxDelay", 3}, {"pedestriansFrom", -40}, {"pedestriansTo", 100}},
                 true);
    // People are told apart by creation serial and not by pointer, because an address can be used
    // again once its object is destroyed.
    std::set<uint64_t> seen, crossedOnRed;
    std::map<uint64_t, bool> wasCrossing;
    int onTheRoad = 0;
    for (int frame = 0; frame < 150 * 60; ++frame) {
        // Switches the lights at frame 0 and then every 1500 frames, six times in the 150 seconds,
        // so that people meet both colours.
        if (frame % (25 * 60) == 0) box_->Switch();
        Run(1.0f / 60);
        for (PedestrianController* p : World::Current().FindObjectsOfType<PedestrianController>()) {
            uint64_t id = p->gameObject()->creationSerial();
            seen.insert(id);
            Vec3 at = p->transform()->position();
            bool crossing = p->StateName() == "crossing";
            // Catches only the frame of setting off; an id not met before reads as false from the
            // map. The light is not checked later on, so someone half way over may finish after it
            // changes.
            if (crossing && !wasCrossing[id]) {
                EXPECT_TRUE(passingLine_->isRed) << "set off across the road while the cars had green";
                crossedOnRed.insert(id);
            }
            wasCrossing[id] = crossing;
            // From here on the assertions are fatal, so one stray pedestrian ends the test instead
            // of failing again on each of the remaining frames.
            if (std::fabs(at.x) < kCarriagewayEdge) {
                ++onTheRoad;
                ASSERT_TRUE(crossing) << p->StateName() << " pedestrian on the carriageway at " << at.x << ", " << at.z;
                ASSERT_NEAR(at.z, kCrossingZ, 4.01f) << "off the crossing";
            }
            // The ends of the pedestrians' stretch given in the road's description, -40 and 100,
            // with 0.01 for rounding.
            ASSERT_GT(at.z, -40.01f);
            ASSERT_LT(at.z, 100.01f);
        }
    }
    // One point making a pedestrian every 3 s, the longest delay, would reach only about 51 in 150
    // s.
    EXPECT_GT(seen.size(), 60u) << "the spawning points kept making pedestrians";
    EXPECT_GT(crossedOnRed.size(), 3u) << "some crossed";
    // Shows that the carriageway checks above were really reached and did not pass for want of
    // anyone on the road.
    EXPECT_GT(onTheRoad, 0);
}

TEST_F(Pedestrians, ACarFasterThanTenKmhThatIsNotPullingOverKnocksAPedestrianDown) {
    // The limit is strict: exactly 10 km/h does no harm and 10.5 does. A car that is pulling over
    // is let off even at 60.
    struct Case {
        bool pullingOver;
        float kmh;
        bool knocked;
    } cases[] = {{false, 60, true}, {true, 60, false}, {false, 10, false}, {false, 10.5f, true}};
    for (const Case& c : cases) {
        NetworkRoad(0);
        PedestrianController* p = WaitingPedestrian(1, true);
        // Far from the waypoints at 10 to 70, so the only hit is the one handed to OnTriggerEnter
        // below.
        CarController* car = PlaceCar(kCrossingSedan, 1, 2, -100);
        Run(0.05f);
        // The result is dropped: this call only moves the starting point, so the next one reports
        // the change caused by the hit alone.
        KarmaSince();
        // Set after the last step and used before the next, so the car's own update cannot
        // overwrite either value before the hit.
        car->isCarParking = c.pullingOver;
        car->speedInKMH = c.kmh;
        p->OnTriggerEnter(*car->GetComponent<Collider>());
        // Exactly one entry of 35, the violation for knocking down a pedestrian; a second entry
        // for the same hit would fail as well.
        bool fined = std::count(car->violations.begin(), car->violations.end(), 35) == 1;
        EXPECT_EQ(p->isKilled, c.knocked) << c.kmh << " km/h, pulling over " << c.pullingOver;
        EXPECT_EQ(fined, c.knocked);
        EXPECT_EQ(car->wontStop, c.knocked);
        EXPECT_EQ(KarmaSince(), c.knocked ? -1 : 0);
        if (c.knocked) {
            std::string fall = p->GetComponent<Animator>()->currentState();
            EXPECT_TRUE(fall == "Fall Forward" || fall == "Fall Backward") << fall;
            EXPECT_EQ(p->StateName(), "fallen");
            // The Ref tests false once its object is destroyed, while p would be left dangling.
            // That is why p is not touched after these waits, which end at 4.9 s and 5.1 s, either
            // side of the five seconds.
            Ref<GameObject> body(p->gameObject());
            Run(4.9f);
            EXPECT_TRUE(body) << "lies there for five seconds";
            Run(0.2f);
            EXPECT_FALSE(body) << "then is gone";
        }
        TearDown();
        SetUp();
        counted_.clear();
    }
}

TEST_F(Pedestrians, APedestrianHitByTwoCarsCostsKarmaOnceButBothCarsAreFined) {
    NetworkRoad(0);
    PedestrianController* p = WaitingPedestrian(1);
    CarController* first = PlaceCar(kCrossingSedan, 1, 2, -100);
    CarController* second = PlaceCar(kCrossingSedan, 2, 6, -120);
    Run(0.05f);
    KarmaSince();
    // No frame runs between the two hits, so the second car meets a pedestrian who is already
    // killed but still there. Karma must drop by 1 in all, not 2, yet the second car is still
    // fined and marked.
    for (CarController* car : {first, second}) {
        car->speedInKMH = 50;
        p->OnTriggerEnter(*car->GetComponent<Collider>());
    }
    EXPECT_EQ(KarmaSince(), -1);
    for (CarController* car : {first, second}) {
        EXPECT_EQ(car->violations, std::vector<int>{35});
        EXPECT_TRUE(car->wontStop);
    }
}

TEST_F(Pedestrians, ACarDrivingIntoAPedestrianOnTheRoadFinesItThroughTheContact) {
    NetworkRoad(0);
    CarController* car = PlaceCar(kCrossingSedan, 1, 2, -50);
    Run(0.05f);
    car->speedInKMH = 60;
    // It steps off the kerb into the car's side: the contact, not the car's look-ahead, decides.
    PedestrianController* p = WaitingPedestrian(1, true);
    // Only 0.8 to the side of the car's centre, so the bodies overlap, and the few steps that
    // follow are enough for the contact to be reported.
    p->transform()->set_position(car->transform()->position() + Vec3{0.8f, 0, 0});
    Run(0.1f);
    EXPECT_TRUE(p->isKilled);
    // Counted rather than compared with the whole list, so any other violation of a car on the
    // move does not matter here.
    EXPECT_EQ(std::count(car->violations.begin(), car->violations.end(), 35), 1);
}

TEST_F(Pedestrians, PedestriansKeepWalkingWhilePausedButNoneAreMade) {
    CrossingRoad({{"pedestrianMinDelay", 1}, {"pedestrianMaxDelay", 2}}, true);
    Run(5);
    auto before = World::Current().FindObjectsOfType<PedestrianController>();
    ASSERT_FALSE(before.empty());
    std::map<uint64_t, Vec3> at;
    for (PedestrianController* p : before) at[p->gameObject()->creationSerial()] = p->transform()->position();
    GameManager::gamePaused = true;
    // Three times the longest delay of 2 s: a spawning point that ignored the pause would have
    // made someone by now, and the lookup by serial below would not find them.
    Run(6);
    int moved = 0;
    for (PedestrianController* p : World::Current().FindObjectsOfType<PedestrianController>()) {
        auto it = at.find(p->gameObject()->creationSerial());
        ASSERT_NE(it, at.end()) << "no pedestrian is made while paused";
        // Some may be standing at a crossing or at the end of their way, so it is enough that one
        // of them has moved by more than 1.
        moved += Distance(it->second, p->transform()->position()) > 1;
    }
    EXPECT_GT(moved, 0);
}

TEST_F(Pedestrians, ASpawningPointMakesTheFirstAtOnceThenOneEveryFewSeconds) {
    NetworkRoad(0);
    NavPoint* point = PointAt(1, 50);
    // The road's own points spawn nobody, so this one is turned into a spawner by hand. That is
    // done before the first step, which is when the first pedestrian appears.
    point->spawner = true;
    point->minDelay = 2;
    point->maxDelay = 3;
    auto count = [] { return World::Current().FindObjectsOfType<PedestrianController>().size(); };
    Run(1.0f / 60);
    EXPECT_EQ(count(), 1u);
    // About 1.92 s in, just short of the shortest delay. The next wait ends at about 3.12 s, past
    // the longest delay of 3 but before a third could come at 4 s, so the count is exactly 2.
    Run(1.9f);
    EXPECT_EQ(count(), 1u);
    Run(1.2f);
    EXPECT_EQ(count(), 2u);
    // A point without templates makes nobody and does not fail.
    auto templates = point->pedestrians;
    point->pedestrians.clear();
    Run(4);
    EXPECT_EQ(count(), 2u);
    // Nor does one while the scene holds its most.
    point->pedestrians = templates;
    point->maxPedestrians = 3;
    // Five seconds at one every half second would make about ten, so a count of 3 can only come
    // from the limit.
    point->minDelay = point->maxDelay = 0.5f;
    Run(5);
    EXPECT_EQ(count(), 3u);
}

TEST_F(Pedestrians, APuddleSplashMakesAPedestrianJumpAndThenGoOn) {
    NetworkRoad(0);
    PedestrianController* p = FromTen();
    Run(0.5f);
    ASSERT_FALSE(p->isWaiting);
    p->Jump();
    Run(0.3f);
    EXPECT_EQ(p->GetComponent<Animator>()->currentState(), "Jump");
    // By now 1.3 s have passed since the jump, so it is over. The return is to baseAnimation and
    // not to a fixed state, because a pedestrian picks its own on starting.
    Run(1);
    EXPECT_EQ(p->GetComponent<Animator>()->currentState(), p->baseAnimation);
}

TEST_F(Pedestrians, ADropOffPassengerGetsOutOnTheCarsRight) {
    // The right-hand side depends on the direction of travel: a passing car at x 2 lets its
    // passenger out at 7, on side 1, and an oncoming one at -2 lets them out at -7, on side 2.
    struct Case {
        bool passing;
        float x;
        int side;
    } cases[] = {{true, 2, 1}, {false, -2, 2}};
    for (const Case& c : cases) {
        NetworkRoad(0);
        CarController* car = PlaceCar(kCrossingSedan, 1, c.x, 0, c.passing);
        Run(0.05f);
        car->LetThePassengerOut();
        auto people = World::Current().FindObjectsOfType<PedestrianController>();
        ASSERT_EQ(people.size(), 1u);
        EXPECT_NEAR(people[0]->transform()->position().x, c.x + (c.passing ? 5 : -5), 0.01f);
        EXPECT_EQ(people[0]->currentSide, c.side);
        TearDown();
        SetUp();
        counted_.clear();
    }
}

TEST_F(Pedestrians, EverySilhouetteIsALowPolyPersonWithTheLimbsTheClipsMove) {
    for (const PedestrianRecipe& recipe : PedestrianRecipes::All()) {
        std::set<std::string> outfits;
        std::set<const Mesh*> meshes;  // what all the looks of the silhouette draw
        for (int look = 0; look < 24; ++look) {
            auto t = Resources::LoadTemplate("Pedestrians/" + recipe.silhouette);
            ASSERT_TRUE(t) << recipe.silhouette;
            GameObject* o = Instantiate(*t);
            EXPECT_EQ(o->tag, "Pedestrian");
            auto* model = o->GetComponent<PedestrianModel>();
            model->look = look;
            model->Build();
            outfits.insert(model->outfit());
            // The parts are looked up by their full path, so renaming or moving a limb in the
            // hierarchy fails here.
            for (const char* part : {"Model", "Model/LegL", "Model/LegR", "Model/Upper", "Model/Upper/ArmL",
                                     "Model/Upper/ArmR", "Shadow"})
                ASSERT_NE(o->transform()->Find(part), nullptr) << recipe.silhouette << " " << part;
            ModelCount n = CountModel(o);
            EXPECT_LE(n.parts, 16) << recipe.silhouette << ": a part for each colour of what moves together";
            EXPECT_LE(n.triangles, 400) << recipe.silhouette;
            for (const Mesh* m : DrawnMeshes(o)) meshes.insert(m);
            World::Current().DestroyImmediate(o);
        }
        EXPECT_EQ(outfits.size(), recipe.outfits.size()) << recipe.silhouette << ": every outfit turns up";
        // Colours are the parts' own, not their meshes': two dozen people of a silhouette draw
        // from a few shared shapes (box, shadow, hair, trim, cane).
        EXPECT_LE(meshes.size(), 7u) << recipe.silhouette;
    }
    // Heights follow the recipes: the top of the head near the recipe's height.
    for (auto [silhouette, height] : {std::pair{"adult", 1.8f}, std::pair{"child", 1.2f}}) {
        GameObject* o = Instantiate(*Resources::LoadTemplate(std::string("Pedestrians/") + silhouette));
        Transform* head = o->transform()->Find("Model/Upper/Head");
        ASSERT_NE(head, nullptr);
        auto* renderer = head->gameObject()->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // The person stands at the origin, so the top of the head's bounds is its height: 1.7 to
        // 1.9 passes for the adult.
        EXPECT_NEAR(renderer->bounds().max().y, height, 0.1f) << silhouette;
    }
}

TEST_F(Pedestrians, PeopleOfOneSilhouetteAndOutfitShareEveryMeshWhateverTheirColours) {
    struct Case {
        const char* silhouette;
        int looks;  // how many looks to build; those of one outfit must draw the same meshes
    } cases[] = {{"adult", 40}, {"child", 20}, {"elderly", 12}, {"courier", 8}};
    for (const Case& c : cases) {
        // A multiset, because the number of parts drawing a mesh counts too: a look with one box
        // more or less must not pass as equal.
        std::map<std::string, std::multiset<const Mesh*>> byOutfit;
        std::map<std::string, std::set<std::string>> coloursByOutfit;
        for (int look = 0; look < c.looks; ++look) {
            GameObject* o = Instantiate(*Resources::LoadTemplate(std::string("Pedestrians/") + c.silhouette));
            auto* model = o->GetComponent<PedestrianModel>();
            model->look = look;
            model->Build();
            auto drawn = DrawnMeshes(o);
            std::multiset<const Mesh*> mine(drawn.begin(), drawn.end());
            // emplace stores only the first look of an outfit; for later ones it returns that
            // stored entry, which serves as the pattern to compare with.
            auto [it, first] = byOutfit.emplace(model->outfit(), mine);
            if (!first) {
                EXPECT_EQ(it->second, mine) << c.silhouette << " look " << look << " " << model->outfit();
            }
            std::string colours;
            for (MeshRenderer* r : o->GetComponentsInChildren<MeshRenderer>(true)) colours += ColorToHex(r->color);
            coloursByOutfit[model->outfit()].insert(colours);
            World::Current().DestroyImmediate(o);
        }
        // The looks compared did differ in colour.
        size_t varied = 0;
        // Equal meshes would prove nothing if the colours were equal too, so at least one outfit
        // must have turned up in two sets of colours.
        for (auto& [outfit, colours] : coloursByOutfit) varied += colours.size() > 1;
        EXPECT_GT(varied, 0u) << c.silhouette;
    }
}

TEST_F(Pedestrians, ThePeoplesClipsPlayAndFallingLaysTheBodyDown) {
    GameObject* o = Instantiate(*Resources::LoadTemplate("Pedestrians/adult"));
    auto* p = o->GetComponent<PedestrianController>();
    // With nowhere to walk to, the pedestrian stays in place while the clips are tried.
    p->navPoints.clear();
    auto* animator = o->GetComponent<Animator>();
    Run(0.05f);  // past its start, which picks its own animation
    for (const char* state : {"Walk", "Run", "Idle", "Jump", "Fall Forward", "Fall Backward"})
        EXPECT_TRUE(animator->Play(state)) << state;
    struct Case {
        const char* fall;
        float headZSign;
    } cases[] = {{"Fall Forward", 1}, {"Fall Backward", -1}};
    for (const Case& c : cases) {
        animator->Play(c.fall);
        Run(1);
        // Measured from the root, so z tells which way the body fell. Multiplying by the sign lets
        // one check serve both falls: a head at -1.5 after falling backward becomes 1.5.
        Vec3 head = o->transform()->Find("Model/Upper/Head")->position() - o->transform()->position();
        EXPECT_LT(head.y, 0.5f) << c.fall << ": lying on the ground";
        EXPECT_GT(head.z * c.headZSign, 1.2f) << c.fall << ": the head lies that way";
    }
}

TEST_F(Pedestrians, TheSpinningCarrierTurnsOnceAPeriodAndKeepsItsChildrenTurned) {
    struct Case {
        bool clockwise;
        float period;
        float childYaw;
    } cases[] = {{true, 1, 180}, {false, 2, 0}};
    for (const Case& c : cases) {
        GameObject* o = World::Current().CreateObject("Spin");
        GameObject* rider = World::Current().CreateObject("Rider");
        rider->transform()->SetParent(o->transform(), false);
        auto* spin = o->AddComponent<MotoSpin>();
        spin->rotateClockwise = c.clockwise;
        spin->rotationPeriod = c.period;
        // One frame to get started, so that the quarter period after it is measured on a carrier
        // already turning.
        Run(1.0f / 60);
        Run(c.period / 4);
        float expected = (c.clockwise ? 90.0f : -90.0f);
        float yaw = o->transform()->eulerAngles().y;
        // Yaw may come back as 270 for -90: 270 + 90 + 720 leaves 0 after fmod. The 720 keeps the
        // sum positive, and a small error the other way shows up just under 360, hence the
        // two-sided check.
        float diff = std::fmod(yaw - expected + 720.0f, 360.0f);
        EXPECT_TRUE(diff < 8 || diff > 352) << "yaw " << yaw << " after a quarter period";
        // rotationAngle is the turn of one frame at 60 a second: 6 degrees for a period of 1 and 3
        // for a period of 2. The 8 degrees allowed above therefore cover one frame too many or too
        // few.
        EXPECT_NEAR(std::fabs(spin->rotationAngle), 360.0f / 60 / c.period, 0.01f);
        EXPECT_NEAR(rider->transform()->localEulerAngles().y, c.childYaw, 0.01f);
        spin->ToggleRotationDirection();
        EXPECT_EQ(spin->rotateClockwise, !c.clockwise);
        World::Current().DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace traffictest
