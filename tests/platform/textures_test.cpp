// Named pictures: sizes are checked, a change raises the version the window uploads by.
#include <gtest/gtest.h>

#include "platform/render/textures.h"

using engine::Textures;

TEST(Textures, SetChecksTheSizeAndRaisesTheVersion) {
    EXPECT_THROW(Textures::Set("t_bad", 2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
    EXPECT_THROW(Textures::Set("t_bad", 0, 4, {}), std::invalid_argument);
    EXPECT_FALSE(Textures::Exists("t_bad"));

    Textures::Set("t_face", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    auto v1 = Textures::Find("t_face")->version;
    Textures::Set("t_face", 1, 1, {9, 9, 9, 9});
    const auto* t = Textures::Find("t_face");
    EXPECT_GT(t->version, v1);
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->rgba.size(), 4u);

    Textures::SetRenderTarget("t_face", 64, 32);
    EXPECT_TRUE(Textures::Find("t_face")->renderTarget);
    EXPECT_TRUE(Textures::Find("t_face")->rgba.empty());
    Textures::Remove("t_face");
    EXPECT_EQ(Textures::Find("t_face"), nullptr);
}
