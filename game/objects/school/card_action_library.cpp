// card_action_library: the school library. "study" costs 2 doom and earns 5
// experience, "spell" costs 3 doom and gives a random spell; each turns to
// its result page, and the reward comes when the player leaves that page,
// by "back" (to choose again, and pay again) or by "exit". The choice page
// has no way out, so every visit pays for one choice at least. A choice
// that takes doom past 99 starts the old god's doom ending at once; the
// fifth spell researched in a run earns the library's achievement.
#include "game/objects/school/LocationScreen.h"

namespace {

using kv_location::Over;

constexpr int kChoice = 0, kStudied = 3, kResearched = 1;

kiv::Value Library(kiv::Frame& frame, int i) { return kv_location::Text(frame, kv_self::trnsl_add_library, i); }

// Above 99 doom, while no doom ending runs, the library's own table of the
// old gods' endings; the gods it does not name end in the plain one.
void DoomEnding(kiv::Frame& frame) {
    if (!Gt(G(doom), 99) || Call(instance_exists, kv_object::ending_doom).truth()) return;
    int32_t ending = kv_object::ending_doom;
    if (Eq(G(chosen_god), 3)) ending = kv_object::ending_doomathyola;
    else if (Eq(G(chosen_god), 6)) ending = kv_object::ending_doomzavadev;
    else if (Eq(G(chosen_god), 2)) ending = kv_object::ending_doomithotu;
    else if (Eq(G(chosen_god), 4)) ending = kv_object::ending_doomgoizo;
    else if (Eq(G(chosen_god), 7)) ending = kv_object::ending_doomkturufu;
    Script(instance_create, 0, 0, ending);
}

// Leaving the spell page: the count, the achievement of the fifth spell,
// then the spell.
void Research(kiv::Frame& frame) {
    G(library_researchedspells) += 1;
    if (Eq(G(achiev)[4][1], Str("")) && Gt(G(library_researchedspells), 4)) Script(achievement_unlock, 4, 1);
    Script(newcard_spell);
}

void Heading(kiv::Frame& frame, const kiv::Value& text) { kv_location::Panel(frame, 2, true, 5, text, 145); }
void Body(kiv::Frame& frame, const kiv::Value& text) { kv_location::Panel(frame, 2, false, 74, text, 145); }
void Shown(kiv::Frame& frame) { kv_location::Panel(frame, 2, false, 224, Self(shown), 145); }

// A result page's picture, texts and the two ways off it.
void ResultPage(kiv::Frame& frame, const kiv::Value& body) {
    Call(draw_sprite_ext, 41, 1, 0, 0, 1, 1, 0, 16777215, 1);
    kv_location::Title(frame, Library(frame, 1));
    Heading(frame, Library(frame, 5));
    Body(frame, body);
    Script(clickable, 424, 196, 441, 213, Str("exit"));
    Script(clickable, 485, 196, 502, 213, Str("back"));
}
void ResultHint(kiv::Frame& frame) {
    if (Over(frame, 485, 196, 502, 213)) Self(shown) = Library(frame, 8);
    else if (Over(frame, 424, 196, 441, 213)) Self(shown) = Library(frame, 9);
    else Self(shown) = Str("");
    Shown(frame);
}

}  // namespace

KIV_EVENT(card_action_library, Create_0) {
    Line(1); Self(event_location) = Str("library");
             Self(location) = kChoice;
    Line(2); kv_location::Begin(frame);
    Line(3); kv_location::Curtains(frame);
    Line(4); kv_location::ClearPress(frame);
    Line(5); Self(maks_investigated) = G(mystery_clue_progress);
    Line(6); Self(text) = Library(frame, 0);
}

KIV_EVENT(card_action_library, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); if (Eq(Self(location), kChoice)) {
    Line(2);     Call(draw_sprite, 41, 0, 0, 0);
    Line(3);     kv_location::Title(frame, Library(frame, 1));
                 Heading(frame, Library(frame, 2));
                 Body(frame, Self(text));
    Line(4);     Script(clickable, 424, 196, 441, 213, Str("spell"));
                 Script(clickable, 445, 196, 462, 213, Str("study"));
    Line(5);     if (Over(frame, 424, 196, 441, 213)) Self(shown) = Library(frame, 3);
                 else if (Over(frame, 445, 196, 462, 213)) Self(shown) = Library(frame, 4);
                 else Self(shown) = Str("");
                 Shown(frame);
    Line(6);     if (Pressed(frame, "study")) {
                     Script(new_card);
                     Script(instance_create, 0, 0, kv_object::o_curtain_event);
                     Script(thing);
    Line(7);         Script(doom_add, 2);
                     Self(location) = kStudied;
                     DoomEnding(frame);
                 }
    Line(8);     if (Pressed(frame, "spell")) {
                     Script(new_card);
                     Script(instance_create, 0, 0, kv_object::o_curtain_event);
                     Call(io_clear);
                     Self(thing_pressed) = Str("");
    Line(9);         Script(doom_add, 3);
                     Self(location) = kResearched;
                     DoomEnding(frame);
                 }
             }
    Line(10); if (Eq(Self(location), kStudied)) {
    Line(11);     ResultPage(frame, Library(frame, 6));
    Line(12);     if (Pressed(frame, "back")) {
                      Script(thing);
                      G(experience) += 5;
                      Script(instance_create, 0, 0, kv_object::o_curtain_white);
                      Self(location) = kChoice;
                  }
    Line(13);     if (Pressed(frame, "exit")) {
                      Script(thing);
                      kv_location::Leave(frame);
                      G(experience) += 5;
                  }
    Line(14);     ResultHint(frame);
              }
    Line(15); if (Eq(Self(location), kResearched)) {
    Line(16);     ResultPage(frame, Library(frame, 10));
    Line(17);     if (Pressed(frame, "back")) {
                      Script(thing);
                      Research(frame);
                      Script(instance_create, 0, 0, kv_object::o_curtain_white);
                      Self(location) = kChoice;
                  }
    Line(18);     if (Pressed(frame, "exit")) {
                      Script(thing);
                      Research(frame);
                      kv_location::Leave(frame);
                  }
    Line(19);     ResultHint(frame);
              }
    Line(20); if (Eq(G(debug), 1))
                  Script(draw_text_outline, 2, 2, Call(string, G(mystery_clue_progress)) + Str(" /") + Call(string, Self(maks_investigated)));
}
