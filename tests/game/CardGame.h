// What the card tests share (grants, spells, items): the booted game's title
// room with the menu gone and a run's state made afresh, the text object and
// texts set on it, and the in-run hub, where granted cards are announced,
// with its game intro held back. The raising mode for calls not built yet
// and any recorded builtin are given back at the end.
#pragma once

#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/PendingReport.h"

class CardGame : public RealGame {
protected:
    void TearDown() override {
        builtin_recorder::StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    void StartTheRun() {
        ASSERT_TRUE(BootToTheTitleMenu());
        B("instance_destroy", {kv_object::omenu_front});
        Run(kiv_Script_game_init, {});
    }
    void FindTheTextObject() {
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
    }
    void MakeTheHub() {
        hub_ = Make(kv_object::o_newgod, 512, 0);
        ASSERT_NE(hub_, nullptr);
        kiv::Var(hub_, kv_self::alarm.id).set(0, -1);  // no game intro
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    // An array of texts on the text object.
    void SetT(const VariableRef& ref, std::vector<std::string> texts) {
        kiv::Value a = B("array_create", {(double)texts.size(), ""});
        SetV(transl_, ref, a);
        for (size_t i = 0; i < texts.size(); ++i) kiv::Var(transl_, ref.id).set((int32_t)i, kiv::Value(texts[i].c_str()));
    }

    QVObjectBase* transl_ = nullptr;
    QVObjectBase* hub_ = nullptr;
};
