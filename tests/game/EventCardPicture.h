// The fixture of the event card pictures: a card's frame pictured and held
// to the visibility check (the boxes it must record named), a left press at
// a room position as a card's global press takes it, and downtown's deck
// holding one card, dealt at the end of the walk into the place.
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
    static void Set(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    // The frame `draw` draws of `card`; its record must hold a box naming
    // each of `shown` and none naming any of `hidden`.
    std::vector<uint32_t> Picture(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* card,
                                  const std::vector<std::string>& shown, const std::vector<std::string>& hidden = {}) {
        std::vector<uint32_t> picture = Capture(name, draw, card);
        if (picture.empty()) return picture;
        std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(name, picture);
        ExpectNoPlaceholderLabel(name, picture);
        auto recorded = [&](const std::string& what) {
            for (const visibility_check::Box& b : boxes)
                if (b.what.find(what) != std::string::npos) return true;
            return false;
        };
        for (const std::string& what : shown) EXPECT_TRUE(recorded(what)) << name << " records no " << what;
        for (const std::string& what : hidden) EXPECT_FALSE(recorded(what)) << name << " shows " << what;
        return picture;
    }
    // An open card as the parent draws it.
    std::vector<uint32_t> Picture(const std::string& name, QVObjectBase* card, const std::vector<std::string>& shown) {
        return Picture(name, kiv_Object_o_event_Draw_0, card, shown);
    }
    // The card pictured by `draw`, the arguments in the order the card
    // tables' picture tests give them.
    std::vector<uint32_t> Picture(const std::string& name, QVObjectBase* card, const std::vector<std::string>& shown,
                                  DrawEvent draw) {
        return Picture(name, draw, card, shown);
    }
    // A left press at a room position, as the card's global press takes it.
    void Press(QVObjectBase* card, int x, int y) {
        Mouse(x, y, true);
        kiv_Object_o_event_CardPress(card, card);
    }
    static std::string Element(QVObjectBase* card, int k) { return Text(V(card, kv_self::card)[k]); }
    // Pixels of a colour class in a box of a picture: light (index 2-3) or dark.
    static int Pixels(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, bool light) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += ((p[(size_t)y * kW + x] & 0xFF) > 0xC0) == light;
        return n;
    }
    // Downtown's deck holding the one card (the place's draw never an
    // enemy), the run far from its last card.
    static void PutOnDowntownsDeck(int32_t object) {
        QVObjectBase* over = FirstInstance(kv_object::overload);
        ASSERT_NE(over, nullptr);
        kiv::Value deck = B("ds_list_create", {});
        B("ds_list_add", {deck, object});
        Set(over, kv_self::downtown_deck, deck);
        Set(over, kv_self::currentcard_downtown, 0);
        Set(over, kv_self::maxcard_downtown, 0);
        Set(over, kv_self::howoften_downtown_enemies, 100);
        Set(over, kv_self::event_teraz, 0);
        Set(over, kv_self::event_max, 5);
        Set(over, kv_self::enemies_howoften, 4);
        Set(over, kv_self::lighthouse_deck, B("ds_list_create", {}));
    }
    // The card on downtown's deck, and the walk into downtown played to its
    // end, which deals it.
    void DealFromDowntown(int32_t object) {
        PutOnDowntownsDeck(object);
        ASSERT_NE(Make(kv_object::o_investigating, 0, 0), nullptr);
        RunFrames(75);
    }
    static std::string Resolve(int k) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get()[k]);
    }
    // Light pixels (palette index 2-3) in a box.
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) { return Pixels(p, x1, y1, x2, y2, true); }
};

}  // namespace
