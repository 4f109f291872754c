// card_actiongossip: the school's gossip screen. Each opening costs 2 doom
// and shows four of the six students, in a new order, in slots 0 to 3;
// each slot offers gossip, join, info, story and kidnap (the last four are
// the gossip scripts, which take the press themselves). The answer is typed
// four characters a step with a typing sound. One slot in six carries the
// mystery's gossip while the side quest asks for it (slots 4 and 5 mean
// none does this visit). "back" leaves for the place's next card, "wait"
// opens the screen again, "rooftop" goes up to the roof. In a burned town
// the yard is empty and a fixed text is typed instead.
#include "game/PendingReport.h"
#include "game/kiv.h"

namespace {

// One slot's panel, portrait and buttons: x of the panel and the portrait,
// and the five boxes' left and right edges (gossip, join, info, story,
// kidnap), each from y 211 to 228.
struct Slot {
    int panel, portrait;
    int box[5][2];
};
const Slot kSlots[4] = {
    {1, -38, {{3, 20}, {22, 41}, {43, 62}, {64, 83}, {107, 124}}},
    {129, 91, {{131, 148}, {152, 169}, {173, 191}, {194, 212}, {235, 252}}},
    {257, 219, {{259, 276}, {280, 297}, {301, 318}, {322, 339}, {363, 380}}},
    {385, 347, {{387, 404}, {408, 425}, {429, 446}, {450, 467}, {491, 508}}},
};
const char* const kWords[5] = {"gossip", "join", "info", "story", "kidnap"};

kiv::Value Button(int word, int slot) { return kiv::Value((std::string(kWords[word]) + std::to_string(slot)).c_str()); }

kiv::Value Run(kiv::Frame& frame, const VariableRef& list, const kiv::Value& k) {
    return Call(ds_list_find_value, kiv::TargetVar(kv_object::overload, list.id).get(), k);
}

}  // namespace

KIV_EVENT(card_actiongossip, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(sinus) = 0;
    Line(3); Script(doom_add, 2);
    Line(4); Self(whoin) = Call(ds_list_create);
             Call(ds_list_add, Self(whoin), 0, 1, 2, 3, 4, 5);
             Call(ds_list_shuffle, Self(whoin));
    Line(5); Self(thing_pressed) = Str("");
    Line(6); Call(ds_list_shuffle, Of(kv_object::overload, gossip_deck));
    Line(7); Self(my_text) = Str("");
             Self(chosen) = Str("");
    Line(8); Self(quest_gossip) = Call(irandom, 5);
    Line(9); if (Eq(G(debug), 1)) Script(log, Call(string, Self(quest_gossip)));
    Line(10); Self(alfa1) = 0;
              Self(alfa2) = 0.2;
              Self(walk_offset) = 0;
    Line(11); for (int i = 0; i < 4; ++i) Self(portrait_lift).set(i, 0);
    Line(12); Self(length) = 0;
              Self(length_speed) = 4;
              Self(my_length) = 0;
    Line(13); for (int k = 0; k <= 6; ++k) Self(action_text).set(k, 0, Of(kv_object::_transl, trnsl_add_gossip)[k]);
}

KIV_EVENT(card_actiongossip, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
    Line(3); for (int i = 0; i < 4; ++i)
                 if (Gt(Self(portrait_lift)[i], 0)) Self(portrait_lift).set(i, Self(portrait_lift)[i] - kiv::Value(0.5));
    Line(4); if (Lt(Self(length), Self(my_length))) {
                 Self(length) += Self(length_speed);
                 Script(audio_play_sound_ext, 41, 1, 0);
             }
    Line(5); Self(alfa1) += 0.1;
             Self(alfa2) += 0.1;
             Self(walk_offset) += 0.2;
}

// The screen's list of shown students goes with it.
KIV_EVENT(card_actiongossip, Destroy_0) {
    Line(1); if (Call(ds_exists, Self(whoin), 2).truth()) Call(ds_list_destroy, Self(whoin));
}

KIV_EVENT(card_actiongossip, Draw_0) {
    bool burned = Eq(G(town_burned), 1), normal = Eq(G(town_burned), 0);
    auto shown = [&](int i) { return Eq(Run(frame, kv_self::student_taken, Call(ds_list_find_value, Self(whoin), i)), 0); };
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); Script(script_weather_draw, 1);
             Script(draw_wavy, 0, 0, Self(sprite_index), G(town_burned), 1, 0.05, Self(sinus));
             Call(draw_sprite, Self(sprite_index), 2, 0, 0);
             if (Call(instance_exists, kv_object::mac_town).truth() && Eq(Of(kv_object::mac_town, weather), 1)) {
                 Call(draw_sprite, 65, Of(kv_object::mac_town, step), 0, 10);
                 Call(draw_sprite, 65, Of(kv_object::mac_town, step), 0, 138);
             }
    Line(2); if (normal) {
                 Call(draw_sprite, 97, 67, Self(walk_offset) - kiv::Value(10), kiv::Value(79) + Call(sin, Self(alfa2)));
                 Call(draw_sprite, 97, 68, 191, 79);
                 Call(draw_sprite, 97, 66, kiv::Value(442) - Self(walk_offset), kiv::Value(79) + Call(sin, Self(alfa1)));
             }
    Line(3); Call(draw_sprite, 33, 1, 0, 206);
             Script(clickable, 6, 239, 23, 256, Str("back"));
             Script(clickable, 6, 263, 23, 280, Str("wait"));
    Line(4); if (normal) {
                 for (int i = 0; i < 4; ++i) {
                     if (!shown(i)) continue;
                     const Slot& s = kSlots[i];
                     kiv::Value k = Call(ds_list_find_value, Self(whoin), i);
                     Call(draw_sprite, 31, 0, s.panel, 209);
                     Call(draw_sprite, 97, Run(frame, kv_self::student_look, k), s.portrait, kiv::Value(79) - Self(portrait_lift)[i]);
                     for (int b = 0; b < 5; ++b) Script(clickable, s.box[b][0], 211, s.box[b][1], 228, Button(b, i));
                 }
                 kiv::Value chosen = Str("");
                 if (Script(check_mousehover, 6, 239, 23, 256).truth()) {
                     chosen = Self(action_text)[0][0];
                 } else if (Script(check_mousehover, 6, 263, 23, 280).truth()) {
                     chosen = Self(action_text)[1][0];
                 } else {
                     bool found = false;
                     for (int i = 0; i < 4 && !found; ++i)
                         for (int b = 0; b < 5 && !found; ++b)
                             // An empty slot (its student taken) has no buttons to point at.
                             if (shown(i) && Script(check_mousehover, kSlots[i].box[b][0], 211, kSlots[i].box[b][1], 228).truth()) {
                                 chosen = Self(action_text)[2 + b][0];
                                 found = true;
                             }
                 }
                 Self(chosen) = chosen;
             }
    Line(5); Script(text_init, 2, 0, 1, 1);
             int w = Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4) ? 4 : 3;
             Script(clickable_text, 336, 4, 504, 26, Str("rooftop"), 0, G(newvalign)[0] + kiv::Value(w), Script(scrScript, 124, G(LOC_dec)));
    Line(6); kiv::Value pressed = Self(thing_pressed);
             if (Eq(pressed, Str("rooftop"))) {
                 Script(thing);
                 // While the rooftop is not built the press says so and the
                 // yard stays, so the player is never left on an empty screen.
                 if (!kv_pending::ObjectPending(kv_object::card_action_rooftop)) {
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::card_action_rooftop);
                 }
             }
    Line(7); if (Eq(Self(thing_pressed), Str("wait"))) {
                 Call(io_clear);
                 G(location) = 2;
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::o_curtain);
                 Script(instance_create, 0, 0, kv_object::o_curtain_big);
                 Script(instance_create, 0, 0, kv_object::card_actiongossip);
             }
    Line(8); if (Eq(Self(thing_pressed), Str("back"))) {
                 Script(thing);
                 Script(draw_card, 0);
                 Call(instance_destroy);
             }
    Line(9); for (int i = 0; i < 4; ++i) {
                 if (!Eq(Self(thing_pressed), Button(0, i))) continue;
                 Self(portrait_lift).set(i, 4);
                 Self(thing_pressed) = Str("");
                 Self(length) = 0;
                 if (Eq(Of(kv_object::overload, additional_quest_type), Str("gossip")) && Eq(Self(quest_gossip), i)) {
                     Of(kv_object::overload, additional_quest_progress) += 1;
                     Self(my_text) = G(gossip_mystery);
                 } else {
                     Self(my_text) = Run(frame, kv_self::gossip_deck, Call(ds_list_find_value, Self(whoin), i));
                 }
                 Self(my_length) = Call(string_length, Self(my_text));
             }
    Line(10); for (int i = 0; i < 4; ++i)
                  if (Eq(Self(thing_pressed), Button(1, i))) Script(gossip_recruit, i);
    Line(11); for (int i = 0; i < 4; ++i)
                  if (Eq(Self(thing_pressed), Button(2, i))) Script(gossip_info, i);
    Line(12); for (int i = 0; i < 4; ++i)
                  if (Eq(Self(thing_pressed), Button(3, i))) Script(gossip_story, i);
    Line(13); for (int i = 0; i < 4; ++i)
                  if (Eq(Self(thing_pressed), Button(4, i))) Script(gossip_force, i);
    Line(14); if (burned) {
                  Self(my_text) = Of(kv_object::_transl, trnsl_add_gossip)[44];
                  Self(my_length) = Call(string_length, Self(my_text));
              }
    Line(15); Self(message_draw) = Call(string_copy, Self(my_text), 0, Self(length));
    Line(16); Script(text_init, 4, 0, 1, 1);
              Script(draw_text_hext, 271, kiv::Value(254) + G(newvalign)[2], Self(message_draw), Self(sep), 460);
              Script(text_init, 2, 0, 1, 0);
              Script(draw_text_zel, 271, kiv::Value(278) - G(newvalign)[4], Call(string_hash_to_newline, Self(chosen)), 0, -1, 0);
}
