// q010_map: the festival village at night, one fresh instance per visit.
// The Create decides from the stage whether the visit opens with intro
// pages and rolls the friend the festival offers; the Step runs the typing
// and the waves; the Draw shows one view each frame: the intro pages, the
// festival screen, or the night's stages (each stage tested on its own, so
// an action that moves the night on draws the next stage in that frame).
#include "game/scripts/allies/Allies.h"
#include "game/scripts/mystery10/Festival.h"

namespace {

// The friends the festival can offer, by name; any other name (the dog
// among them) offers nobody.
struct Friend {
    const VariableRef& texts;
    int32_t follower;
};
const Friend kFriends[] = {
    {kv_self::ally01, kv_object::fol_001_junko},         {kv_self::ally02, kv_object::fol_002_kazumi},
    {kv_self::ally03, kv_object::fol_003_iwa},           {kv_self::ally04, kv_object::fol_004_asato},
    {kv_self::ally06, kv_object::fol_006_yoichi},        {kv_self::ally07, kv_object::fol_007_hermit},
    {kv_self::ally08, kv_object::fol_008_parkranger},    {kv_self::ally10, kv_object::fol_010_ghosthunter},
    {kv_self::ally11, kv_object::fol_011_hauntedartist}, {kv_self::ally22, kv_object::fol_022_ryuichi},
    {kv_self::ally28, kv_object::fol_028_hiroyuki},      {kv_self::ally29, kv_object::fol_029_reiko},
};

// The intro texts of the stages that open with pages: heading, two
// paragraphs, the text option "A" adds, option "A"'s caption.
struct IntroPage {
    int stage, first;
};
const IntroPage kIntroPages[] = {{1, 0}, {4, 6}, {7, 11}, {10, 16}};

// The probe of the ally queue's candidate: an instance of its follower
// card read for its name and picture, then gone.
void RollFriend(kiv::Frame& frame) {
    kiv::Value rolled = Call(ds_list_find_value, Of(kv_object::overload, random_allies), G(ally_queue));
    for (const Friend& f : kFriends) {
        if (!Eq(rolled, kv_allies::AllyText(f.texts, 0))) continue;
        Self(zz) = Script(instance_create, 0, 0, f.follower);
        Self(follower_name) = Of(Self(zz).get(), name);
        Self(follower_image) = Of(Self(zz).get(), item_image);
        return;
    }
    Self(zz) = Script(instance_create, 0, 0, kv_object::fol_005_dog);
    Self(follower_name) = Str("nikt");
}

}  // namespace

KIV_EVENT(q010_map, Create_0) {
    Line(1); kiv::Value captionB = Script(scrScript, 12, G(LOC_ui));
    Line(2); Script(click_init);
             Self(characters) = 0;
    Line(3); Script(instance_create, 0, 0, kv_object::o_curtain_big);
             Script(instance_create, 0, 0, kv_object::o_curtain);
    Line(4); Self(clicked) = 0;
             G(mystery_location) = Str("mystery 10");
             Call(mouse_clear, 1);
             Self(festival) = 0;
             Self(friends) = 0;
    // The queue moves on at the stages that offer the festival's friends.
    Line(5); kiv::Value t = G(mystery_timer);
             if (Gt(t, 1) && Ne(t, 4) && Ne(t, 7) && Lt(t, 9)) G(ally_queue) += 1;
    Line(6); if (Eq(G(ally_queue), G(ally_quene_max))) {
                 Call(ds_list_shuffle, Of(kv_object::overload, random_allies));
                 G(ally_queue) = 0;
             }
    Line(7); RollFriend(frame);
    Line(8); Self(follower_test) = Call(choose, Str("money"), Str("time"), Str("stamina"), Str("reason"));
    Line(9); if (Call(instance_exists, Self(zz)).truth()) Call(instance_destroy, Self(zz));
    Line(10); Self(sinus) = 0;
              Script(new_card);
              Self(thing_pressed) = Str("");
              Self(shown) = Str("");
    Line(11); Self(intro) = 0;
              for (const IntroPage& p : kIntroPages) {
                  if (!Eq(G(mystery_timer), p.stage)) continue;
                  Self(intro) = 1;
                  Call(audio_play_sound, 19, 1, 1);
                  Call(audio_sound_gain, 19, kiv::Value(0.7) * G(volume_ini), 0);
                  Call(audio_sound_pitch, 19, 0.8);
                  Call(audio_sound_gain, G(music_mystery), 0, 0);
    Line(12);     Self(intro_a) = kv_festival::Intro(frame, p.first);
                  Self(intro_b) = kv_festival::Intro(frame, p.first + 1);
                  Self(intro_c) = kv_festival::Intro(frame, p.first + 2);
                  Self(intro_d) = kv_festival::Intro(frame, p.first + 3);
                  Self(optiona) = kv_festival::Intro(frame, p.first + 4);
    Line(13);     Self(optionb) = captionB;
              }
              if (Eq(G(mystery_timer), 9)) Call(audio_sound_gain, G(music_mystery), kiv::Value(0.2) * G(volume_ini), 0);
}

KIV_EVENT(q010_map, Step_0) {
    Line(1); Self(sinus) += 0.01;
    Line(2); Self(characters) += 20;
    Line(3); Self(sinus) += 0.05;
}

KIV_EVENT(q010_map, Draw_0) {
    using namespace kv_festival;
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    // The frame's texts, read before anything is drawn whatever the view.
    Line(1); FrameTexts texts;
             ReadFrameTexts(frame, texts);
    Line(2); if (Eq(Self(intro), 1)) {
                 IntroPages(frame);
                 return;
             }
    Line(3); if (Ne(Self(festival), 0)) {
                 FestivalScreen(frame, texts);
                 return;
             }
    Line(4); for (int n = 1; n <= 8; ++n)
                 if (Eq(G(mystery_timer), n)) NightStage(frame, n, texts);
    Line(5); if (Eq(G(mystery_timer), 9)) StageNine(frame, texts);
    Line(6); if (Gt(G(mystery_timer), 9)) LastStage(frame, texts);
}
