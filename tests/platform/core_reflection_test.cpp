// The reflection registry: fields by name through their codecs, operations, and bad values.
#include <gtest/gtest.h>

#include <limits>

#include "platform/reflection.h"
#include "tests/platform/core_fixture.h"

using engine::json;

namespace {

// The values leave a gap at 1. Fields of this type travel as integers in JSON, so 2 is accepted
// and the text "angry" is refused.
enum class Mood { Calm = 0, Angry = 2 };

// A struct nested in a component. The default speed of 1.5 is what the partial write {"checks": 3}
// is expected to leave in place.
struct Tuning {
    int checks = 5;
    float speed = 1.5f;
};

// Holds fields of many kinds, so that one component exercises their codecs. The tests rely on the
// defaults: changing `count` or `name`, for example, changes the expected operation results.
class CodecSample : public engine::Behaviour {
public:
    int count = 1;
    float ratio = 0.5f;
    bool flag = false;
    std::string name = "sample";
    std::vector<int> ids{4, 5};
    engine::Vec3 offset{};
    engine::Quat turn{};
    engine::Color tint{};
    Mood mood = Mood::Calm;
    Tuning tuning;
    engine::Ref<engine::GameObject> other;
    // Adding `count` makes the result depend on the instance, which shows that the call reached
    // the right object.
    int Add(int a, int b) { return a + b + count; }
    std::string Describe() const { return name + "/" + std::to_string(count); }
};

class DerivedSample : public CodecSample {
public:
    int extra = 0;
};

}  // namespace

RW_STRUCT(Tuning) {
    r.Field("checks", &Tuning::checks).Field("speed", &Tuning::speed);
}
// The strings are the names that SetField, GetField and CallOperation look up, so renaming one
// breaks its callers. "doubled" has no setter, which makes it read-only.
RW_COMPONENT(CodecSample) {
    r.Field("count", &CodecSample::count)
        .Field("ratio", &CodecSample::ratio)
        .Field("flag", &CodecSample::flag)
        .Field("name", &CodecSample::name)
        .Field("ids", &CodecSample::ids)
        .Field("offset", &CodecSample::offset)
        .Field("turn", &CodecSample::turn)
        .Field("tint", &CodecSample::tint)
        .Field("mood", &CodecSample::mood)
        .Field("tuning", &CodecSample::tuning)
        .Field("other", &CodecSample::other)
        .Property<int>(
            "doubled", [](const CodecSample& s) { return s.count * 2; }, nullptr)
        .Operation("Add", &CodecSample::Add)
        .Operation("Describe", &CodecSample::Describe);
}
// Base links this type to the registered base, so "count" and "Add" work on a DerivedSample and
// lookup by the base name finds it.
RW_COMPONENT(DerivedSample) {
    r.Base<CodecSample>().Field("extra", &DerivedSample::extra);
}

namespace {

class Reflection : public coretest::CoreTest {
protected:
    // This override replaces the base's SetUp, so that one is called explicitly, before the world
    // is used. Each test gets a new fixture and therefore a sample with default values.
    void SetUp() override {
        CoreTest::SetUp();
        object_ = engine::World::Current().CreateObject("Holder");
        sample_ = object_->AddComponent<CodecSample>();
    }
    engine::GameObject* object_ = nullptr;
    CodecSample* sample_ = nullptr;
};

// `input` and `stored` are JSON texts. They differ where the codec converts, or where writing and
// reading use different forms.
struct GoodValue {
    const char* field;
    const char* input;
    const char* stored;
};

class GoodValues : public Reflection, public ::testing::WithParamInterface<GoodValue> {};

TEST_P(GoodValues, AreStoredAndReadBack) {
    const GoodValue c = GetParam();
    engine::SetField(sample_, c.field, json::parse(c.input));
    // Compared as parsed values, so spacing doesn't matter. The fractions used, such as 0.25 and
    // 2.5, are exact in a float; 0.1 would not survive an exact comparison with a double.
    EXPECT_EQ(engine::GetField(sample_, c.field), json::parse(c.stored)) << c.field << " <- " << c.input;
}

// Conversion to int cuts towards zero, so -3.9 gives -3. A colour given as three numbers gains
// full alpha, and a reference written as {"ref": "Holder"} reads back as the plain path.
INSTANTIATE_TEST_SUITE_P(
    Codecs, GoodValues,
    ::testing::Values(GoodValue{"count", "7", "7"}, GoodValue{"count", "\"12\"", "12"},
                      GoodValue{"count", "true", "1"}, GoodValue{"count", "-3.9", "-3"},
                      GoodValue{"count", "2147483647", "2147483647"}, GoodValue{"ratio", "0.25", "0.25"},
                      GoodValue{"flag", "\"true\"", "true"}, GoodValue{"flag", "0", "false"},
                      GoodValue{"name", "\"Volga\"", "\"Volga\""}, GoodValue{"name", "5", "\"5\""},
                      GoodValue{"ids", "[9, 10, 11]", "[9, 10, 11]"}, GoodValue{"ids", "[]", "[]"},
                      GoodValue{"offset", "[1, 2.5, -3]", "[1, 2.5, -3]"},
                      GoodValue{"tint", "\"#FF000080\"", "\"#FF000080\""},
                      GoodValue{"tint", "[0, 1, 0]", "\"#00FF00FF\""}, GoodValue{"mood", "2", "2"},
                      GoodValue{"tuning", "{\"checks\": 3}", "{\"checks\": 3, \"speed\": 1.5}"},
                      GoodValue{"other", "{\"ref\": \"Holder\"}", "\"Holder\""},
                      GoodValue{"other", "null", "null"}));

// `message` is only a part of the expected error text; the first case also pins the
// "Component.field" prefix.
struct BadValue {
    const char* field;
    const char* input;
    const char* message;
};

class BadValues : public Reflection, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValues, AreRefusedAndLeaveTheFieldAsItWas) {
    const BadValue c = GetParam();
    // Read before the attempt, so the comparison at the end doesn't depend on knowing each field's
    // default.
    json before = engine::GetField(sample_, c.field);
    try {
        engine::SetField(sample_, c.field, json::parse(c.input));
        // Reached only when nothing was thrown. It records a failure without leaving the test, so
        // the field is still compared below.
        ADD_FAILURE() << c.field << " accepted " << c.input;
    } catch (const engine::ReflectionError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // This matters most for lists: [1, "two", 3] fails at its second element, and `ids` must still
    // be {4, 5}, not a half-filled list.
    EXPECT_EQ(engine::GetField(sample_, c.field), before) << c.field << " <- " << c.input;
}

// Text must be a number as a whole, so "3x" fails despite its leading digit. -3000000000 lies
// below the int minimum of -2147483648, and the range check also covers numbers given as text.
INSTANTIATE_TEST_SUITE_P(
    Codecs, BadValues,
    ::testing::Values(
        BadValue{"count", "\"many\"", "CodecSample.count: expected a number"},
        BadValue{"count", "\"3x\"", "expected a number"}, BadValue{"count", "[1]", "expected a number"},
        BadValue{"count", "1e20", "out of range"}, BadValue{"count", "-3000000000", "out of range"},
        BadValue{"count", "\"1e30\"", "out of range"}, BadValue{"flag", "\"yes\"", "expected a flag"},
        BadValue{"ids", "[1, \"two\", 3]", "expected a number"},
        BadValue{"ids", "{\"a\": 1}", "expected a list"}, BadValue{"offset", "[1, 2]", "expected [x, y, z]"},
        BadValue{"tint", "\"#GG0000\"", "bad colour"}, BadValue{"mood", "\"angry\"", "expected an integer"},
        BadValue{"other", "{\"ref\": \"Nobody\"}", "no object at 'Nobody'"},
        BadValue{"doubled", "4", "read-only"}));

// The field is a quaternion but its JSON form is [x, y, z] in degrees. The trip through the
// quaternion costs precision, hence the tolerance.
TEST_F(Reflection, EulerAnglesInAndOut) {
    engine::SetField(sample_, "turn", json::parse("[10, 90, 0]"));
    json back = engine::GetField(sample_, "turn");
    EXPECT_NEAR(back[0].get<float>(), 10, 1e-3);
    EXPECT_NEAR(back[1].get<float>(), 90, 1e-3);
    EXPECT_NEAR(back[2].get<float>(), 0, 1e-3);
}

TEST_F(Reflection, OperationsTakeTheirArgumentsAsJson) {
    // 2 + 3 + the default count of 1 gives 6; the text "3" is converted just as it would be for an
    // int field.
    EXPECT_EQ(engine::CallOperation(sample_, "Add", {json(2), json("3")}), json(6));
    EXPECT_EQ(engine::CallOperation(sample_, "Describe", {}), json("sample/1"));
    // Too few arguments, an argument that can't be converted, an unknown operation and an unknown
    // field all raise the same exception type.
    EXPECT_THROW(engine::CallOperation(sample_, "Add", {json(2)}), engine::ReflectionError);
    EXPECT_THROW(engine::CallOperation(sample_, "Add", {json(2), json("x")}), engine::ReflectionError);
    EXPECT_THROW(engine::CallOperation(sample_, "Fly", {}), engine::ReflectionError);
    EXPECT_THROW(engine::SetField(sample_, "colour", 1), engine::ReflectionError);
}

TEST_F(Reflection, ADerivedTypeInheritsItsBaseFieldsAndIsFoundByTheBaseName) {
    auto* derived = engine::World::Current().CreateObject("Derived")->AddComponent<DerivedSample>();
    engine::SetField(derived, "count", 4);
    engine::SetField(derived, "extra", 2);
    // 1 + 1 + 4: the inherited operation sees the count set through the inherited field.
    EXPECT_EQ(engine::CallOperation(derived, "Add", {json(1), json(1)}), json(6));
    EXPECT_EQ(derived->TypeName(), "DerivedSample");
    EXPECT_EQ(derived->gameObject()->GetComponentByName("CodecSample"), derived);
    EXPECT_EQ(derived->gameObject()->GetComponentByName("DerivedSample"), derived);
    // The lookup doesn't work downwards: this object carries a plain CodecSample, which is no
    // DerivedSample.
    EXPECT_EQ(object_->GetComponentByName("DerivedSample"), nullptr);
    // Create returns an owning pointer to a component on no object; the cast proves that its
    // concrete type is the one named.
    auto created = engine::Registry::Instance().Create("DerivedSample");
    EXPECT_NE(dynamic_cast<DerivedSample*>(created.get()), nullptr);
    EXPECT_THROW(engine::Registry::Instance().Create("Nonesuch"), engine::ReflectionError);
}

}  // namespace
