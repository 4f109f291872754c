// o_loading: the run set-up screen between the title menu and a run. Its
// creation sets the pages up (music, curtains, the wheels of the seed word,
// the pack lists); the step keeps the click latch and the newspaper's wave
// and leaves the room once a page starts the run; the draw event runs the
// page on show. Alarm 0 blinks, alarm 1 opens the suitcase and starts the
// run, alarm 2 stills the page; a press anywhere counts for the gamepad.
#include "game/objects/runsetup/o_loading.h"

namespace kv_setup {

void CornerCurtains(kiv::Frame& frame) {
    const int corners[4][2] = {{0, 0}, {512, 0}, {0, 288}, {512, 288}};
    for (const auto& c : corners) {
        Self(a) = Script(instance_create, c[0], c[1], kv_object::o_curtain_big);
        Of(Self(a), depth) = -99999;
    }
}

void StartRun(kiv::Frame& frame) {
    Call(random_set_seed, Self(final));
    G(game_start) = 1;
}

}  // namespace kv_setup

namespace {

// A display text of the text object, "" while its table is not filled (the
// mystery names are arrays: their first entry is the name).
kiv::Value Shown(kiv::Frame& frame, int32_t variable) {
    kiv::Value v = kiv::TargetVar(kv_object::_transl, variable).getOr(Str(""));
    if (Call(is_array, v).truth()) return v[0];
    return v;
}

// Texts joined by the line break of the game's texts.
kiv::Value JoinedLines(kiv::Frame& frame, std::initializer_list<int32_t> variables) {
    kiv::Value out = Str("");
    bool first = true;
    for (int32_t id : variables) {
        if (!first) out += Str("#");
        out += Shown(frame, id);
        first = false;
    }
    return out;
}

}  // namespace

KIV_EVENT(o_loading, Create_0) {
    using namespace kv_setup;
    Line(1); Script(audio_play_sound_ext, 38, 1, 0);
    Line(2); Call(audio_sound_gain, 51, 0.5, 0);
    Line(3); Call(audio_sound_pitch, 51, 0.9);
    Line(4); Self(sinus) = 0;
    Line(5); Self(shown_time) = Str("");
    Line(6); G(temp_death) = 0;
    Line(7); G(temp_difficulty) = 1;
    Line(8); G(diff_newspaper) = false;
    Line(9); G(timeline) = 0;
    Line(10); Call(audio_sound_gain, 51, 0, 0);
    Line(11); Self(check) = false;
    Line(12); Self(fade_img) = 0;
    Line(13); Self(newspaper_x) = 40;
    Line(14); Self(newspaper_entered) = 0;
    Line(15); Self(newspaper_black) = 0;
    Line(16); Self(xshake) = 0;
    Line(17); Script(palette_basic);
    Line(18); Self(depth) = -2;
    Line(19); Script(click_init);
    Line(20); Self(pallete_max) = 73;
    Line(21); Self(xx) = 0;
    Line(22); Self(yy) = 0;
    Line(23); Self(state) = kDisplay;
    Line(24); if (Eq(G(askagain_ini), 1)) {
    Line(25);     if (Eq(G(vekdemo), 1)) {
    Line(26);         G(seedcode) = 0;
    Line(27);         Self(state) = kDisplay;
                  } else {
    Line(28);         Call(audio_sound_gain, 51, 0, 0);
    Line(29);         Call(audio_sound_pitch, 51, 1);
    Line(30);         Call(audio_play_sound, 57, 1, true);
    Line(31);         Call(audio_sound_gain, 57, G(volume_ini), 0);
    Line(32);         Call(audio_sound_pitch, 57, 0.6);
    Line(33);         Self(state) = kNewspaper;
                  }
    Line(34);     Script(audio_play_sound_ext, 39, 1, 0);
    Line(35);     CornerCurtains(frame);
              }
    Line(36); Self(walizka) = 0;
    Line(37); Self(scale) = 0;
    Line(38); {
                  kiv::Value y = Self(y);
                  const kiv::Value blocks[4][2] = {{0, y - 20}, {512, y + 268}, {0, y + 268}, {512, y - 20}};
                  for (const auto& b : blocks) {
                      Self(a) = Script(instance_create, b[0], b[1], kv_object::o_curtain_big);
                      Of(Self(a), depth) = -99999;
                  }
              }
    Line(39); G(achiev).set(0, false);
    Line(40); Self(thing_pressed) = Str("");
    Line(41); Self(dech) = 0;
    Line(42); Self(alarm).set(0, 30);
    Line(43); Self(num1) = Call(irandom, 25) + 1;
    Line(44); Self(num2) = Call(irandom, 25) + 1;
    Line(45); Self(num3) = Call(irandom, 25) + 1;
    Line(46); Self(num4) = Call(irandom, 25) + 1;
    Line(47); Self(num5) = Call(irandom, 25) + 1;
    Line(48); Self(a1) = 2;
    Line(49); Self(a2) = 2;
    Line(50); Self(a3) = 2;
    Line(51); Self(a4) = 2;
    Line(52); Self(a5) = 2;
    Line(53); Self(pack_a) = JoinedLines(frame, {kv_self::evt131.id, kv_self::evt132.id, kv_self::evt133.id, kv_self::evt134.id,
                                          kv_self::evt135.id, kv_self::e64_setup.id, kv_self::e65_setup.id,
                                          kv_self::e66_setup.id});
    Line(54); Self(pack_b) = JoinedLines(frame, {kv_self::evt136.id, kv_self::evt137.id, kv_self::evt138.id, kv_self::evt139.id,
                                          kv_self::evt140.id, kv_self::e67_setup.id, kv_self::e68_setup.id,
                                          kv_self::e69_setup.id});
    Line(55); Self(pack_c) = JoinedLines(frame, {kv_self::evt141.id, kv_self::evt142.id, kv_self::evt143.id, kv_self::evt144.id,
                                          kv_self::evt145.id});
    Line(56); Self(pack_d) = JoinedLines(frame, {kv_self::trn_mystery08_name.id, kv_self::trn_mystery11_name.id,
                                          kv_self::trn_mystery16_name.id}) +
                             Str("##+") + Script(scrScript, 4, G(LOC_san));
    Line(57); Self(pack_full) = Script(scrScript, 1, G(LOC_ni)) + Str("#") + Script(scrScript, 32, G(LOC_ni)) + Str("##+") +
                                Script(scrScript, 12, G(LOC_yon));
    Line(58); if (Eq(G(vekdemo), 2)) {
    Line(59);     G(seedcode) = 0;
    Line(60);     Self(state) = kLeaving;
              }
    Line(61); if (Eq(G(target_platform), 1) && Of(kv_object::obj_Xbox_Controller, xbox_login).getOr(false).truth()) {
    Line(62);     for (int i = 0; Lt(i, Call(xboxlive_get_user_count)); ++i) Self(user_id).set(i, Call(xboxlive_get_user, i));
    Line(63);     Call(xboxlive_set_rich_presence, Self(user_id)[0], true, Str("playthrough"));
              }
}

KIV_EVENT(o_loading, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
    Line(3); if (Eq(Self(state), kv_setup::kLeaving)) {
    Line(4);     Call(audio_sound_gain, 51, G(volume_ini), 0);
    Line(5);     Call(room_goto_next);
             }
}

KIV_EVENT(o_loading, Draw_0) {
    using namespace kv_setup;
    Line(1); Script(palette_basic);
    Line(2); if (Call(keyboard_check_pressed, 81).truth()) {
    Line(3);     Call(audio_stop_all);
    Line(4);     Script(audio_play_sound_ext, 40, 1, 0);
    Line(5);     Call(room_goto, 0);
             }
    SharedTexts texts;
    Line(6); texts.next = Script(scrScript, 12, G(LOC_ui));
    Line(7); texts.packs = Script(scrScript, 6, G(LOC_ui));
    Line(8); texts.packsEnd = Script(scrScript, 80, G(LOC_ui));
    Line(9); texts.displayTitle = Script(scrScript, 79, G(LOC_ui));
    Line(10); texts.rememberOff = Script(scrScript, 81, G(LOC_ui));
    Line(11); texts.rememberOn = Script(scrScript, 82, G(LOC_ui));
    Line(12); texts.randomCaption = Script(scrScript, 83, G(LOC_ui));
    Line(13); if (Eq(Self(state), kDisplay)) DisplayPage(frame, texts);
    Line(14); if (Eq(Self(state), kNewspaper)) NewspaperPage(frame, texts);
    Line(15); if (Eq(Self(state), kPacks)) PackPage(frame, texts);
    Line(16); if (Eq(Self(state), kSuitcase)) SuitcasePage(frame, texts);
}

// The blink of the pack page's picture, for the screen's whole life.
KIV_EVENT(o_loading, Alarm_0) {
    Line(1); if (Eq(Self(dech), 0)) Self(dech) = 1;
             else Self(dech) = 0;
    Line(2); Self(alarm).set(0, 30);
}

// The suitcase stands open for 60 steps; then the run starts.
KIV_EVENT(o_loading, Alarm_1) {
    Line(1); if (Eq(Self(walizka), 1)) {
    Line(2);     Self(walizka) = 2;
    Line(3);     Self(alarm).set(1, 60);
             } else {
    Line(4);     Self(state) = kv_setup::kLeaving;
    Line(5);     kv_setup::StartRun(frame);
             }
}

KIV_EVENT(o_loading, Alarm_2) {
    Line(1); Self(xx) = 0;
    Line(2); Self(yy) = 0;
}

KIV_EVENT(o_loading, Mouse_53) {
    Line(1); Script(gamepad_click);
}
