// Scene and template files and the scene manager: references, templates, copies of live
// objects, background loading, replacing and unloading scenes, and bad files.
#include <gtest/gtest.h>

#include "platform/reflection.h"
#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::SceneManager;
using engine::World;
using Entries = std::vector<std::string>;

namespace {

// A component with references and plain fields; it notes what it saw at Awake.
class SceneLink : public engine::Behaviour {
public:
    Ref<GameObject> target;
    Ref<SceneLink> peer;
    // The tests use these defaults to recognise fields that a file left alone, so they must differ
    // from the values the files set.
    int number = 1;
    std::string text = "default";
    int awakeCount = 0;
    bool targetAtAwake = false;
    bool peerAtAwake = false;
    engine::Vec3 positionAtAwake;

    // The references are tested here and the outcome stored, because looking at them after the
    // load could not tell whether they were set before or after Awake.
    void Awake() override {
        ++awakeCount;
        positionAtAwake = transform()->position();
        targetAtAwake = static_cast<bool>(target);
        peerAtAwake = static_cast<bool>(peer);
        // The journal is shared by all instances. Entries start with the object's name and a dot,
        // so EntriesOf("InA.") picks out one object's events in order.
        Journal().push_back(gameObject()->name + ".Awake");
    }
    void OnEnable() override { Journal().push_back(gameObject()->name + ".OnEnable"); }
    void OnDestroy() override { Journal().push_back(gameObject()->name + ".OnDestroy"); }
};

}  // namespace

// "partner" writes to the same member as "peer", but through a setter function, to cover
// references that are not plain fields. "awakeCount" has no setter, so files can't set it.
RW_COMPONENT(SceneLink) {
    r.Field("target", &SceneLink::target)
        .Field("peer", &SceneLink::peer)
        .Field("number", &SceneLink::number)
        .Field("text", &SceneLink::text)
        .Property<int>(
            "awakeCount", [](const SceneLink& l) { return l.awakeCount; }, nullptr)
        .Property<Ref<SceneLink>>(
            "partner", [](const SceneLink& l) { return l.peer; },
            [](SceneLink& l, Ref<SceneLink> p) { l.peer = p; });
}

namespace {

// Searches inactive objects too, or "Shed" could not be reached. Null means either that no object
// has this path or that it carries no SceneLink.
SceneLink* LinkOf(const std::string& path) {
    GameObject* o = World::Current().FindIncludingInactive(path);
    return o ? o->GetComponent<SceneLink>() : nullptr;
}

// Square points to its own child and to Hall, which comes later, and Hall points back. No order of
// building could satisfy both by itself, so references have to be resolved once all the objects
// exist. Shed and Quiet cover an inactive object and a disabled component.
constexpr const char* kTown = R"({"objects": [
  {"name": "Square",
   "components": [{"type": "SceneLink", "fields": {"target": {"ref": "Square/Fountain"}, "peer": {"ref": "Hall"},
                                                   "number": 7, "text": "main"}}],
   "children": [{"name": "Fountain", "tag": "Water", "layer": 4,
                 "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]}]},
  {"name": "Hall", "components": [{"type": "SceneLink", "fields": {"peer": {"ref": "Square"}}}]},
  {"name": "Shed", "active": false, "components": [{"type": "SceneLink"}]},
  {"name": "Quiet", "components": [{"type": "SceneLink", "enabled": false}]}
]})";

// The paths start at the template's own root. Every copy has to resolve them within itself, in
// both directions between Lamp and Bulb.
constexpr const char* kLamp = R"({"objects": [
  {"name": "Lamp", "components": [{"type": "SceneLink", "fields": {"target": {"ref": "Lamp/Bulb"}, "number": 3}}],
   "children": [{"name": "Bulb", "components": [{"type": "SceneLink", "fields": {"peer": {"ref": "Lamp"}}}]}]}
]})";

class Scenes : public CoreTest {};

TEST_F(Scenes, AFileBuildsItsObjectsWithReferencesSetBeforeAwake) {
    WriteScene("Town", kTown);
    engine::Scene* town = SceneManager::LoadSceneNow("Town");
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), town);
    // Fountain is a child, so only Square, Hall, Shed and Quiet count as roots. ASSERT stops the
    // test here when the structure is wrong.
    ASSERT_EQ(town->roots().size(), 4u);

    SceneLink* square = LinkOf("Square");
    SceneLink* hall = LinkOf("Hall");
    ASSERT_TRUE(square && hall);
    EXPECT_TRUE(square->targetAtAwake);
    EXPECT_TRUE(square->peerAtAwake) << "a reference to a later object is set before Awake too";
    EXPECT_TRUE(hall->peerAtAwake);
    EXPECT_EQ(square->target.Get(), World::Current().Find("Square/Fountain"));
    EXPECT_EQ(square->peer.Get(), hall);
    // Together with the check above, this closes the circle between the two objects.
    EXPECT_EQ(hall->peer.Get(), square);
    EXPECT_EQ(square->number, 7);
    EXPECT_EQ(square->text, "main");
    EXPECT_EQ(hall->number, 1) << "fields the file does not name keep their defaults";
    EXPECT_EQ(hall->text, "default");

    GameObject* fountain = square->target.Get();
    EXPECT_EQ(fountain->tag, "Water");
    EXPECT_EQ(fountain->layer, 4);
    EXPECT_EQ(fountain->scene(), town);
    engine::Vec3 pos = fountain->transform()->localPosition;
    EXPECT_FLOAT_EQ(pos.x, 1);
    EXPECT_FLOAT_EQ(pos.z, 3);
    engine::Vec3 fwd = fountain->transform()->forward();
    // Yaw 90 swings forward from {0, 0, 1} to {1, 0, 0}. Read as radians, 90 would give x of about
    // 0.894 and fail.
    EXPECT_NEAR(fwd.x, 1, 1e-5) << "rotation is in degrees about y";
    EXPECT_FLOAT_EQ(fountain->transform()->localScale.y, 2);

    EXPECT_EQ(LinkOf("Shed")->awakeCount, 0) << "an inactive object gets no Awake";
    EXPECT_EQ(LinkOf("Quiet")->awakeCount, 1);
    // The whole list is compared, so a stray OnEnable would fail the test as surely as a missing
    // Awake.
    EXPECT_EQ(EntriesOf("Quiet."), (Entries{"Quiet.Awake"})) << "a disabled component is awoken, not enabled";
}

TEST_F(Scenes, AReferenceSetThroughAnAccessorIsWiredBeforeAwake) {
    // Left stands before Right in the file, so the setter can receive its object only if it is
    // called after Right was created, yet still before Left's Awake.
    WriteScene("Pair", R"({"objects": [
      {"name": "Left", "components": [{"type": "SceneLink", "fields": {"partner": {"ref": "Right"}, "number": 2}}]},
      {"name": "Right", "components": [{"type": "SceneLink"}]}]})");
    ASSERT_NE(SceneManager::LoadSceneNow("Pair"), nullptr);
    SceneLink* left = LinkOf("Left");
    EXPECT_EQ(left->peer.Get(), LinkOf("Right"));
    EXPECT_TRUE(left->peerAtAwake);
    EXPECT_EQ(left->number, 2);
}

TEST_F(Scenes, TemplateCopiesAreAwokenOnceAndWiredToThemselves) {
    WriteTemplate("Props/Lamp", kLamp);
    auto lamp = engine::Resources::LoadTemplate("Props/Lamp");
    ASSERT_TRUE(lamp);
    // A missing template yields null here, unlike a missing scene, which makes LoadSceneNow throw.
    EXPECT_EQ(engine::Resources::LoadTemplate("Props/Nowhere"), nullptr);

    GameObject* street = World::Current().CreateObject("Street");
    // Three copies of one template, the last one under a parent, so that state left over from one
    // copy would show in the next.
    std::vector<GameObject*> copies = {engine::Instantiate(*lamp), engine::Instantiate(*lamp),
                                       engine::Instantiate(*lamp, street->transform())};
    for (GameObject* copy : copies) {
        auto* link = copy->GetComponent<SceneLink>();
        GameObject* bulb = copy->transform()->Find("Bulb")->gameObject();
        auto* bulbLink = bulb->GetComponent<SceneLink>();
        // The first two copies share the paths "Lamp" and "Lamp/Bulb". A search through the world
        // by path could give the second copy the first one's bulb, so each copy is checked against
        // its own child.
        EXPECT_EQ(link->target.Get(), bulb) << copy->Path();
        EXPECT_EQ(bulbLink->peer.Get(), link) << copy->Path();
        EXPECT_TRUE(link->targetAtAwake);
        EXPECT_TRUE(bulbLink->peerAtAwake);
        EXPECT_EQ(link->awakeCount, 1);
        EXPECT_EQ(bulbLink->awakeCount, 1);
        EXPECT_EQ(link->number, 3);
    }
    EXPECT_EQ(copies[2]->transform()->parent(), street->transform());
    // One entry for each copy's root; the bulbs are recorded as "Bulb.Awake" and don't match.
    EXPECT_EQ(EntriesOf("Lamp.Awake").size(), 3u);
}

TEST_F(Scenes, TemplateIsPlacedBeforeAwake) {
    WriteTemplate("Props/Lamp", kLamp);
    GameObject* parent = World::Current().CreateObject("Parent");
    // The parent is moved, turned and scaled so that a world position mistaken for a local one
    // would show: {3, 4, 5} would end up at {20, 8, -6}.
    parent->transform()->localPosition = {10, 0, 0};
    parent->transform()->localRotation = engine::Quat::Euler(0, 90, 0);
    parent->transform()->localScale = {2, 2, 2};
    engine::Vec3 where{3, 4, 5};
    engine::Quat facing = engine::Quat::Euler(0, 45, 0);
    GameObject* copy = engine::Instantiate(*engine::Resources::LoadTemplate("Props/Lamp"), where, facing,
                                           parent->transform());
    // Taken from the record made inside Awake, since the position after the call would not prove
    // that placing came first.
    engine::Vec3 p = copy->GetComponent<SceneLink>()->positionAtAwake;
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 4, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // The rotation asked for is a world rotation as well. Taken as local, it would add to the
    // parent's 90 degrees and give yaw 135.
    EXPECT_NEAR(engine::Angle(copy->transform()->rotation(), facing), 0, 0.01);
}

TEST_F(Scenes, ASceneEntryCanPlaceATemplateAndOverrideItsFields) {
    WriteTemplate("Props/Lamp", kLamp);
    // The first entry renames the template's root and changes one field; the second nests an
    // unchanged copy under an ordinary object.
    WriteScene("Corner", R"({"objects": [
      {"template": "Props/Lamp", "name": "Corner", "position": [5, 0, 0],
       "components": [{"type": "SceneLink", "fields": {"number": 9}}]},
      {"name": "Pole", "children": [{"template": "Props/Lamp"}]}
    ]})");
    ASSERT_NE(SceneManager::LoadSceneNow("Corner"), nullptr);
    SceneLink* corner = LinkOf("Corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->number, 9);
    EXPECT_EQ(corner->gameObject()->GetComponents<SceneLink>().size(), 1u)
        << "the override changes, not adds";
    // The template says "Lamp/Bulb", but its root is now called "Corner". The reference must
    // follow the object through the renaming rather than look for the old path.
    EXPECT_EQ(corner->target.Get(), World::Current().Find("Corner/Bulb"));
    EXPECT_EQ(corner->awakeCount, 1);
    EXPECT_FLOAT_EQ(corner->transform()->localPosition.x, 5);
    SceneLink* nested = LinkOf("Pole/Lamp");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->target.Get(), World::Current().Find("Pole/Lamp/Bulb"));
    // Being placed from inside a scene must not lead to a second Awake, once for the template and
    // once for the scene.
    EXPECT_EQ(nested->awakeCount, 1);
}

TEST_F(Scenes, AnObjectCanCarryTwoComponentsOfAKindAndACopyKeepsBoth) {
    WriteTemplate("Props/Lamp", kLamp);
    // Twin lists the same type twice on a plain object, so both entries create a component. Extra
    // does so on top of a template that already has one, so only the second entry creates one.
    WriteScene("Pair", R"({"objects": [
      {"name": "Twin", "components": [{"type": "SceneLink", "fields": {"number": 1, "target": {"ref": "Other"}}},
                                      {"type": "SceneLink", "fields": {"number": 2}}]},
      {"name": "Other"},
      {"template": "Props/Lamp", "name": "Extra",
       "components": [{"type": "SceneLink", "fields": {"number": 8}}, {"type": "SceneLink", "fields": {"number": 9}}]}
    ]})");
    ASSERT_NE(SceneManager::LoadSceneNow("Pair"), nullptr);
    // The numbers come out in component order, so the comparisons below check the order as well as
    // the set.
    auto numbers = [](GameObject* o) {
        std::vector<int> out;
        for (SceneLink* l : o->GetComponents<SceneLink>()) out.push_back(l->number);
        return out;
    };
    GameObject* twin = World::Current().Find("Twin");
    EXPECT_EQ(numbers(twin), (std::vector<int>{1, 2}));
    EXPECT_EQ(twin->GetComponents<SceneLink>()[0]->target.Get(), World::Current().Find("Other"));
    // The template's own 3 is gone: the first entry turned it into 8.
    EXPECT_EQ(numbers(World::Current().Find("Extra")), (std::vector<int>{8, 9}))
        << "the first entry overrides the template's component, the second adds one";
    // Copying a live object has to keep both components apart, each with its own values.
    EXPECT_EQ(numbers(engine::Instantiate(twin)), (std::vector<int>{1, 2}));
}

TEST_F(Scenes, ACopyOfALiveObjectKeepsItsFieldsAndPointsIntoItself) {
    // Row refers to its own child and to an object outside its tree. The copy treats the two
    // differently: references inside the tree move to the copy, those leading out stay.
    WriteScene("List", R"({"objects": [
      {"name": "Templates", "children": [
        {"name": "Row", "components": [{"type": "SceneLink", "fields": {"target": {"ref": "Templates/Row/Label"},
                                                                       "peer": {"ref": "Outside"}, "number": 42, "text": "row"}}],
         "children": [{"name": "Label", "components": [{"type": "SceneLink", "fields": {"peer": {"ref": "Templates/Row"}}}]}]}]},
      {"name": "Content"},
      {"name": "Outside", "components": [{"type": "SceneLink"}]}
    ]})");
    ASSERT_NE(SceneManager::LoadSceneNow("List"), nullptr);
    GameObject* row = World::Current().Find("Templates/Row");
    GameObject* content = World::Current().Find("Content");
    ASSERT_TRUE(row && content);

    GameObject* copy = engine::Instantiate(row, content->transform());
    ASSERT_NE(copy, nullptr);
    // The copy keeps the original's name. "Templates/Row/Label" is therefore not the path of its
    // own label, so resolving the old path would lead back to the original.
    EXPECT_EQ(copy->Path(), "Content/Row");
    auto* link = copy->GetComponent<SceneLink>();
    GameObject* label = copy->transform()->Find("Label")->gameObject();
    EXPECT_EQ(link->target.Get(), label) << "points at the copy's own child, not at the original's";
    EXPECT_EQ(label->GetComponent<SceneLink>()->peer.Get(), link);
    EXPECT_EQ(link->peer.Get(), LinkOf("Outside")) << "references out of the copied tree stay as they were";
    EXPECT_EQ(link->number, 42);
    EXPECT_EQ(link->text, "row");
    // If the copy took over the original's count of 1, its own Awake would raise that to 2.
    EXPECT_EQ(link->awakeCount, 1);
    EXPECT_TRUE(link->targetAtAwake);
    EXPECT_EQ(row->GetComponent<SceneLink>()->awakeCount, 1) << "the original is untouched";
    // Wiring the copy must not redirect the object it was made from.
    EXPECT_EQ(row->GetComponent<SceneLink>()->target.Get(), World::Current().Find("Templates/Row/Label"));

    // Without a parent argument the inner reference still has to land in the new tree, not in the
    // original or the first copy.
    GameObject* top = engine::Instantiate(row);
    EXPECT_EQ(top->GetComponent<SceneLink>()->target.Get(), top->transform()->Find("Label")->gameObject());
}

TEST_F(Scenes, ACopyOfAnInactiveObjectStaysAsleep) {
    GameObject* original = World::Current().CreateObject("Original");
    // Switched off before the component is added, so the original's component isn't awoken either.
    original->SetActive(false);
    original->AddComponent<SceneLink>();
    GameObject* copy = engine::Instantiate(original);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->GetComponent<SceneLink>()->awakeCount, 0);
    // Activation runs the postponed Awake at once; no frame passes before the count is checked.
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<SceneLink>()->awakeCount, 1);
}

TEST_F(Scenes, BackgroundLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
    WriteScene("A", R"({"objects": [{"name": "InA", "components": [{"type": "SceneLink"}]}]})");
    int completed = 0, loadedCallbacks = 0;
    bool sceneThereAtCompletion = false;
    SceneManager::AddSceneLoaded([&](engine::Scene& s, LoadSceneMode mode) {
        ++loadedCallbacks;
        EXPECT_EQ(s.name, "A");
        EXPECT_EQ(mode, LoadSceneMode::Additive);
    });
    auto op = SceneManager::LoadSceneAsync("A", LoadSceneMode::Additive);
    // Set before the first frame runs, so the load can't activate early.
    op->allowSceneActivation = false;
    op->OnCompleted([&](engine::AsyncOperation& o) {
        ++completed;
        // Evaluated inside the callback: by then the scene must be registered, its objects built
        // and the operation marked as done, because callers will use all three there.
        sceneThereAtCompletion = SceneManager::GetSceneByName("A") && LinkOf("InA") && o.isDone;
    });
    // Starting the load does no visible work; progress first moves when a frame runs.
    EXPECT_FLOAT_EQ(op->progress, 0);

    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        RunFrames(1);
        seen.push_back(op->progress);
    }
    // The first frame brings half of the 0.9 that loading may reach. The other nine frames must
    // all read exactly 0.9, as the last tenth stands for activation.
    EXPECT_FLOAT_EQ(seen[0], 0.45f);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], 0.9f) << i;
    EXPECT_FALSE(op->isDone);
    // Neither the scene nor its objects may be found yet, so game code can't meet a half-activated
    // scene.
    EXPECT_EQ(SceneManager::GetSceneByName("A"), nullptr);
    EXPECT_EQ(LinkOf("InA"), nullptr) << "nothing is built while activation is held back";
    EXPECT_EQ(completed, 0);

    // The file has been read by now, so a single frame is enough to activate and finish.
    op->allowSceneActivation = true;
    RunFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(sceneThereAtCompletion);
    EXPECT_EQ(loadedCallbacks, 1);
    ASSERT_NE(LinkOf("InA"), nullptr);
    EXPECT_EQ(LinkOf("InA")->awakeCount, 1);
    // Further frames show that a finished operation doesn't call its completion handlers again.
    RunFrames(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(Scenes, SingleLoadReplacesEveryScenePersistentObjectsSurvive) {
    WriteScene("A", R"({"objects": [{"name": "InA", "components": [{"type": "SceneLink"}]}]})");
    WriteScene("B", R"({"objects": [{"name": "InB", "components": [{"type": "SceneLink"}]}]})");
    WriteScene("C", R"({"objects": [{"name": "InC", "components": [{"type": "SceneLink"}]}]})");
    SceneManager::LoadSceneNow("A");
    SceneManager::LoadSceneNow("B", LoadSceneMode::Additive);
    // Adding a scene leaves the active one as it was.
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "A");
    GameObject* keeper = World::Current().CreateObject("Keeper");
    keeper->AddComponent<SceneLink>();
    GameObject* keeperChild = World::Current().CreateObject("KeeperChild");
    keeperChild->transform()->SetParent(keeper->transform());
    // The call is made on the child although the parent is what must survive; a child can't
    // outlive its root's scene by itself.
    engine::DontDestroyOnLoad(keeperChild);  // marks its root
    EXPECT_EQ(keeper->scene()->name, "DontDestroyOnLoad");
    // Ref rather than raw pointers, because these objects may be destroyed by the load: a Ref then
    // tests false, while a raw pointer would dangle.
    Ref<GameObject> inA(World::Current().Find("InA")), inB(World::Current().Find("InB")), keep(keeper);

    std::vector<std::string> loaded;
    SceneManager::AddSceneLoaded([&](engine::Scene& s, LoadSceneMode) { loaded.push_back(s.name); });
    // This only queues the change. Until the frame ends, A and B stay loaded and their objects
    // usable.
    SceneManager::LoadScene("C");
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"A", "B"})) << "carried out at the end of the frame";
    // Cleared so that the journal holds just the events of the switch, not the Awake entries from
    // loading A and B.
    Journal().clear();
    RunFrames(1);
    // The holder of persistent objects is not listed among the loaded scenes, even though Keeper
    // lives in it.
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"C"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "C");
    EXPECT_EQ(loaded, (Entries{"C"}));
    EXPECT_FALSE(inA);
    EXPECT_FALSE(inB);
    ASSERT_TRUE(keep);
    EXPECT_EQ(keeper->transform()->childCount(), 1);
    // Surviving a load is not a restart: Keeper gets no second Awake.
    EXPECT_EQ(keeper->GetComponent<SceneLink>()->awakeCount, 1);
    EXPECT_EQ(EntriesOf("InA."), (Entries{"InA.OnDestroy"}));
    EXPECT_EQ(EntriesOf("InC."), (Entries{"InC.Awake", "InC.OnEnable"}));
}

TEST_F(Scenes, UnloadRemovesOneSceneAndMovesTheActiveSceneOn) {
    WriteScene("A", R"({"objects": [{"name": "InA", "components": [{"type": "SceneLink"}]}]})");
    WriteScene("B", R"({"objects": [{"name": "InB", "components": [{"type": "SceneLink"}]}]})");
    SceneManager::LoadSceneNow("A");
    SceneManager::LoadSceneNow("B", LoadSceneMode::Additive);
    Journal().clear();
    auto op = SceneManager::UnloadSceneAsync("B");
    int completed = 0;
    op->OnCompleted([&](engine::AsyncOperation&) { ++completed; });
    // Unloading is deferred too, so the handler attached after the call is still in time.
    EXPECT_FALSE(op->isDone);
    RunFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"A"}));
    // The whole journal is compared, which also shows that nothing in A was destroyed or awoken
    // again.
    EXPECT_EQ(Journal(), (Entries{"InB.OnDestroy"}));

    // B can be loaded again after its unload. A is active at this point, so unloading it forces
    // the manager to choose another active scene.
    SceneManager::LoadSceneNow("B", LoadSceneMode::Additive);
    // The returned operation is dropped; the unload goes ahead without anyone holding it.
    SceneManager::UnloadSceneAsync("A");
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "B");
}

// `what` labels failures and also becomes the test's name, so it has to be unique within the list.
struct BadFile {
    const char* what;
    const char* text;
    const char* message;  // a part of the error that names the fault
};

// An object entry with `levels` of children below it, one inside the other.
const char* DeeplyNestedScene(int levels) {
    // Static because BadFile keeps only a pointer, which must stay valid after the return. A
    // second call would overwrite the text behind the first pointer, so use this for one case at a
    // time.
    static std::string text;
    text = R"({"objects": [{"name": "Built")";
    // With one level the result is {"objects": [{"name": "Built", "children": [{"name":
    // "Deeper"}]}]}: one opening per level, as many closings, then the end of the outer entry.
    for (int i = 0; i < levels; ++i) text += R"(, "children": [{"name": "Deeper")";
    for (int i = 0; i < levels; ++i) text += "}]";
    text += "}]}";
    return text.c_str();
}

class BadScenes : public Scenes, public ::testing::WithParamInterface<BadFile> {};

// Loads `name` and returns the error it gave (thrown or logged); empty when it loaded.
std::string LoadError(const std::string& name) {
    // Emptied first, so that the last line read below can only come from this load.
    engine::Log::ClearRecent();
    try {
        if (SceneManager::LoadSceneNow(name)) return "";
    } catch (const engine::SceneFileError& e) {
        return e.what();
    }
    auto lines = engine::Log::Recent(1);
    // A load that fails silently gives "(no error)", which contains none of the expected messages
    // and so fails the test.
    return lines.empty() ? "(no error)" : lines.back();
}

// Every case runs through the immediate, the queued and the background load. In each of them a bad
// file must be reported and must not cost the player the scene already on screen.
TEST_P(BadScenes, GiveAClearErrorAndLeaveTheLoadedScenesAlone) {
    const BadFile c = GetParam();
    WriteScene("Keep", R"({"objects": [{"name": "Kept", "components": [{"type": "SceneLink"}]}]})");
    WriteTemplate("Props/Lamp", kLamp);
    // Loop contains itself, while PingA and PingB contain each other. Building either without
    // noticing the circle would never end.
    WriteTemplate("Props/Loop",
                  R"({"objects": [{"name": "Loop", "children": [{"template": "Props/Loop"}]}]})");
    WriteTemplate("Props/PingA",
                  R"({"objects": [{"name": "A", "children": [{"template": "Props/PingB"}]}]})");
    WriteTemplate("Props/PingB",
                  R"({"objects": [{"name": "B", "children": [{"template": "Props/PingA"}]}]})");
    ASSERT_NE(SceneManager::LoadSceneNow("Keep"), nullptr);
    // A Ref tests false once its object is destroyed, so it shows whether the old scene was given
    // up before the new file proved good.
    Ref<GameObject> kept(World::Current().Find("Kept"));
    WriteScene("Bad", c.text);
    Journal().clear();

    std::string error = LoadError("Bad");
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(kept) << c.what << ": the scene that was loaded is still there";
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"Keep"})) << c.what;
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr) << c.what;
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Keep");
    // The cases that name objects use "Built" for the first one, so a single lookup finds
    // leftovers. Inactive objects are included, as a half-built one might not be active yet.
    EXPECT_EQ(World::Current().FindIncludingInactive("Built"), nullptr)
        << c.what << ": nothing half-built is left";
    // No component may have been awoken, even briefly: an object built and then removed would have
    // left an entry.
    EXPECT_TRUE(EntriesOf("Built.").empty()) << c.what;

    // The deferred and background loads report the same fault in the log.
    engine::Log::ClearRecent();
    // The log was cleared just above, so the message found below comes from these two loads. They
    // have no caller left to catch an exception, and errors must not escape from RunFrames.
    SceneManager::LoadScene("Bad");
    auto op = SceneManager::LoadSceneAsync("Bad", LoadSceneMode::Additive);
    RunFrames(4);
    // A failed operation still has to finish, or code waiting for isDone would wait for ever.
    EXPECT_TRUE(op->isDone) << c.what;
    EXPECT_TRUE(LogContains(c.message)) << c.what;
    EXPECT_TRUE(kept) << c.what;
}

// In several cases a good "Built" entry stands before the bad one, so that work already done has
// to be undone. The circle of templates must be named in full, ending where it began. The 100000
// levels are far beyond the limit of 200 and have to be refused without exhausting the stack.
INSTANTIATE_TEST_SUITE_P(
    Files, BadScenes,
    ::testing::Values(
        BadFile{"not JSON", R"({"objects": [ {"name": "Built", )", "Bad.json"},
        BadFile{"no object list", R"({"things": []})", "expected {\"objects\": [...]}"},
        BadFile{"unknown component",
                R"({"objects": [{"name": "Built", "components": [{"type": "Nonesuch"}]}]})", "Nonesuch"},
        BadFile{
            "missing reference",
            R"({"objects": [{"name": "Built", "components": [{"type": "SceneLink", "fields": {"target": {"ref": "Nowhere/Thing"}}}]}]})",
            "Nowhere/Thing"},
        BadFile{
            "bad field value",
            R"({"objects": [{"name": "Built", "components": [{"type": "SceneLink", "fields": {"number": "many"}}]}]})",
            "SceneLink.number"},
        BadFile{
            "unknown field",
            R"({"objects": [{"name": "Built", "components": [{"type": "SceneLink", "fields": {"colour": 1}}]}]})",
            "no field 'colour'"},
        BadFile{"children not a list", R"({"objects": [{"name": "Built", "children": {"name": "x"}}]})",
                "\"children\" must be a list"},
        BadFile{"missing template", R"({"objects": [{"name": "Built"}, {"template": "Props/Gone"}]})",
                "no template 'Props/Gone'"},
        BadFile{"template placing itself", R"({"objects": [{"name": "Built"}, {"template": "Props/Loop"}]})",
                "template 'Props/Loop' places itself"},
        BadFile{"templates placing each other",
                R"({"objects": [{"name": "Built"}, {"template": "Props/PingA"}]})",
                "(Props/PingA -> Props/PingB -> Props/PingA)"},
        BadFile{"objects nested without end", DeeplyNestedScene(100000),
                "objects nest deeper than 200 levels"}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        // Test names may hold only letters, digits and underscores, so "not JSON" becomes
        // "not_JSON".
        std::string n = info.param.what;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(Scenes, AMissingSceneIsAnErrorNotACrash) {
    try {
        // The immediate load reports to its caller by throwing. The two deferred forms below can
        // only log and mark their operation as done.
        SceneManager::LoadSceneNow("Atlantis");
        ADD_FAILURE() << "no error";
    } catch (const engine::SceneFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Scene 'Atlantis' couldn't be loaded"), std::string::npos)
            << e.what();
    }
    SceneManager::LoadScene("Atlantis");
    auto op = SceneManager::LoadSceneAsync("Atlantis");
    RunFrames(2);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(LogContains("Scene 'Atlantis' couldn't be loaded"));
}

TEST_F(Scenes, AFailedTemplateCopyLeavesNothingBehind) {
    // The broken reference sits on the child, so both objects belong to the tree being built when
    // the fault is found.
    WriteTemplate("Props/Broken", R"({"objects": [{"name": "Broken", "children": [{"name": "Part",
        "components": [{"type": "SceneLink", "fields": {"target": {"ref": "Broken/Missing"}}}]}]}]})");
    GameObject* parent = World::Current().CreateObject("Parent");
    auto broken = engine::Resources::LoadTemplate("Props/Broken");
    // Loading the template succeeds: its references are checked when a copy is made, not when the
    // file is read.
    ASSERT_TRUE(broken);
    EXPECT_THROW(engine::Instantiate(*broken, parent->transform()), engine::SceneFileError);
    EXPECT_EQ(World::Current().FindIncludingInactive("Broken"), nullptr);
    EXPECT_EQ(World::Current().FindIncludingInactive("Part"), nullptr);
    // The parent was given to Instantiate, so a failed copy must not leave an entry in its list of
    // children.
    EXPECT_EQ(parent->transform()->childCount(), 0);
    // Only Parent remains. The count also catches leftovers that a search by name would miss, such
    // as an object that was created but not yet named.
    EXPECT_EQ(World::Current().objects().size(), 1u);
}

}  // namespace
