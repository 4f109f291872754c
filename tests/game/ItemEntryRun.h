// A run on the hub's ITEMS tab given one item as the card grant gives it,
// and the item's card opened by a press on its list entry, each press seen
// by one draw of the instance pressed (the entry's, then the card's own).
// For any game fixture: a test of the game's state or of its pictures.
// Any builtin a test records is given back at the end.
#pragma once

#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "VisibilityCheck.h"

void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_item_small_Draw_0(QVObjectBase* self, QVObjectBase* other);

template <class Game>
class ItemEntryRun : public Game {
protected:
    using Game::Game;
    void TearDown() override {
        builtin_recorder::StopRecording();
        Game::TearDown();
    }
    // The booted game's empty title room and a new run's state as the
    // game's start makes it. False when the game cannot boot.
    bool BeginTheRun() {
        if (!this->BootToAnEmptyTitleRoom()) return false;
        this->Run(kiv_Script_game_init, {});
        return true;
    }
    // A pictured run (the pictures' fixture): booted past its start-up with
    // the run's equipment and card names given, and a start bonus no card
    // offers to change. False when it cannot boot.
    bool StartAPicturedRun() {
        if (!this->StartARun()) return false;
        this->Run(kiv_Script_gameinit_equip, {});
        this->Run(kiv_Script_gameinit_cardnames, {});
        this->SetGlobal(kv_global::start_bonus, 99);
        return true;
    }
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
    // The card of the entry's item opened for its pictures: two frames on,
    // each picture's visibility record kept from then on. Null when the
    // card is not made.
    QVObjectBase* OpenToPicture(int object) {
        QVObjectBase* card = OpenEntry(object);
        if (!card) return nullptr;
        this->RunFrames(2);
        this->RecordVisibility();
        return card;
    }
    // "storage" pressed on the bar of the open document `card` (drawn by
    // `draw`): the click and the storage sound, the item once in the storage
    // box under `name`, the card closing a step later, its entry gone from
    // the list and one item fewer carried.
    void ExpectStoredFromTheBar(QVObjectBase* card, void (*draw)(QVObjectBase*, QVObjectBase*), const std::string& name) {
        const int32_t id = this->V(card, kv_self::id).int32();
        const double items = this->Global(kv_global::items).real();
        builtin_recorder::Record("audio_play_sound");
        builtin_recorder::Calls().clear();
        Press(16 + 86, 16 + 170, draw, card);
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"61", "26"}));
        builtin_recorder::StopRecording();
        int stored = 0;
        for (int i = 0; i < 11; ++i) stored += this->Text(this->Global(kv_global::storage)[i]) == name;
        EXPECT_EQ(stored, 1) << "in the storage box";
        EXPECT_EQ(this->Alarm(card, 3), 1);
        this->RunFrames(2);
        EXPECT_FALSE(this->B("instance_exists", {id}).truth()) << "the card closes";
        EXPECT_EQ(this->Count(kv_object::o_item_small), 0) << "the entry left the list";
        EXPECT_EQ(this->Global(kv_global::items).real(), items - 1);
    }
    // Everything reading a card could change.
    static std::vector<double> Counters() {
        std::vector<double> out;
        for (const VariableRef* r : {&kv_global::doom, &kv_global::sanity, &kv_global::body, &kv_global::funds,
                                     &kv_global::experience, &kv_global::items, &kv_global::strength, &kv_global::knowledge})
            out.push_back(RealGame::Global(*r).real());
        return out;
    }
    // The sounds played since the recording of audio_play_sound began.
    static std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const std::string& c : builtin_recorder::Calls())
            if (c.compare(0, 17, "audio_play_sound ") == 0) out.push_back(c.substr(17, c.find(' ', 17) - 17));
        return out;
    }
    // Picture NAME of one frame over the hub: the hub, the entry, then the
    // open card's own drawing.
    std::vector<uint32_t> CaptureOverTheHub(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*),
                                            QVObjectBase* card) {
        return this->Capture(name, [&] {
            kiv_Object_o_newgod_Draw_0(hub_, hub_);
            kiv_Object_o_item_small_Draw_0(entry_, entry_);
            draw(card, card);
        });
    }
    // The light pixels (blue above 0xC0) in a box of a picture `width` wide.
    static int Light(const std::vector<uint32_t>& p, int width, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * width + x] & 0xFF) > 0xC0;
        return n;
    }
    // A document's card at (16, 16) as picture `p` shows it: the buttons of
    // its bar where the card stands, inspect, storage and hide live (each a
    // light plate) and every other action covered by the dark empty slot.
    static void ExpectTheDocumentsBar(const std::vector<visibility_check::Box>& boxes, const std::vector<uint32_t>& p,
                                      int width) {
        auto control = [&](int x1, int y1) {
            for (const visibility_check::Box& b : boxes)
                if (!b.text && b.x1 == 16 + x1 && b.y1 == 16 + y1) return true;
            return false;
        };
        EXPECT_TRUE(control(52, 160)) << "inspect";
        EXPECT_TRUE(control(76, 160)) << "storage";
        EXPECT_TRUE(control(389, 160)) << "hide";
        struct Slot {
            const char* what;
            int x, y;
            bool live;
        };
        for (const Slot& s : {Slot{"inspect", 52, 160, true}, Slot{"storage", 76, 160, true}, Slot{"hide", 389, 160, true},
                              Slot{"use", 4, 160, false}, Slot{"equip", 28, 160, false}, Slot{"throw", 4, 184, false},
                              Slot{"discard", 28, 184, false}, Slot{"aura_free", 254, 160, false}}) {
            const int n = Light(p, width, 16 + s.x + 3, 16 + s.y + 3, 16 + s.x + 18, 16 + s.y + 18);
            if (s.live) EXPECT_GT(n, 120) << s.what;
            else EXPECT_LT(n, 60) << s.what;
        }
    }
    QVObjectBase* hub_ = nullptr;
    QVObjectBase* entry_ = nullptr;
};
