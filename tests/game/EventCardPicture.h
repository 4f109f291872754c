// The fixture of the event card pictures: a card's frame pictured and held
// to the visibility check (the boxes it must record named), a left press at
// a room position as a card's global press takes it, and downtown's deck
// holding one card, dealt at the end of the walk into the place.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "PictureGame.h"
#include "game/objects/event_flow/EventCards.h"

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
        for (const std::string& what : shown) EXPECT_TRUE(visibility_check::Holds(boxes, what)) << name << " records no " << what;
        for (const std::string& what : hidden) EXPECT_FALSE(visibility_check::Holds(boxes, what)) << name << " shows " << what;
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
    // The downtown card the road tests open: THE DROWNED BELL, its flavor and
    // its two choices, a perception test and a story choice.
    static void SetUpTheDrownedBell(QVObjectBase* card) {
        Run(kiv_Script_event_status_ini, {}, card);
        Run(kiv_Script_event_threat_ini, {1}, card);
        Run(kiv_Script_event_init, {"THE DROWNED BELL", "city", 5, 17, "zovar", 2}, card);
        Set(card, kv_self::event_name, "THE DROWNED BELL");
        Set(card, kv_self::event_flavor, "Under the pier a bell rings, though the sea is still.");
        Run(kiv_Script_event_button, {1, "LISTEN CLOSELY", Global(kv_global::perception), "perception"}, card);
        Run(kiv_Script_event_button, {2, "WALK AWAY", 12, "story"}, card);
    }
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
    // How a range's cards are pictured as they open (EachCardOpens).
    struct Opening {
        const char* range;   // pictures "test_eventcardRANGE_open_N"
        int frames = 8;      // steps run before the picture: the curtain and the typing
        // How much of each text the record must hold: its first `lead`
        // letters, or (0) its first word; a long text is drawn and recorded a
        // line at a time.
        size_t lead = 0;
        bool scene = false;  // the scene's opening words too
        DrawEvent (*drawOf)(QVObjectBase*) = nullptr;  // the card's own draw; null: the parent's
        std::initializer_list<int32_t> except = {};    // cards pictured on their own
    };
    // Every card of a range's rows as it opens: the title, every option's
    // label (and the scene's words) recorded, every box seen, no placeholder
    // label shown.
    void EachCardOpens(std::span<const kv_eventcards::Card> rows, const Opening& how) {
        auto clue = [&](const std::string& text) { return how.lead ? text.substr(0, how.lead) : text.substr(0, text.find(' ')); };
        for (const kv_eventcards::Card& row : rows) {
            if (std::find(how.except.begin(), how.except.end(), row.object) != how.except.end()) continue;
            QVObjectBase* card = Make(row.object, 0, 0);
            ASSERT_NE(card, nullptr) << row.number;
            RunFrames(how.frames);
            // Layouts 1, 2 and 5, 3 and 7, 8 and 9: one to four options.
            const int n = (int)V(card, kv_self::event_choices).real();
            const int options = n == 1 ? 1 : n == 2 || n == 5 ? 2 : n == 3 || n == 7 ? 3 : 4;
            std::vector<std::string> shown = {clue(Element(card, 0))};
            if (how.scene) shown.push_back(clue(Text(V(card, kv_self::event_flavor))));
            for (int i = 1; i <= options; ++i) shown.push_back(clue(Text(V(card, kv_self::event)[i][0])));
            const std::string name = std::string("test_eventcard") + how.range + "_open_" + std::to_string(row.number);
            EXPECT_FALSE(Picture(name, how.drawOf ? how.drawOf(card) : kiv_Object_o_event_Draw_0, card, shown).empty()) << name;
            B("instance_destroy", {V(card, kv_self::id)});
            RunFrames(1);
        }
    }
    // Light pixels (palette index 2-3) in a box.
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) { return Pixels(p, x1, y1, x2, y2, true); }
};

}  // namespace
