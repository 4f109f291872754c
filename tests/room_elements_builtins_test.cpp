// Tile, background and sprite elements through their builtins: creation on
// a layer named in any letter case, setters and getters with the defaults
// of missing elements, element kinds kept apart, frame wrapping, animation
// steps, and the messages of misuse.
#include <gtest/gtest.h>

#include "support/RoomElementsKit.h"

namespace {

class RoomElementsBuiltinsTest : public RoomElementsTest {};

TEST_F(RoomElementsBuiltinsTest, TileElementsKeepTheirFieldsAndKind) {
    const int32_t sprite = BareSprite(1);
    const double id = Num("layer_tile_create", {"TILES", 10, 20, sprite, 1, 2, 3, 4});
    ASSERT_GE(id, 0);
    const Val region = Call("layer_tile_get_region", {id});
    ASSERT_EQ(region.length(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(region.at(i).real, i + 1);
    EXPECT_EQ(Num("layer_tile_get_x", {id}), 10);
    EXPECT_EQ(Num("layer_tile_get_sprite", {id}), sprite);
    EXPECT_EQ(Num("layer_tile_get_visible", {id}), 1);
    EXPECT_EQ(Num("layer_tile_get_blend", {id}), -1);  // all bits set, read signed

    Num("layer_tile_visible", {id, 0});
    EXPECT_EQ(Num("layer_tile_get_visible", {id}), 0);
    Num("layer_tile_visible", {id, 0.25});  // any value but 0 shows it
    EXPECT_EQ(Num("layer_tile_get_visible", {id}), 1);
    EXPECT_EQ(Num("layer_tile_xscale", {id, 2}), -1);
    EXPECT_EQ(Num("layer_tile_get_xscale", {id}), 2);
    Num("layer_tile_region", {id, 5, 6, 7, 8});
    EXPECT_EQ(Call("layer_tile_get_region", {id}).at(3).real, 8);

    // Another kind's id is not a tile: setters change nothing, getters give
    // the defaults of a missing element.
    const double spriteElement = Num("layer_sprite_create", {"Tiles", 0, 0, sprite});
    Num("layer_tile_alpha", {spriteElement, 0.5});
    EXPECT_EQ(Num("layer_sprite_get_alpha", {spriteElement}), 1);
    for (double missing : {spriteElement, 999.0}) {
        EXPECT_EQ(Num("layer_tile_get_xscale", {missing}), 1);
        EXPECT_EQ(Num("layer_tile_get_sprite", {missing}), -1);
        EXPECT_EQ(Num("layer_tile_get_alpha", {missing}), 0);
        EXPECT_EQ(Call("layer_tile_get_region", {missing}).real(), -1);
    }

    // One argument: any element of the room; two: a tile on that layer.
    EXPECT_EQ(Num("layer_tile_exists", {spriteElement}), 1);
    EXPECT_EQ(Num("layer_tile_exists", {"Tiles", spriteElement}), 0);
    EXPECT_EQ(Num("layer_tile_exists", {"Tiles", id}), 1);
    EXPECT_EQ(Num("layer_tile_exists", {999}), 0);

    Num("layer_tile_destroy", {spriteElement});  // not a tile: stays
    EXPECT_EQ(Num("layer_sprite_exists", {"Tiles", spriteElement}), 1);
    Num("layer_tile_destroy", {id});
    EXPECT_EQ(Num("layer_tile_exists", {id}), 0);
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_TRUE(console.lines().empty());

    EXPECT_EQ(Num("layer_tile_create", {"nowhere", 0, 0, sprite, 0, 0, 1, 1}), -1);
    EXPECT_EQ(console.Count("layer_tile_create() - could not find specified layer in current room\n"), 1);
    EXPECT_EQ(Num("layer_tile_exists", {1, 2, 3}), 0);
    EXPECT_EQ(errors.last(), "layer_tile_exists() - takes one or two parameters");
    EXPECT_EQ(Num("layer_tile_alpha", {id}), -1);
    EXPECT_EQ(errors.last(), "\"layer_tile_alpha\"() - wrong number of arguments");
    EXPECT_EQ(Num("layer_tile_get_xscale", {}), -1);  // the count is checked before the default
    EXPECT_EQ(errors.last(), "\"layer_tile_get_xscale\"() - wrong number of arguments");
}

TEST_F(RoomElementsBuiltinsTest, BackgroundElementsDefaultsFramesAndIds) {
    const int32_t five = BareSprite(5);
    const double id = Num("layer_background_create", {"tiles", five});
    ASSERT_GE(id, 0);
    EXPECT_EQ(Num("layer_background_get_blend", {id}), 4294967295.0);
    EXPECT_EQ(Num("layer_background_get_visible", {id}), 1);
    EXPECT_EQ(Num("layer_background_get_speed", {id}), 1);
    EXPECT_EQ(Num("layer_background_get_sprite", {id}), five);
    EXPECT_EQ(Num("layer_background_exists", {"Tiles", id}), 1);
    // Made by a script, it has no name: it is not the layer's background.
    EXPECT_EQ(Num("layer_background_get_id", {"Tiles"}), -1);
    Element<CLayerBackgroundEntry>(id)->name = layer->name;
    EXPECT_EQ(Num("layer_background_get_id", {"Tiles"}), id);

    struct Case {
        double frame, stored;
    };
    for (Case c : {Case{7, 2}, Case{-1, 4}, Case{2.5, 2.5}}) {
        EXPECT_EQ(Num("layer_background_index", {id, c.frame}), -1);
        EXPECT_FLOAT_EQ(Num("layer_background_get_index", {id}), c.stored) << c.frame;
    }
    Num("layer_background_change", {id, 99});  // no such sprite: the frame is kept as given
    Num("layer_background_index", {id, 7});
    EXPECT_EQ(Num("layer_background_get_index", {id}), 7);

    Num("layer_background_htiled", {id, 1});
    Num("layer_background_stretch", {id, 0.7});
    Num("layer_background_blend", {id, 0x123456});
    EXPECT_EQ(Num("layer_background_get_htiled", {id}), 1);
    EXPECT_EQ(Num("layer_background_get_vtiled", {id}), 0);
    EXPECT_EQ(Num("layer_background_get_stretch", {id}), 1);
    EXPECT_EQ(Num("layer_background_get_blend", {id}), 0x123456);

    // Missing elements give the listed defaults.
    EXPECT_EQ(Num("layer_background_get_visible", {999}), 1);
    EXPECT_EQ(Num("layer_background_get_xscale", {999}), 1);
    EXPECT_EQ(Num("layer_background_get_sprite", {999}), -1);
    EXPECT_EQ(Num("layer_background_get_index", {999}), -1);
    EXPECT_EQ(Num("layer_background_get_blend", {999}), 0);
    EXPECT_TRUE(errors.messages().empty());

    // destroy takes an element of any kind.
    const double spriteElement = Num("layer_sprite_create", {"Tiles", 1, 2, five});
    Num("layer_background_destroy", {spriteElement});
    EXPECT_EQ(Num("layer_sprite_exists", {"Tiles", spriteElement}), 0);
    EXPECT_EQ(Num("layer_background_exists", {"Tiles", id}), 1);

    EXPECT_EQ(Num("layer_background_create", {"nowhere", five}), -1);
    EXPECT_EQ(errors.last(), "layer_background_create() - could not find specified layer in current room");
    EXPECT_EQ(Num("layer_background_alpha", {id}), -1);
    EXPECT_EQ(errors.last(), "layer_background_alpha() - wrong number of arguments");
    Num("layer_background_change", {id});
    EXPECT_EQ(errors.last(), "layer_background_sprite() - wrong number of arguments");
    EXPECT_EQ(Num("layer_background_exists", {"Tiles"}), 0);
}

TEST_F(RoomElementsBuiltinsTest, SpriteElementsFramesAndAnimation) {
    const int32_t five = BareSprite(5);
    const double id = Num("layer_sprite_create", {(double)layer->id, 3, 4, five});
    ASSERT_GE(id, 0);
    EXPECT_EQ(Num("layer_sprite_get_x", {id}), 3);
    EXPECT_EQ(Num("layer_sprite_get_y", {id}), 4);
    EXPECT_EQ(Num("layer_sprite_get_blend", {id}), 4294967295.0);
    EXPECT_EQ(Num("layer_sprite_get_xscale", {id}), 1);

    // The frame is stored as given; the next step wraps it.
    EXPECT_EQ(Num("layer_sprite_index", {id, 7}), 0);
    EXPECT_EQ(Num("layer_sprite_get_index", {id}), 7);
    Num("layer_sprite_speed", {id, 0});
    auto* e = Element<CLayerSpriteElement>(id);
    SpriteElement_Step(e, 30);
    EXPECT_EQ(Num("layer_sprite_get_index", {id}), 2);
    // At the sprite's own 30 frames a second and a 60 frame game clock,
    // half a frame a step.
    Num("layer_sprite_speed", {id, 1});
    Sprite_GetByIndex(five)->playbackSpeed = 30;
    SpriteElement_Step(e, 60);
    EXPECT_FLOAT_EQ(Num("layer_sprite_get_index", {id}), 2.5f);

    // Background frames: per game frame (speed type 1) or per second.
    const double bg = Num("layer_background_create", {"Tiles", five});
    auto* b = Element<CLayerBackgroundEntry>(bg);
    b->background->speed_type = 1;
    b->background->image_index = 4.5f;
    BackgroundElement_Step(b, 60);
    EXPECT_FLOAT_EQ(b->background->image_index, 0.5f);
    b->background->speed_type = 0;
    Num("layer_background_speed", {bg, 30});
    BackgroundElement_Step(b, 60);
    EXPECT_FLOAT_EQ(b->background->image_index, 1.0f);

    EXPECT_EQ(Num("layer_sprite_get_id", {"Tiles", "anything"}), -1);
    e->name = "spr_lamp";
    EXPECT_EQ(Num("layer_sprite_get_id", {"Tiles", "SPR_LAMP"}), id);
    EXPECT_EQ(Num("layer_sprite_get_xscale", {999}), 1);
    EXPECT_EQ(Num("layer_sprite_get_index", {999}), -1);
    EXPECT_EQ(Num("layer_sprite_get_index", {bg}), -1);  // a background is not a sprite element

    // A target room that does not exist falls back to the current room.
    g_LayerTargetRoom = 55;
    EXPECT_EQ(Num("layer_sprite_get_x", {id}), 3);
    EXPECT_TRUE(errors.messages().empty());

    EXPECT_EQ(Num("layer_sprite_create", {"nowhere", 0, 0, five}), -1);
    EXPECT_EQ(errors.last(), "layer_sprite_create() - could not find specified layer in current room\n");
    EXPECT_EQ(Num("layer_sprite_index", {id}), 0);
    EXPECT_EQ(errors.last(), "layer_sprite_index() - wrong number of arguments");
}

}  // namespace
