// A run on the hub's ITEMS tab, as the item card tests meet it: items given
// as the game gives them, their cards opened by a click on their list
// entries and their buttons clicked, each click over frames of the real
// game; a card's own drawing captured as its frame's draw stage runs it.
#pragma once

#include "BuiltinRecorder.h"
#include "PictureGame.h"

#include <algorithm>

#include "runtime/input/IO_Main.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"

class ItemcardsRun : public PictureGame {
protected:
    static constexpr int kW = 683, kH = 336;
    ItemcardsRun() : PictureGame(kW, kH) {}
    void TearDown() override {
        builtin_recorder::StopRecording();
        PictureGame::TearDown();
    }

    bool StartOnTheItemsTab() {
        if (!StartARun()) return false;
        Run(kiv_Script_gameinit_equip, {});
        Run(kiv_Script_gameinit_cardnames, {});
        SetGlobal(kv_global::start_bonus, 99);
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::diruzodi_gaze, 0);
        SetGlobal(kv_global::upgrade_yakuzacard, 0);
        SetGlobal(kv_global::free_spell, 0);
        hub_ = HubOnItems();
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        run_ = FirstInstance(kv_object::overload);
        transl_ = FirstInstance(kv_object::_transl);
        RunFrames(2);
        return run_ && transl_;
    }
    // An item given by its card object (the card grant reads the name its
    // Create sets), or by its name, as the storage box hands one back.
    void Give(int32_t object) {
        Run(kiv_Script_newcard_item, {object});
        RunFrames(3);
    }
    void GiveByName(const kiv::Value& name) {
        Run(kiv_Script_newcard_item_fronname, {name}, transl_);
        RunFrames(3);
    }
    QVObjectBase* Entry(const std::string& name) {
        for (int i = 0; i < Count(kv_object::o_item_small); ++i) {
            QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_item_small, i}).int32());
            if (e && Text(V(e, kv_self::spell_name)) == name) return e;
        }
        return nullptr;
    }
    QVObjectBase* Open(const std::string& name, int32_t object) {
        QVObjectBase* e = Entry(name);
        if (!e) {
            ADD_FAILURE() << "no entry for " << name;
            return nullptr;
        }
        Click((int)V(e, kv_self::x).real() + 60, (int)V(e, kv_self::y).real() + 7);
        return FirstInstance(object);
    }
    std::string Name(const VariableRef& texts, int element = 0) { return Text(V(transl_, texts)[element]); }
    void SetGlobalElement(const VariableRef& global, int i, const kiv::Value& v) {
        kiv::Var(g_GlobalObject, global.id).set(i, v);
    }
    bool Stored(const std::string& name) {
        for (int i = 0; i < 11; ++i)
            if (Text(Global(kv_global::storage)[i]) == name) return true;
        return false;
    }
    // The card's own drawing, as its frame's draw stage runs it.
    std::vector<uint32_t> Picture(const std::string& name, QVObjectBase* card) {
        CInstance* self = static_cast<CInstance*>(card);
        return Capture(name, [&] { Event_Perform(self, self, EVENT_DRAW, 0); });
    }
    // The sprite draws of one run of the card's Draw, "draw_sprite s f x y".
    std::vector<std::string> SpritesDrawn(QVObjectBase* card) {
        builtin_recorder::Record("draw_sprite");
        builtin_recorder::Calls().clear();
        CInstance* self = static_cast<CInstance*>(card);
        Event_Perform(self, self, EVENT_DRAW, 0);
        std::vector<std::string> out = builtin_recorder::Calls();
        builtin_recorder::StopRecording();
        return out;
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // The first text box a picture's record holds whose line contains the text.
    static const visibility_check::Box* TextBox(const std::vector<visibility_check::Box>& boxes, const std::string& text) {
        for (const visibility_check::Box& b : boxes)
            if (b.text && b.what.find(text) != std::string::npos) return &b;
        return nullptr;
    }
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) > 0xC0;
        return n;
    }
    // The actions a card's bar offers, as its last draw laid them out.
    std::vector<std::string> Offered(QVObjectBase* card) {
        const kiv::Value action = V(card, kv_self::action);
        std::vector<std::string> live;
        for (int r = 0; r < 27; ++r)
            if (action[r][1].real() == 1) live.push_back(Text(action[r][0]));
        return live;
    }

    QVObjectBase* hub_ = nullptr;
    QVObjectBase* run_ = nullptr;
    QVObjectBase* transl_ = nullptr;
};
