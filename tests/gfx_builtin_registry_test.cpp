// The drawing builtins as scripts see them: the sprite, surface, text and
// screen family with its names and argument counts, the sizes of the draw
// state, shape and colour families, and every entry of the whole registry:
// a name, a routine, a count, what it reads, and no name registered twice.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/values/Function.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/loop/RegisterBuiltins.h"

namespace {

TEST(GfxBuiltinRegistry, SpriteSurfaceTextAndScreenFamilyHasItsNamesAndCounts) {
    Function_Reset();
    Runner_RegisterAllBuiltins();
    const std::pair<const char*, int32_t> family[] = {
        {"draw_self", 0}, {"draw_sprite", 4}, {"draw_sprite_ext", 9}, {"draw_sprite_general", 16},
        {"draw_sprite_part", 8}, {"draw_sprite_part_ext", 12}, {"draw_sprite_pos", 11},
        {"draw_sprite_stretched", 6}, {"draw_sprite_stretched_ext", 8}, {"draw_sprite_tiled", 4},
        {"draw_sprite_tiled_ext", 8}, {"draw_surface", 3}, {"draw_surface_ext", 8}, {"draw_surface_general", 15},
        {"draw_surface_part", 7}, {"draw_surface_part_ext", 11}, {"draw_surface_stretched", 5},
        {"draw_surface_stretched_ext", 7}, {"draw_surface_tiled", 3}, {"draw_surface_tiled_ext", 7},
        {"draw_text", 3}, {"draw_text_ext", 5}, {"draw_text_colour", 8}, {"draw_text_color", 8},
        {"draw_text_ext_colour", 10}, {"draw_text_ext_color", 10}, {"draw_text_transformed", 6},
        {"draw_text_ext_transformed", 8}, {"draw_text_transformed_colour", 11},
        {"draw_text_transformed_color", 11}, {"draw_text_ext_transformed_colour", 13},
        {"draw_text_ext_transformed_color", 13}, {"draw_getpixel", 2}, {"draw_getpixel_ext", 2},
        {"screen_save", 1}, {"screen_save_part", 5},
    };
    EXPECT_EQ(std::size(family), 36u);
    for (const auto& [name, count] : family) {
        const int32_t index = Function_Find(name);
        ASSERT_GE(index, 0) << name;
        const char* found = nullptr;
        BuiltinRoutine routine = nullptr;
        int32_t argc = -2;
        ASSERT_TRUE(Function_GetInfo(index, &found, &routine, &argc));
        EXPECT_EQ(argc, count) << name;
        EXPECT_NE(routine, nullptr) << name;
    }
    Function_Reset();
}

TEST(GfxBuiltinRegistry, DrawStateShapesAndColoursAreSixteenFortyTwoAndEighteen) {
    // The six font and alignment entries of the draw state belong to the text module.
    Function_Reset();
    Draw_RegisterBuiltins();
    EXPECT_EQ(Function_Count(), 16 + 42 + 18);
    Function_Reset();
}

TEST(GfxBuiltinRegistry, EveryEntryIsWellFormedAndNoNameIsRegisteredTwice) {
    Function_Reset();
    Runner_RegisterAllBuiltins();
    ASSERT_GT(Function_Count(), 0);
    std::map<std::string, int> seen;
    for (int32_t i = 0; i < Function_Count(); ++i) {
        const char* name = nullptr;
        BuiltinRoutine routine = nullptr;
        int32_t argc = -2, reads = -2;
        ASSERT_TRUE(Function_GetInfo(i, &name, &routine, &argc, &reads));
        ASSERT_TRUE(name && *name) << i;
        EXPECT_NE(routine, nullptr) << name;
        EXPECT_GE(argc, -1) << name;
        EXPECT_GE(reads, argc < 0 ? 0 : argc) << name;
        ++seen[name];
    }
    // The platform family enters this one name twice on purpose, with one routine.
    EXPECT_EQ(seen["psn_account_id_for_pad"], 2);
    seen.erase("psn_account_id_for_pad");
    for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name;
    Function_Reset();
}

}  // namespace
