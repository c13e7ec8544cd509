// Named pictures: sizes are checked, a change raises the version the window uploads by.
#include <gtest/gtest.h>

#include "platform/render/textures.h"

using engine::Textures;

// Pixel data is four bytes per pixel, and each Set is checked against that before the name is
// stored.
TEST(Textures, SetChecksTheSizeAndRaisesTheVersion) {
    // A 2 by 2 picture needs 2 * 2 * 4 = 16 bytes, so 15 is one short.
    EXPECT_THROW(Textures::Set("t_bad", 2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
    // Here the byte count agrees with the size, since 0 * 4 * 4 is 0, so the zero width itself has
    // to be refused.
    EXPECT_THROW(Textures::Set("t_bad", 0, 4, {}), std::invalid_argument);
    EXPECT_FALSE(Textures::Exists("t_bad"));

    Textures::Set("t_face", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    // The number is copied out because the next Set replaces the picture under the same name.
    auto v1 = Textures::Find("t_face")->version;
    Textures::Set("t_face", 1, 1, {9, 9, 9, 9});
    const auto* t = Textures::Find("t_face");
    EXPECT_GT(t->version, v1);
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->rgba.size(), 4u);

    // Turning a name into a render target drops the pixels it held.
    Textures::SetRenderTarget("t_face", 64, 32);
    EXPECT_TRUE(Textures::Find("t_face")->renderTarget);
    EXPECT_TRUE(Textures::Find("t_face")->rgba.empty());
    Textures::Remove("t_face");
    EXPECT_EQ(Textures::Find("t_face"), nullptr);
}

TEST(Textures, PaintedPicturesArePaintedOnceWhenFirstAskedFor) {
    int painted = 0;
    Textures::SetPainted("t_lazy", 1, 2, [&] {
        ++painted;
        return std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
    });
    EXPECT_TRUE(Textures::Exists("t_lazy"));
    EXPECT_EQ(painted, 0);  // knowing it is there paints nothing
    const auto* t = Textures::Find("t_lazy");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rgba.size(), 8u);
    // Byte 4 is the first byte of the second pixel, as the picture is 1 wide and 2 high.
    EXPECT_EQ(t->rgba[4], 5);
    Textures::Find("t_lazy");
    EXPECT_EQ(painted, 1);
    // A painter that gets the size wrong is a clear error, and a new picture replaces a painter.
    Textures::SetPainted("t_lazy", 2, 2, [] { return std::vector<std::uint8_t>(3); });
    // The size is wrong only once the painter has run, so the error comes from Find and the entry
    // is gone afterwards.
    EXPECT_THROW(Textures::Find("t_lazy"), std::invalid_argument);
    EXPECT_FALSE(Textures::Exists("t_lazy"));
    Textures::SetPainted("t_lazy", 1, 1, [&] {
        ++painted;
        return std::vector<std::uint8_t>(4);
    });
    // Set arrives before anyone has asked for the picture, so the waiting painter is dropped unrun
    // and the count stays at 1.
    Textures::Set("t_lazy", 1, 1, {9, 9, 9, 9});
    EXPECT_EQ(Textures::Find("t_lazy")->rgba[0], 9);
    EXPECT_EQ(painted, 1);
    EXPECT_THROW(Textures::SetPainted("t_lazy", 0, 1, [] { return std::vector<std::uint8_t>(); }),
                 std::invalid_argument);
    Textures::Remove("t_lazy");
}
