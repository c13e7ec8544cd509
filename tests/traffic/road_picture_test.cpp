// The roulette's road pictures are drawn from each road's description.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/paths.h"
#include "platform/render/textures.h"
#include "tests/traffic/traffic_fixture.h"
#include "traffic/RoadLook.h"
#include "traffic/RoadPicture.h"

namespace traffictest {
namespace {

using RoadPictureTest = TrafficTest;

// How many pixels of the picture have exactly this colour.
int PixelsOf(const std::vector<std::uint8_t>& rgba, const char* hex) {
    // Drops the leading # and reads the rest as one number: "#102030" becomes 0x102030, whose
    // bytes are red 0x10, green 0x20 and blue 0x30.
    const unsigned v = static_cast<unsigned>(std::stoul(std::string(hex).substr(1), nullptr, 16));
    int n = 0;
    // Four bytes to a pixel; the fourth, alpha, is not compared.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        n += rgba[i] == ((v >> 16) & 0xFF) && rgba[i + 1] == ((v >> 8) & 0xFF) && rgba[i + 2] == (v & 0xFF);
    return n;
}

TEST_F(RoadPictureTest, EveryPatrolRoadGetsAPictureOfItsOwnKind) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int n = 1; n <= 6; ++n) {
        const std::string scene = "Road" + std::to_string(n);
        ASSERT_TRUE(RoadPicture::Declare(scene)) << scene;
        const engine::TextureImage* picture = engine::Textures::Find("Roads/" + scene);
        ASSERT_NE(picture, nullptr) << scene;
        // The kind is read from the scene file itself, with town when none is given, so the
        // expected asphalt follows the description and not a second table here.
        std::ifstream in(engine::Paths::Content() + "/scenes/" + scene + ".json");
        const engine::json file = engine::json::parse(in);
        std::string kind;
        for (const auto& object : file["objects"])
            for (const auto& c : object.value("components", engine::json::array()))
                if (c.value("type", "") == "RoadLayout") kind = c["fields"].value("kind", "town");
        EXPECT_GT(PixelsOf(picture->rgba, LookOf(kind).asphalt), 2000) << scene << ": its asphalt";
        // The set compares whole pictures byte by byte, so two roads with the same image would
        // leave fewer than six.
        seen.insert(picture->rgba);
    }
    EXPECT_EQ(seen.size(), 6u) << "six roads, six different pictures";
}

TEST_F(RoadPictureTest, ABusLaneIsPaintedInItsColourAndABadDescriptionGetsNoPicture) {
    const engine::json avenue = engine::json::parse(R"({"kind": "avenue", "lanes": [
        {"passingLane": true, "lineNumber": 1}, {"passingLane": true, "lineNumber": 2, "isBusLane": true},
        {"passingLane": false, "lineNumber": 1}]})");
    EXPECT_GT(PixelsOf(RoadPicture::Paint(avenue), LookOf("avenue").busLane), 3000);
    engine::json plain = avenue;
    // Only the flag is taken away and the lane stays, so the colour counted above can come from
    // nothing but the bus lane.
    plain["lanes"][1].erase("isBusLane");
    EXPECT_EQ(PixelsOf(RoadPicture::Paint(plain), LookOf("avenue").busLane), 0);

    // The temporary stream closes at the end of the statement, so the file is complete before
    // Declare reads it. Its lanes are a number where a list belongs.
    std::ofstream(engine::Paths::Content() + "/scenes/BadRoad.json")
        << R"({"objects": [{"name": "Road", "components": [{"type": "RoadLayout", "fields": {"lanes": 7}}]}]})";
    // A malformed description and a missing file both give false rather than an exception, and the
    // malformed one leaves no texture registered.
    EXPECT_FALSE(RoadPicture::Declare("BadRoad"));
    EXPECT_FALSE(RoadPicture::Declare("NoSuchRoad"));
    EXPECT_FALSE(engine::Textures::Exists("Roads/BadRoad"));
}

}  // namespace
}  // namespace traffictest
