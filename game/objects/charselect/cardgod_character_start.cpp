// The character screen's button row and the ways a run leaves the screen:
// the three run options and the difficulty step through their values; the
// activity and quick starts happen by themselves in the run set-up's
// skipping modes, the random start on its button (or by itself while a run
// is loading), the continue start with the chosen character. Each start
// hands over to the old god selection.
#include "game/scripts/charselect/CharacterScreen.h"
#include "game/scripts/charselect/CharSelect.h"

namespace kv_charselect {

namespace {

// The centre of the difficulty button's caption: the middle of the button
// (x 167 to 263) where it lies right of the portrait's frame (x 194).
constexpr int kDifficultyCaptionX = 231;

// The character pool of the quick start (`quick`) or the random start,
// filled in this order and shuffled.
kiv::Value CharacterPool(kiv::Frame& frame, const DrawState& state, bool quick) {
    kiv::Value list = Call(ds_list_create);
    Call(ds_list_add, list, 0, 1, 2, 3, 4);
    if (state.unlockChar06) Call(ds_list_add, list, 5);
    if (state.unlockChar07) Call(ds_list_add, list, 6);
    if (state.unlockChar08) Call(ds_list_add, list, 7);
    if (state.unlockChar11) Call(ds_list_add, list, 10);
    if (Recorded(frame, 7, 7, kv_token::kAchiev_7_7)) Call(ds_list_add, list, 9);
    if (state.unlockChar09) Call(ds_list_add, list, 8);
    if (quick && state.unlockChar14) Call(ds_list_add, list, 13);
    if (Recorded(frame, 11, 8, kv_token::kAchiev_11_8) && DeveloperUnlock(frame)) Call(ds_list_add, list, 12);
    Call(ds_list_shuffle, list);
    return list;
}

// The background pool: backgrounds 1 to 11 (`full`) or 1 to 7, each past
// the first under its achievement; shuffled.
kiv::Value BackgroundPool(kiv::Frame& frame, bool full) {
    struct Entry {
        int number, row, column;
        const char* token;
    };
    static const Entry kEntries[] = {
        {2, 7, 2, kv_token::kAchiev_7_2},   {3, 7, 3, kv_token::kAchiev_7_3},   {4, 7, 4, kv_token::kAchiev_7_4},
        {5, 7, 5, kv_token::kAchiev_7_5},   {6, 2, 7, kv_token::kAchiev_2_7},   {7, 7, 8, kv_token::kAchiev_7_8},
        {8, 10, 4, kv_token::kAchiev_10_4}, {9, 10, 5, kv_token::kAchiev_10_5}, {10, 10, 6, kv_token::kAchiev_10_6},
        {11, 10, 7, kv_token::kAchiev_10_7},
    };
    kiv::Value list = Call(ds_list_create);
    Call(ds_list_add, list, 1);
    for (const Entry& e : kEntries)
        if ((full || e.number <= 7) && Recorded(frame, e.row, e.column, e.token)) Call(ds_list_add, list, e.number);
    Call(ds_list_shuffle, list);
    return list;
}

}  // namespace

void RunStarts(kiv::Frame& frame, DrawState& state) {
    Line(300); Script(clickable, 268, 310, 364, 329, Str("random"));
               Script(clickable, 369, 310, 465, 329, Str("continue"));
               Script(clickable, 167, 310, 263, 329, Str("difficulty"));
               Script(clickable, 428, 286, 464, 303, Str("timeline"));
               Script(clickable, 385, 286, 421, 303, Str("charactereq"));
               Script(clickable, 342, 286, 378, 303, Str("itemvary"));
    Line(301); if (Eq(Self(thing_pressed), Str("timeline"))) {
                   Script(thing);
                   kiv::Value timeline = Known(kv_global::timeline, 0);
                   if (Eq(timeline, 0)) G(timeline) = 1;
                   else if (Eq(timeline, 1)) G(timeline) = 99;
                   else G(timeline) = 0;
               }
    Line(302); if (Eq(Self(thing_pressed), Str("charactereq"))) {
                   Script(thing);
                   G(contentperks) = Eq(Known(kv_global::contentperks, false), true) ? false : true;
               }
    Line(303); if (Eq(Self(thing_pressed), Str("itemvary"))) {
                   Script(thing);
                   G(stat_vary) = Eq(Known(kv_global::stat_vary, 0), 0) ? 1 : 0;
               }
    Line(304); Script(text_init, 4, 0, 1, 0);
               Call(draw_text, 416, 314, Script(scrScript, 12, G(LOC_ui)));
               Call(draw_text, 316, 314, state.textUi83);
               // The difficulty caption is centred on the part of its button
               // right of the portrait's frame (whose edge runs down at x 194),
               // clear of the frame's line.
               Call(draw_text, kDifficultyCaptionX, 314, state.text76);
    Line(305); if (Eq(Self(thing_pressed), Str("difficulty"))) {
                   Script(thing);
                   G(body) = 30;
                   G(sanity) = 30;
                   // The button's own cycle runs through all five.
                   for (int d = 0; d <= 4; ++d) {
                       if (!Eq(G(difficulty), d)) continue;
                       G(difficulty) = (d + 1) % 5;
                       break;
                   }
                   for (int d : {1, 2, 0, 3, 4}) {
                       if (!Eq(G(difficulty), d)) continue;
                       WriteDifficultyCard(frame, d, Str("-"));
                       break;
                   }
               }
    Line(306); if (Eq(G(skip_options), true) && Eq(Known(kv_global::skip_option, ""), Str("activity")) && Eq(G(loading), false)) {
    Line(307);     G(random_game) = 1;
                   Self(thing_pressed) = Str("");
                   G(timeline) = Call(choose, 0);
                   Script(options_character, 1);
                   G(stat_vary) = 0;
                   Script(script_newcharacter);
                   Call(audio_stop_sound, 51);
                   Script(audio_play_sound_ext, 30, 1, 0);
                   HandOver(frame, true);
               }
    Line(308); if (Eq(G(skip_options), true) && Eq(Known(kv_global::skip_option, ""), Str("quick")) && Eq(G(loading), false)) {
    Line(309);     G(random_game) = 1;
                   Self(thing_pressed) = Str("");
                   G(stat_vary) = Call(choose, 0, 1);
                   Self(temp_character) = CharacterPool(frame, state, true);
                   Script(options_character, Call(ds_list_find_value, Self(temp_character), 0));
                   Script(script_newcharacter);
                   G(contentperks) = Call(choose, true, true, false);
                   Self(temp_background) = BackgroundPool(frame, true);
                   Script(options_background, Call(ds_list_find_value, Self(temp_background), 0));
                   Call(audio_stop_sound, 51);
                   HandOver(frame, false);
               }
    Line(310); if (Eq(G(loading), true)) Self(thing_pressed) = Str("random");
    Line(311); if (Eq(Self(thing_pressed), Str("random"))) {
    Line(312);     G(random_game) = 1;
                   Self(thing_pressed) = Str("");
                   G(timeline) = Call(choose, 99, 0, 0, 0, 1, 1);
                   Self(temp_character) = CharacterPool(frame, state, false);
                   Self(temp_background) = BackgroundPool(frame, false);
                   Script(options_background, Call(ds_list_find_value, Self(temp_background), 0));
                   Self(progress_character) = Call(ds_list_find_value, Self(temp_character), 0);
                   Script(script_newcharacter);
                   G(stat_vary) = Call(choose, 0, 1);
                   if (Eq(G(loading), true)) Script(options_character, 14);
                   Script(script_newcharacter);
                   Call(audio_stop_sound, 51);
                   if (Eq(G(loading), false)) Script(audio_play_sound_ext, 30, 1, 0);
                   HandOver(frame, true);
               }
    Line(313); if (Eq(Self(thing_pressed), Str("continue"))) {
    Line(314);     if (Eq(G(backstory), 16)) {
                       Self(temp_background) = BackgroundPool(frame, true);
                       Script(options_background, Call(ds_list_find_value, Self(temp_background), 0));
                   }
    Line(315);     G(random_game) = 0;
                   Self(thing_pressed) = Str("");
                   if (Eq(G(isCharacter_custom), 99)) Script(script_newcharacter);
                   Call(audio_stop_sound, 51);
                   Script(audio_play_sound_ext, 30, 1, 0);
                   HandOver(frame, true);
               }
}

}  // namespace kv_charselect
