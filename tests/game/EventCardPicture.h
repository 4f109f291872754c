// The picture fixture of the numbered event card tests: a card drawn by its
// draw event on a real graphics device, held to the visibility check with
// the texts it must show; presses at room positions; and a count of light
// pixels in a box.
#pragma once

#include <string>
#include <vector>

#include "PictureGame.h"

void kiv_Object_o_event_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_CardPress(QVObjectBase* self, QVObjectBase* other);

namespace {

class EventCardPicture : public PictureGame {
protected:
    static constexpr int kW = 512, kH = 288;
    using DrawEvent = void (*)(QVObjectBase*, QVObjectBase*);
    EventCardPicture() : PictureGame(kW, kH) {}
    static std::string Element(QVObjectBase* card, int k) { return Text(V(card, kv_self::card)[k]); }
    static std::string Resolve(int k) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get()[k]);
    }
    // The card pictured by `draw`; every text in `shown` must be among the
    // drawn boxes.
    std::vector<uint32_t> Picture(const std::string& name, QVObjectBase* card, const std::vector<std::string>& shown,
                                  DrawEvent draw = kiv_Object_o_event_Draw_0) {
        std::vector<uint32_t> picture = Capture(name, draw, card);
        if (picture.empty()) return picture;
        std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(name, picture);
        for (const std::string& what : shown) {
            bool found = false;
            for (const visibility_check::Box& b : boxes) found = found || b.what.find(what) != std::string::npos;
            EXPECT_TRUE(found) << name << " records no " << what;
        }
        return picture;
    }
    // A left press at a room position, as the card's global press takes it.
    void Press(QVObjectBase* card, int x, int y) {
        Mouse(x, y, true);
        kiv_Object_o_event_CardPress(card, card);
    }
    // Light pixels (palette index 2-3) in a box.
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) > 0xC0;
        return n;
    }
};

}  // namespace
