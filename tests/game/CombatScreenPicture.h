// The combat screen pictured on a real graphics device: a run with the
// screen's bar made and the visibility record on, and the first enemy's
// fight made past its intro.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "PictureGame.h"

class CombatScreenPicture : public PictureGame {
protected:
    CombatScreenPicture() : PictureGame(kScreenW, kScreenH) {}
    static constexpr int kScreenW = 512, kScreenH = 288;
    // How many pixels of the box from (x1, y1) to (x2, y2), ends left out,
    // two pictures of the screen differ in.
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2,
                         int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += a[(size_t)y * kScreenW + x] != b[(size_t)y * kScreenW + x];
        return n;
    }
    static void Set(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    // A run in English on the device's pictures with the combat tutorial as
    // given and whatever `also` sets before the bar is made afresh; from then
    // on each picture's visibility record is kept. False when the run does
    // not start.
    bool StartTheScreen(int tutorial, const std::function<void()>& also = {}) {
        if (!StartARun()) return false;
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::combat_tutorial, tutorial);
        SetGlobal(kv_global::language, 0);
        if (also) also();
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        RecordVisibility();
        tutorial_ = tutorial != 0;
        return true;
    }
    // The first enemy's fight made afresh past its intro; with the tutorial
    // off, the fight's own tutorial off too. Null when it is not made.
    QVObjectBase* FreshFight() {
        B("instance_destroy", {kv_object::nenm_001_ribcagewoman});
        QVObjectBase* f = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        if (!f) return nullptr;
        Set(f, kv_self::intro, 1);
        if (!tutorial_) Set(f, kv_self::combat_tutorial, 0);
        return f;
    }

private:
    bool tutorial_ = false;
};
