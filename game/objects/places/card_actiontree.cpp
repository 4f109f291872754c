// card_actiontree: the witch tree strikes one bargain a visit, three a run:
// stamina, a spell or money, each paid for with a random curse. Every visit
// after the first bargain costs doom as it opens, and after the third the
// tree only lets the player leave. While it is open the mystery music plays
// at half volume and a lower pitch; every way out gives it back.
#include "game/objects/places/Places.h"

namespace {

kiv::Value TreeText(kiv::Frame& frame, int i) { return kv_places::Text(frame, kv_self::trnsl_tree, i); }

// The buttons on their row, in the order they are drawn and hovered; the
// three offers only while a bargain is left.
struct Offer {
    const char* name;
    int x1, hover;
    bool bargain;
};
constexpr Offer kOffers[] = {
    {"strength", 391, 10, true}, {"knowledge", 413, 11, true}, {"money", 435, 12, true}, {"leave", 457, 13, false}};

// A bargain: the boon first, then the curse, the music back, the boon's
// line and the price's, one more bargain counted, and out.
void Bargain(kiv::Frame& frame, const char* boon) {
    Script(thing);
    int line = 0;
    if (std::string_view(boon) == "strength") {
        Script(event_stamina_loss, -2);
        line = 9;
    } else if (std::string_view(boon) == "knowledge") {
        Script(newcard_spell);
        line = 8;
    } else {
        G(funds) += 2;
        line = 6;
    }
    Script(newcard_random, Str("curse"));
    kv_places::MusicBack(frame);
    Script(log, TreeText(frame, line));
    Script(log, TreeText(frame, 7));
    G(witch_tree) += 1;
    Script(draw_card, 0);
}

}  // namespace

KIV_EVENT(card_actiontree, Create_0) {
    Line(1); kv_location::Begin(frame);
             Self(event_location) = Str("");
    Line(2); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 1);
             Call(audio_sound_pitch, G(music_mystery), 0.7);
    Line(3); kv_location::Curtains(frame);
             kv_location::ClearPress(frame);
    Line(4); if (Eq(G(witch_tree), 0)) Self(text) = TreeText(frame, 0);
             if (Eq(G(witch_tree), 1)) {
                 Self(text) = TreeText(frame, 0) + TreeText(frame, 1);
                 Script(doom_add, 1);
             }
             if (Eq(G(witch_tree), 2)) {
                 Self(text) = TreeText(frame, 0) + TreeText(frame, 2);
                 Script(doom_add, 2);
             }
             if (Eq(G(witch_tree), 3)) {
                 Self(text) = TreeText(frame, 3);
                 Script(doom_add, 1);
             }
}

KIV_EVENT(card_actiontree, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    const bool open = Lt(G(witch_tree), 3);
    Line(1); Call(draw_sprite, 40, 0, 0, 0);
             for (int n = 1; n <= 3; ++n)
                 if (Gt(G(witch_tree), n - 1)) Call(draw_sprite, 40, n, 0, 0);
    Line(2); Script(text_init, 7, 0, 0, 0);
             Call(draw_text, 37, 12, TreeText(frame, 4));
    Line(3); kv_location::Panel(frame, 2, true, 5, TreeText(frame, 5), 144);
    Line(4); kv_location::Panel(frame, 2, false, 74, Self(text), 144);
    Line(5); for (const Offer& o : kOffers)
                 if (open || !o.bargain) Script(clickable, o.x1, 196, o.x1 + 17, 213, kiv::Value(o.name));
    Line(6); Self(shown) = Str("");
             for (const Offer& o : kOffers)
                 if ((open || !o.bargain) && kv_location::Over(frame, o.x1, 196, o.x1 + 17, 213)) {
                     Self(shown) = TreeText(frame, o.hover);
                     break;
                 }
             kv_location::Panel(frame, 2, false, 224, Self(shown), 140);
    Line(7); for (const char* boon : {"money", "knowledge", "strength"})
                 if (Pressed(frame, boon)) Bargain(frame, boon);
    // Old god 5 lets the first leave of the run go free of its toll.
    Line(8); if (Pressed(frame, "leave")) {
                 Script(thing);
                 if (Eq(G(chosen_god), 5)) {
                     if (Ne(G(free_ygothaeg_tree), 0)) {
                         Script(doom_add, 1);
                         Script(log, kv_places::Text(frame, kv_self::oldgod_mytext, 8));
                     } else {
                         G(free_ygothaeg_tree) = 1;
                     }
                 }
                 kv_places::MusicBack(frame);
                 Script(draw_card, 0);
             }
}
