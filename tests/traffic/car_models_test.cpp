// Car models: every prefab of the traffic and patrol car tables has a "Cars/" template whose
// model builds within the art limits, with the lamps and anchors the game finds by name, a
// collider of the body's size, its colour, and a clear error for a model that does not exist.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/paths.h"
#include "platform/physics/box_collider.h"
#include "platform/reflection.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"
#include "tests/content/content_db.h"
#include "traffic/vehicles/CarModel.h"
#include "traffic/vehicles/ModelParts.h"
#include "traffic/vehicles/VehicleRecipe.h"

using engine::GameObject;
using engine::MeshRenderer;
using engine::Resources;
using engine::Transform;
using engine::Vec3;

namespace {

// World, scene state and loaded assets are shared by the whole process, so they are cleared on
// both sides of a test. Make builds a car as the game does, from its "Cars/" template, and the
// world owns the result.
class CarModels : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        // The world goes first: assets that its objects still use would not count as unused in the
        // last step.
        engine::World::Reset();
        engine::SceneManager::ResetState();
        Resources::UnloadUnusedAssets();
    }
    static GameObject* Make(const std::string& prefab) {
        auto t = Resources::LoadTemplate("Cars/" + prefab);
        // A prefab without a template gives null, so callers assert on the result before they use
        // it.
        if (!t) return nullptr;
        return engine::Instantiate(*t);
    }
};

// Read from the database rather than listed here, so a row added to either table is tested without
// a change to this file. Traffic cars come first, then patrol cars.
std::vector<std::string> AllTablePrefabs() {
    const auto& db = content_test::Dictionary();
    std::vector<std::string> prefabs = db.Texts("SELECT prefab FROM cars ORDER BY id");
    for (auto& p : db.Texts("SELECT prefab FROM police_cars ORDER BY id")) prefabs.push_back(p);
    return prefabs;
}

// The sizes of the kinds as the art guide gives them: length, width, height.
const std::map<std::string, Vec3> kKindSizes = {
    {"motorbike", {2.2f, 0.8f, 1.5f}},   {"scooter", {1.8f, 0.7f, 1.4f}},     {"hatchback", {3.8f, 1.8f, 1.6f}},
    {"sedan", {4.4f, 1.9f, 1.66f}},      {"wagon", {4.6f, 1.9f, 1.72f}},      {"liftback", {4.5f, 1.9f, 1.6f}},
    {"suv", {4.7f, 2.0f, 2.0f}},         {"taxi", {4.4f, 1.9f, 1.66f}},       {"van", {5.0f, 2.0f, 2.4f}},
    {"box_truck", {7.0f, 2.4f, 3.3f}},   {"tipper", {7.4f, 2.5f, 3.1f}},      {"semi", {14.0f, 2.5f, 3.8f}},
    {"bus", {11.0f, 2.5f, 3.2f}},        {"limousine", {6.8f, 1.95f, 1.55f}}, {"sports_coupe", {4.3f, 2.0f, 1.3f}},
    {"armoured_suv", {5.2f, 2.2f, 2.2f}}, {"retro", {4.1f, 1.75f, 1.6f}},     {"patrol", {4.4f, 1.9f, 1.66f}}};

TEST_F(CarModels, EveryTablePrefabBuildsWithinTheLimitsWithItsLampsAndCollider) {
    for (const std::string& prefab : AllTablePrefabs()) {
        SCOPED_TRACE(prefab);
        GameObject* car = Make(prefab);
        ASSERT_NE(car, nullptr);
        auto* model = car->GetComponent<CarModel>();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->built());
        const VehicleRecipe& r = *model->recipe();
        EXPECT_EQ(car->name, prefab);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with "police_".
        bool police = prefab.rfind("police_", 0) == 0;
        EXPECT_EQ(car->tag, police ? "Police Car" : "Car");
        EXPECT_EQ(car->layer, 3);
        EXPECT_LE(model->partCount(), 30);
        EXPECT_LE(model->triangleCount(), 600);
        // The game finds these groups by name, and each needs at least two lamps: front and rear
        // for an indicator, left and right for the others.
        for (const char* lamp : {"HeadLights", "TailLights", "IndicatorLeft", "IndicatorRight"}) {
            Transform* t = car->transform()->Find(lamp);
            ASSERT_NE(t, nullptr) << lamp;
            EXPECT_GE(t->gameObject()->GetComponentsInChildren<MeshRenderer>(true).size(), 2u) << lamp;
        }
        Transform* anchor = car->transform()->Find("SignAnchor");
        ASSERT_NE(anchor, nullptr);
        EXPECT_GT(anchor->localPosition.y, r.height);
        // The collider is the body's box, standing on the ground, and near the kind's size.
        auto* collider = car->GetComponent<engine::BoxCollider>();
        ASSERT_NE(collider, nullptr);
        // The collider's axes are x across, y up and z along the car, so its size is width,
        // height, length. The kind table starts with the length instead, and the checks below pair
        // the numbers accordingly.
        EXPECT_EQ(collider->size, (Vec3{r.width, r.height, r.length}));
        // A centre at half the height puts the bottom of the box on the ground: 1.66 high gives a
        // centre at 0.83 and a lower face at 0.
        EXPECT_FLOAT_EQ(collider->center.y, r.height * 0.5f);
        Vec3 kind = kKindSizes.at(r.kind);
        // A model may differ from its kind by up to 16 per cent. A sedan of 4.4 may thus be about
        // 3.7 to 5.1 long.
        EXPECT_NEAR(r.length, kind.x, kind.x * 0.16f);
        EXPECT_NEAR(r.width, kind.y, kind.y * 0.16f);
        EXPECT_NEAR(r.height, kind.z, kind.z * 0.16f);
        // The patrol fittings are on the patrol cars only.
        bool patrol = r.IsPatrol();
        // The name's prefix and the recipe have to agree, since the tag was judged by the one and
        // the fittings are judged by the other.
        EXPECT_EQ(patrol, police);
        EXPECT_EQ(car->transform()->Find("LightBarRed") != nullptr, patrol);
        EXPECT_EQ(car->transform()->Find("LightBarBlue") != nullptr, patrol);
        EXPECT_EQ(car->transform()->Find("RadarDevice") != nullptr, patrol);
        if (patrol) {
            Transform* beam = car->transform()->Find("RadarDevice/Beam");
            ASSERT_NE(beam, nullptr);
            EXPECT_FALSE(beam->gameObject()->activeSelf()) << "shown only while it measures";
        }
        // Removed at once, so that the cars of a long table do not pile up in the world.
        engine::World::Current().DestroyImmediate(car);
    }
}

// The table above repeats sizes that the recipe file also holds. This test keeps the two equal, so
// that the tolerance in the test of all prefabs is measured from the right values.
TEST_F(CarModels, TheKindSizesAreTheArtGuides) {
    engine::json file = engine::SceneFiles::Read(VehicleRecipes::FilePath());
    for (auto& [kind, size] : kKindSizes) {
        SCOPED_TRACE(kind);
        auto s = file.at("kinds").at(kind).at("size");
        EXPECT_EQ((Vec3{s[0].get<float>(), s[1].get<float>(), s[2].get<float>()}), size);
    }
    // The loop only looks up the kinds in the table; the count catches one that was added to the
    // file alone.
    EXPECT_EQ(VehicleRecipes::Kinds().size(), kKindSizes.size());
}

TEST_F(CarModels, EveryRecipeIsATablePrefabAndWearsItsRowsColour) {
    const auto& db = content_test::Dictionary();
    auto prefabs = AllTablePrefabs();
    std::set<std::string> inTables(prefabs.begin(), prefabs.end());
    // The opposite direction to the first test: there every row needs a model, here every model
    // needs a row.
    for (const std::string& p : VehicleRecipes::Prefabs()) EXPECT_TRUE(inTables.count(p)) << p;
    // A traffic car's default colour is its row's swatch; patrol cars wear the patrol livery.
    for (auto& row : db.Rows("SELECT cars.prefab, car_colors.code FROM cars JOIN car_colors ON "
                             "car_colors.id = cars.color")) {
        SCOPED_TRACE(row[0]);
        const VehicleRecipe& r = VehicleRecipes::Get(row[0]);
        // The table writes a colour as six digits, so C0282D is expected as #C0282DFF, with full
        // opacity added. A patrol car ignores its row and takes the livery's colour.
        std::string expected = r.IsPatrol() ? "#F6F3ECFF" : "#" + row[1] + "FF";
        EXPECT_EQ(engine::ColorToHex(r.color), expected);
    }
}

TEST_F(CarModels, CarsOfOneRecipeShareTheirMeshes) {
    // One of each kind of body: buses, saloons, a patrol car, two-wheelers with their riders.
    for (const char* prefab : {"bus_city", "sedan_vektor", "police_sedan_vektor", "moto_classic", "truck_bizon"}) {
        SCOPED_TRACE(prefab);
        GameObject* a = Make(prefab);
        GameObject* b = Make(prefab);
        ASSERT_TRUE(a && b);
        // Paint is a colour on the renderer, not in the mesh. Were it written into the vertices,
        // each repainted car would need a mesh of its own.
        b->GetComponent<CarModel>()->SetColorCode("C0282D");  // another colour, the same meshes
        auto fa = a->GetComponentsInChildren<engine::MeshFilter>(true);
        auto fb = b->GetComponentsInChildren<engine::MeshFilter>(true);
        ASSERT_EQ(fa.size(), fb.size());
        // Compares the mesh pointers, not their contents. Both cars are built by the same steps,
        // so parts at the same index correspond.
        for (size_t i = 0; i < fa.size(); ++i) EXPECT_EQ(fa[i]->mesh(), fb[i]->mesh()) << fa[i]->gameObject()->name;
        // A car's body is its paint and its trim, not a part per box (a bike keeps its parts).
        if (a->GetComponent<CarModel>()->recipe()->kind != "motorbike") {
            EXPECT_LE(a->transform()->Find("Body")->children().size(), 2u);
        }
    }
}

TEST_F(CarModels, APrefabOfPrimitivesDrawsAsAFewSharedMeshesWithItsLampsLit) {
    // The showcase's car: a body box with cabin, roof, four wheels and four lamps as children.
    auto t = Resources::LoadTemplate("Showcase/Car");
    ASSERT_TRUE(t);
    GameObject* a = engine::Instantiate(*t);
    GameObject* b = engine::Instantiate(*t);
    // The separate boxes and wheels of the prefab are merged when it is built, so the count is of
    // what is drawn and not of what the scene file lists.
    ModelCount n = CountModel(a);
    EXPECT_EQ(n.parts, 4) << "the body, its plain parts, the head lamps and the tail lamps";
    // Three boxes of 12, four wheels of 56 and four lamps of 12 make 36 + 224 + 48 = 308.
    EXPECT_EQ(n.triangles, 3 * 12 + 4 * 56 + 4 * 12) << "every part's triangles, none lost";
    // Each pair of lamps counts as one part above, so it is checked through the left lamp's name.
    for (const char* lamp : {"HeadLampLeft", "TailLampLeft"}) {
        Transform* ta = a->transform()->Find(lamp);
        Transform* tb = b->transform()->Find(lamp);
        ASSERT_TRUE(ta && tb) << lamp;
        // A glow belongs to the renderer. Lamps merged in with the plain parts would lose it,
        // which is why they stay apart.
        EXPECT_NE(engine::ColorToHex(ta->gameObject()->GetComponent<MeshRenderer>()->emissionColor), "#000000FF");
        EXPECT_EQ(ta->gameObject()->GetComponent<engine::MeshFilter>()->mesh(),
                  tb->gameObject()->GetComponent<engine::MeshFilter>()->mesh());
    }
    Transform* parts = a->transform()->Find("Parts");
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->gameObject()->GetComponent<engine::MeshFilter>()->mesh(),
              b->transform()->Find("Parts")->gameObject()->GetComponent<engine::MeshFilter>()->mesh());
}

TEST_F(CarModels, TheColourTintsTheBodyAndLeavesTheTrim) {
    GameObject* car = Make("sedan_vektor");
    ASSERT_NE(car, nullptr);
    auto* model = car->GetComponent<CarModel>();
    // A part that is not found gives the clear colour, so a renamed part fails the comparison
    // instead of crashing the test.
    auto paintOf = [&](const std::string& part) {
        Transform* t = car->transform()->Find("Body/" + part);
        return t ? t->gameObject()->GetComponent<MeshRenderer>()->color : engine::Color::Clear();
    };
    EXPECT_EQ(engine::ColorToHex(paintOf("PaintBody")), "#F2F2F2FF");
    // A code as the colour table writes it, with or without '#', repaints the built car.
    model->SetColorCode("C0282D");
    EXPECT_EQ(engine::ColorToHex(paintOf("PaintBody")), "#C0282DFF");
    // Setting the field by name, as scene data does, must repaint the built car just as the direct
    // call does, with or without the '#'.
    engine::SetField(model, "color", "#16284F");
    EXPECT_EQ(engine::ColorToHex(paintOf("PaintBody")), "#16284FFF");
    EXPECT_EQ(engine::ColorToHex(model->color()), "#16284FFF");
    // The trim (glass, roof cap, bumpers, wheels) is one mesh in its own colours, untouched.
    Transform* trim = car->transform()->Find("Body/Trim");
    ASSERT_NE(trim, nullptr);
    // The renderer stays white and the trim's own colours are held in the mesh's vertices. That
    // allows one mesh to show glass, roof cap and wheels together.
    EXPECT_EQ(engine::ColorToHex(trim->gameObject()->GetComponent<MeshRenderer>()->color), "#FFFFFFFF");
    std::set<std::string> trimColours;
    for (engine::Color c : trim->gameObject()->GetComponent<engine::MeshFilter>()->mesh()->colors)
        trimColours.insert(engine::ColorToHex(c));
    EXPECT_TRUE(trimColours.count("#243049FF")) << "glass keeps its colour";
    EXPECT_TRUE(trimColours.count("#E9E4D6FF")) << "and so does the roof cap";
    EXPECT_FALSE(trimColours.count("#16284FFF")) << "no paint in the trim";
    // The code has to be checked before anything is changed, so that the paint of the last good
    // call remains.
    EXPECT_THROW(model->SetColorCode("nonsense"), engine::ReflectionError);
    EXPECT_EQ(engine::ColorToHex(model->color()), "#16284FFF") << "a bad code changes nothing";
}

TEST_F(CarModels, LampsSwitchTheirGlowAndLights) {
    GameObject* car = Make("police_sedan_vektor");
    ASSERT_NE(car, nullptr);
    auto* model = car->GetComponent<CarModel>();
    auto glowOf = [&](const std::string& path) {
        return engine::ColorToHex(
            car->transform()->Find(path)->gameObject()->GetComponent<MeshRenderer>()->emissionColor);
    };
    EXPECT_EQ(glowOf("HeadLights/Left"), "#000000FF") << "unlit by day";
    model->SetHeadLights(true);
    EXPECT_EQ(glowOf("HeadLights/Left"), "#FFF3D0FF");
    EXPECT_TRUE(car->transform()->Find("HeadLights/Beam")->gameObject()->activeSelf());
    model->SetTailLights(true);
    EXPECT_EQ(glowOf("TailLights/Right"), "#B02020FF");
    // The tail lights are still on here, so this shows that braking takes precedence over their
    // dimmer glow.
    model->SetBrakeLights(true);
    EXPECT_EQ(glowOf("TailLights/Right"), "#FF3030FF");
    // The first argument is the left side and the second the right; the light bar below takes red
    // first and blue second.
    model->SetIndicators(true, false);
    EXPECT_EQ(glowOf("IndicatorLeft/Front"), "#F2A541FF");
    EXPECT_EQ(glowOf("IndicatorRight/Front"), "#000000FF");
    model->SetLightBar(true, false);
    // Held across both calls, so the second check sees the same lights being switched and not new
    // ones put in their place.
    auto* red = car->transform()->Find("LightBarRed")->gameObject()->GetComponent<engine::Light>();
    auto* blue = car->transform()->Find("LightBarBlue")->gameObject()->GetComponent<engine::Light>();
    ASSERT_TRUE(red && blue);
    EXPECT_TRUE(red->enabled());
    EXPECT_FALSE(blue->enabled());
    EXPECT_FLOAT_EQ(red->range, 7);
    EXPECT_FLOAT_EQ(red->intensity, 2.2f);
    model->SetLightBar(false, true);
    EXPECT_FALSE(red->enabled());
    EXPECT_TRUE(blue->enabled());
}

// The copied car already has its parts as children. If its model then built a second set beside
// them, the part count or the number of sign anchors would double.
TEST_F(CarModels, ACopyOfALiveCarHasOneModel) {
    GameObject* car = Make("taxi_vektor");
    ASSERT_NE(car, nullptr);
    int parts = car->GetComponent<CarModel>()->partCount();
    GameObject* copy = engine::Instantiate(car);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<CarModel>()->partCount(), parts);
    int anchors = 0;
    // Each comparison adds 0 or 1, so the sum is the number of direct children with that name.
    for (Transform* c : copy->transform()->children()) anchors += c->gameObject()->name == "SignAnchor";
    EXPECT_EQ(anchors, 1);
}

TEST_F(CarModels, AMissingModelIsAClearError) {
    // Asking for a template that does not exist is a quiet no, while setting such a name on a
    // model, as below, is an error.
    EXPECT_FALSE(Resources::LoadTemplate("Cars/no_such_car"));
    EXPECT_FALSE(Resources::Exists("Cars/no_such_car"));
    GameObject* o = engine::World::Current().CreateObject("Car");
    auto* model = o->AddComponent<CarModel>();
    try {
        engine::SetField(model, "model", "no_such_car");
        // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
        FAIL() << "expected an error";
    } catch (const engine::ReflectionError& e) {
        EXPECT_NE(std::string(e.what()).find("no car model 'no_such_car'"), std::string::npos) << e.what();
    }
    // The failed name is not kept, so the model remains as if none had been set.
    EXPECT_EQ(model->model(), "");
}

}  // namespace

namespace {

// Lamps sit on the car's faces and look out of them: head lamps ahead, tail lamps behind, the
// left indicators on the left (-x), for every kind of body.
TEST_F(CarModels, LampsLookOutOfTheFacesTheySitOn) {
    struct Lamp {
        const char* path;
        Vec3 looks;  // the quad's facing, in the car's space
        int side;    // -1 left, 1 right
    };
    const Lamp lamps[] = {{"HeadLights/Left", {0, 0, 1}, -1},    {"HeadLights/Right", {0, 0, 1}, 1},
                          {"TailLights/Left", {0, 0, -1}, -1},   {"TailLights/Right", {0, 0, -1}, 1},
                          {"IndicatorLeft/Front", {0, 0, 1}, -1}, {"IndicatorRight/Rear", {0, 0, -1}, 1}};
    // Bodies of quite different build, among them a two-wheeler, a patrol car and a bus, since
    // lamp positions depend on the body.
    for (const char* prefab : {"hatch_kalina", "truck_titan", "moto_scooter", "police_suv_barin", "bus_city"}) {
        SCOPED_TRACE(prefab);
        GameObject* car = Make(prefab);
        ASSERT_NE(car, nullptr);
        const VehicleRecipe& r = *car->GetComponent<CarModel>()->recipe();
        for (const Lamp& lamp : lamps) {
            SCOPED_TRACE(lamp.path);
            Transform* t = car->transform()->Find(lamp.path);
            ASSERT_NE(t, nullptr);
            // A quad faces -z as made.
            Vec3 facing = t->rotation() * Vec3{0, 0, -1};
            // Both vectors have length 1, so a dot product of 1 means the same direction; a quad
            // turned the wrong way round would give -1.
            EXPECT_NEAR(engine::Dot(facing, lamp.looks), 1, 1e-4f);
            // This is a position in the world. It can be compared with the car's own dimensions
            // because the car has not been moved or turned since it was made.
            Vec3 at = t->position();
            // Multiplying by the side folds both cases into one: a left lamp at x = -0.7 gives
            // -0.7 * -1 = 0.7, which is above 0.
            EXPECT_GT(at.x * static_cast<float>(lamp.side), 0) << "on its side";
            // The same trick along the car: a tail lamp at z = -2 looking to -1 gives 2. The limit
            // is a fifth of the length, so 0.88 for a car of 4.4.
            EXPECT_GT(at.z * lamp.looks.z, r.length * 0.2f) << "towards the end it looks out of";
            EXPECT_LE(std::abs(at.x), r.width * 0.5f);
            EXPECT_GT(at.y, 0.2f);
        }
        engine::World::Current().DestroyImmediate(car);
    }
}

}  // namespace

namespace {

// A recipe file with a fault names the file, the model and what is wrong.
TEST(CarRecipeFile, AFaultyFileIsAClearError) {
    struct Case {
        const char* models;
        const char* says;
    };
    // Each case has one fault and a piece of the message it must produce. The one without a colour
    // is checked for the model's name only, and the last breaks off in the middle of the JSON, so
    // only the file can be named.
    const Case cases[] = {
        {R"({"kinds": {}, "models": {"x": {"kind": "boat", "color": "F2F2F2"}}})", "unknown kind 'boat'"},
        {R"({"kinds": {"sedan": {"size": [4, 2, 1.5], "wheel": 0.7}},
             "models": {"x": {"kind": "sedan", "size": [4, 2], "color": "F2F2F2"}}})",
         "size must be [length, width, height]"},
        {R"({"kinds": {"sedan": {"size": [4, 2, 1.5], "wheel": 0.7}},
             "models": {"x": {"kind": "sedan", "wheel": -1, "color": "F2F2F2"}}})",
         "wheel is out of range"},
        {R"({"kinds": {"sedan": {"size": [4, 2, 1.5], "wheel": 0.7}},
             "models": {"x": {"kind": "sedan", "color": "F2F2F2", "options": ["wings"]}}})",
         "unknown option 'wings'"},
        {R"({"kinds": {"sedan": {"size": [4, 2, 1.5], "wheel": 0.7}}, "models": {"x": {"kind": "sedan"}}})",
         "model 'x'"},
        {R"({"kinds": {}, "models": )", "models.json"},
    };
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char pattern[] = "/tmp/rw-recipes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::filesystem::create_directories(dir + "/vehicles");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // The stream is a temporary, so the file is complete and closed by the end of this
        // statement, before the lookup. Opening it again also discards the text of the case
        // before.
        std::ofstream(dir + "/vehicles/models.json") << c.models;
        // Each case counts on its own file being read, so the content path is set after the file
        // is written and before the lookup.
        engine::Paths::SetContent(dir);
        try {
            // The lookup is what brings the file in, so faults in it are thrown from here.
            VehicleRecipes::Find("x");
            ADD_FAILURE() << "expected an error";
        } catch (const VehicleRecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // The content path is reset before the directory is removed, so that it does not go on naming
    // a place that no longer exists.
    engine::Paths::SetContent("");
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(CarModels, AModelAddedByCodeBuildsWhenItsModelIsSet) {
    GameObject* o = engine::World::Current().CreateObject("ByCode");
    auto* model = o->AddComponent<CarModel>();
    // A bare component builds nothing; the parts and the collider come with the model's name.
    EXPECT_FALSE(model->built());
    model->SetModel("bus_coach");
    ASSERT_TRUE(model->built());
    EXPECT_NE(o->transform()->Find("HeadLights"), nullptr);
    EXPECT_EQ(o->GetComponent<engine::BoxCollider>()->size, (Vec3{2.5f, 3.4f, 12.0f}));
    // Another model replaces the first, leaving one set of parts.
    model->SetModel("moto_scooter");
    int heads = 0;
    for (Transform* c : o->transform()->children()) heads += c->gameObject()->name == "HeadLights";
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(o->GetComponent<engine::BoxCollider>()->size, (Vec3{0.7f, 1.4f, 1.8f}));
}

}  // namespace
