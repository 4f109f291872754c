// card_home: the apartment, hub of a run. Every way home creates a fresh
// instance. Its creation completes the run's random set-up on the first
// entry of a new run (the database renewed, the combat ritual rolled, the
// mystery list built, the character's own event cards shuffled into the
// town's decks, the custom-mystery slots dealt), resets the screen's state,
// marks the apartment as the current place and opens the little project's
// card while the player carries it. Alarm 0 opens the custom-mystery tab;
// the step slides the standing figure in, blinks the overlay and keeps the
// click timer; Alt in the debug mode marks a mystery as completed.
#include "game/objects/apartment/Apartment.h"

namespace {

// One deck of `overload` and the event card that goes into it.
struct Card {
    const VariableRef* deck;
    int card;
};

// A character's own event cards, by portrait (the second portrait 0 when the
// row has one).
struct Character {
    int portrait, alsoPortrait;
    const char* message;
    Card cards[3];
};

const Character* CharacterCards() {
    using namespace kv_self;
    static const Character rows[] = {
        {307, 0, "Zodav events shuffled in!", {{&school_deck, kv_object::evt_150_ghostylaid}, {&global_deck, kv_object::evt_151_takingitstoll}, {&manor_deck, kv_object::evt_152_inremembrance}}},
        {156, 0, "Raze events shuffled in!", {{&school_deck, kv_object::evt_153_distance}, {&global_deck, kv_object::evt_154_workoutroutine}}},
        {157, 0, "Dede events shuffled in!", {{&seaside_deck, kv_object::evt_155_midnightdriver}, {&global_deck, kv_object::evt_156_catchingup}, {&manor_deck, kv_object::evt_157_dejavu}}},
        {152, 0, "Ruved events shuffled in!", {{&apartments_deck, kv_object::evt_158_weighingtheevidence}, {&global_deck, kv_object::evt_159_afewquestions}}},
        {153, 0, "Dodo events shuffled in!", {{&hospital_deck, kv_object::evt_160_medicaltrial}, {&global_deck, kv_object::evt_161_lifeorlimb}, {&seaside_deck, kv_object::evt_162_summertime}}},
        {158, 0, "Rioter events shuffled in!", {{&downtown_deck, kv_object::evt_163_deadend}, {&global_deck, kv_object::evt_164_watchit}}},
        {154, 0, "Vazader events shuffled in!", {{&apartments_deck, kv_object::evt_168_mymemories}, {&global_deck, kv_object::evt_167_crisisoffaith}}},
        {301, 0, "Dazer events shuffled in!", {{&downtown_deck, kv_object::evt_170_badblood}, {&global_deck, kv_object::evt_169_cornucopia}}},
        {159, 311, "Zizava events shuffled in!", {{&downtown_deck, kv_object::evt_165_priceoffame}, {&global_deck, kv_object::evt_166_fineprint}}},
        {151, 0, "RUVAZAZ events shuffled in!", {{&downtown_deck, kv_object::evt_172_funkyramen}, {&global_deck, kv_object::evt_171_forbiddencollection}}},
        {245, 0, "RURURE events shuffled in!", {{&seaside_deck, kv_object::evt_173_cliffsedge}, {&apartments_deck, kv_object::evt_174_myhaircut}}},
        {155, 0, "ZADAZU events shuffled in!", {{&village_deck, kv_object::evt_175_echoesofthepast}}},
        {0, 0, nullptr, {}},
    };
    return rows;
}

// The character's own cards: each appended to its deck, and that deck
// shuffled at once.
void ShuffleIn(kiv::Frame& frame) {
    for (const Character* c = CharacterCards(); c->message; ++c) {
        if (!Eq(G(char_portrait), c->portrait) && !(c->alsoPortrait && Eq(G(char_portrait), c->alsoPortrait))) continue;
        Call(show_debug_message, kiv::Value(c->message));
        for (const Card& card : c->cards) {
            if (!card.deck) break;
            kiv::Value deck = kiv::TargetVar(kv_object::overload, card.deck->id).get();
            Call(ds_list_add, deck, card.card);
            Call(ds_list_shuffle, deck);
        }
        break;
    }
    // A continued run rebuilds its decks without the character's cards; this
    // run-local mark (never saved) lets its first entry shuffle them in once.
    G(home_cards_in) = true;
}

// The standing figure's frame by portrait, tested in this order; a portrait
// without a row keeps frame 0.
void Standing(kiv::Frame& frame) {
    kiv::Value p = G(char_portrait);
    Self(standing) = 0;
    if (Eq(p, 57)) Self(standing) = 9;
    if (Eq(p, 151)) Self(standing) = 23;
    if (Eq(p, 157)) Self(standing) = Call(choose, 16, 30);
    if (Eq(p, 158)) Self(standing) = Call(choose, 0, 1, 2, 3, 4, 17);
    if (Eq(p, 307)) Self(standing) = Call(choose, 8, 29);
    if (Eq(p, 301)) Self(standing) = 22;
    if (Eq(p, 156)) Self(standing) = 31;
    if (Eq(p, 152)) Self(standing) = 11;
    if (Eq(p, 159) || Eq(p, 311)) Self(standing) = Call(choose, 12, 15);
    if (Eq(p, 153)) Self(standing) = Call(choose, 19, 18);
    if (Eq(p, 155)) Self(standing) = 21;
    if (Eq(p, 154)) Self(standing) = 24;
    if (Eq(p, 245)) Self(standing) = 25;
    if (Eq(p, 150)) Self(standing) = 26;
    if (Eq(p, 316)) Self(standing) = Lt(G(doom), 49) ? 27 : 28;
}

}  // namespace

KIV_EVENT(card_home, Create_0) {
    Line(1); G(home_check_save) = true;
    Line(2); G(can_load) = false;
    Line(3); if (Eq(G(mysteries_chosen), false)) {
    Line(4);     Call(instance_destroy, kv_object::dtb);
                 Script(instance_create, 0, 0, kv_object::dtb);
    Line(5);     Call(show_debug_message, Str("item randomization: ") + Call(string, G(stat_vary)));
    Line(6);     G(mysteries_chosen) = true;
    Line(7);     G(ritual).set(0, 0, 1);
                 for (int i = 1; i <= 5; ++i) G(ritual).set(0, i, Call(choose, 0, 1));
                 G(ritual).set(1, 0, false);
    Line(8);     With(kv_object::overload) Script(roguelite_mysteries);
    Line(9);     ShuffleIn(frame);
    Line(10);    Call(ds_list_add, G(custommystery_order), Str("1"), Str("2"), Str("3"), Str("4"), Str("5"), Str("11"),
                      Str("12"), Str("13"), Str("14"), Str("15"));
                 Call(ds_list_shuffle, G(custommystery_order));
             } else if (!Eq(G(home_cards_in), true)) {
                 ShuffleIn(frame);
             }
    Line(11); G(peeplocation) = kv_object::card_home;
    Line(12); G(mystery_location) = Str("home");
    Line(13); Self(telltale) = Str("");
              Self(thing_pressed) = Str("");
              Self(show_extra) = false;
              Self(timer_extra) = 30;
              Self(curtain) = Str("closed");
              Self(drawer) = Str("closed");
              Self(tab) = 0;
              Self(zEh) = 0;
    Line(14); Standing(frame);
    Line(15); Self(has_mystery) = false;
              Self(xx) = 32;
    Line(16); Script(click_init);
    Line(17); Script(instance_create, 0, 0, kv_object::o_curtain_square);
    Line(18); Call(show_debug_message, Str("global maxdeck: ") + Call(string, Of(kv_object::overload, maxcard_global)));
              for (int i = 0; i < 7; ++i)
                  Call(show_debug_message, kiv::Value((std::to_string(i + 1) + " ").c_str()) +
                                               Call(string, Call(ds_list_find_value, Of(kv_object::overload, global_deck), i)));
    Line(19); bool all = true;
              for (int s = 1; s <= 5 && all; ++s) all = Eq(G(mystery_solved)[s], 1);
              if (all) {
                  Call(show_debug_message, Str("[dodo's little project]: five mysteries solved!"));
              } else if (Gt(G(item_mimislittleproject), 0) && Eq(G(dodo_project_done), 0)) {
                  Script(scripted_item_ext, kv_object::itm_161_mimislittleproject, Self(id), Str(""), Str(""));
              }
}

KIV_EVENT(card_home, Alarm_0) {
    Line(1); Self(tab) = 2;
}

KIV_EVENT(card_home, Step_0) {
    Line(1); if (Gt(Self(xx), 0)) Self(xx) -= 1;
    Line(2); Self(timer_extra) -= 1;
             if (Eq(Self(timer_extra), 0)) {
                 Self(timer_extra) = 30;
                 Self(show_extra) = !Self(show_extra).truth();
             }
    Line(3); Script(click_load);
}

// Alt: a developer aid.
KIV_EVENT(card_home, KeyPress_18) {
    Line(1); if (!Eq(G(debug), 1)) return;
    Line(2); Call(show_debug_message, Call(string, G(ile_mysteries)));
    Line(3); G(mystery_completed) = true;
    Line(4); Call(show_debug_message, Str("Target platform: ") + Call(string, G(target_platform)) + Str(" / Endless: ") +
                                          Call(string, G(endless_mode)) + Str("/ Chosen exists: ") +
                                          Call(string, Call(variable_global_exists, Str("chosen_mystery"))));
}
