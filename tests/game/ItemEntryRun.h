// A run on the hub's ITEMS tab given one item as the card grant gives it,
// and the item's card opened by a press on its list entry, each press seen
// by one draw of the instance pressed (the entry's, then the card's own).
// For any game fixture: a test of the game's state or of its pictures.
#pragma once

#include "RealGame.h"

void kiv_Object_o_item_small_Draw_0(QVObjectBase* self, QVObjectBase* other);

template <class Game>
class ItemEntryRun : public Game {
protected:
    using Game::Game;
    // The hub on its ITEMS tab in a run of the given challenge, with no
    // gaze, perk or free spell that would change what a card offers.
    void HubFor(double challenge) {
        this->SetGlobal(kv_global::challenge, challenge);
        this->SetGlobal(kv_global::diruzodi_gaze, 0);
        this->SetGlobal(kv_global::upgrade_yakuzacard, 0);
        this->SetGlobal(kv_global::free_spell, 0);
        hub_ = this->HubOnItems();
    }
    // The item given by its card object; its entry settled in the list.
    void GiveItem(int object) {
        this->Run(kiv_Script_newcard_item, {object});
        this->RunFrames(12);
        entry_ = this->FirstInstance(kv_object::o_item_small);
    }
    // A press of the left button at a room position, seen by one draw of
    // the instance; the pointer then leaves.
    void Press(int x, int y, void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* self) {
        this->Mouse(x, y, true);
        draw(self, self);
        this->Mouse(300, 300, false);
    }
    // The card of the entry's item, opened by a press on the entry.
    QVObjectBase* OpenEntry(int object) {
        const int x = kiv::Var(entry_, kv_self::x.id).get().int32(), y = kiv::Var(entry_, kv_self::y.id).get().int32();
        Press(x + 40, y + 7, kiv_Object_o_item_small_Draw_0, entry_);
        return this->FirstInstance(object);
    }
    QVObjectBase* hub_ = nullptr;
    QVObjectBase* entry_ = nullptr;
};
