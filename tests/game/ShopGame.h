// What the shop tests share, for any game fixture: a run's state past the
// title menu with the item table made afresh (the run's first room makes
// it), and an item's price set in that table, where a shelf reads it.
#pragma once

#include "RealGame.h"

template <class Game>
class ShopGame : public Game {
protected:
    using Game::Game;
    bool StartWithTheItemTable() {
        if (!Game::BootToTheTitleMenu()) return false;
        Game::B("instance_destroy", {kv_object::omenu_front});
        Game::Run(kiv_Script_game_init, {});
        Game::B("instance_destroy", {kv_object::dtb});
        Game::Make(kv_object::dtb, 0, 0);
        Game::RunFrames(1);
        return true;
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static void SetPrice(int32_t object, double price) {
        QVObjectBase* item = Game::Make(object, 500, 500);
        const int32_t row = Game::V(item, kv_self::numer).int32();
        Game::B("instance_destroy", {kiv::Value(kiv::Var(item, kv_self::id.id).get())});
        ASSERT_GT(row, 0);
        kiv::Var(Game::FirstInstance(kv_object::dtb), kv_self::idb.id).set(row, 2, price);
    }
};
