// cardgod_zavadev: the card of old god 6, and the parent of every other old
// god card, holding the events they share: alarm 0 puts the card in place,
// the step moves the portrait's wave and the click timer, and the draw event
// draws the card and, on "continue", starts the run: the summoning's sounds
// give way to the run's music, the selection overlays go, the in-run menu's
// OLD GOD tab is filled and the card is destroyed.
#include "game/kiv.h"
#include "game/scripts/godselect/OldGods.h"

namespace {

using kv_oldgods::kWhite;

enum Grid { kHome, kIchi, kTransl };

// The OLD GOD tab by god number, in the order the tests are made: grid and
// rows of the name, ability name and ability text (for kTransl, god 7's
// texts of the text object), the icon frame of sprite 0 and the portrait
// frame of sprite 101.
struct Tab {
    int god;
    Grid grid;
    int nameRow, skillRow, textRow;
    int image, godImage;
};
const Tab kTabs[] = {
    {1, kIchi, 73, 74, 75, 155, 8},     {10, kIchi, 81, 82, 83, 170, 5},    {2, kHome, 140, 148, 149, 33, 1},
    {3, kHome, 133, 150, 151, 35, 2},   {4, kHome, 126, 154, 155, 34, 3},   {5, kHome, 119, 152, 153, 160, 7},
    {6, kHome, 156, 157, 158, 32, 0},   {7, kTransl, 0, 0, 0, 48, 4},       {9, kHome, 147, 159, 160, 169, 9},
};

// Runs with an in-run menu as self.
void FillTab(kiv::Frame& frame) {
    for (const Tab& t : kTabs) {
        if (!Eq(G(chosen_god), t.god)) continue;
        kiv::Value name, skill, text;
        if (t.grid == kTransl) {
            name = KV_TRANSL(oldgod_extra, 7);
            skill = KV_TRANSL(oldgod_screentitle, 7);
            text = KV_TRANSL(oldgod_screenrule, 7);
        } else {
            kiv::Value grid = t.grid == kIchi ? G(LOC_ichi).get() : G(LOC_home).get();
            name = Script(scrScript, t.nameRow, grid);
            skill = Script(scrScript, t.skillRow, grid);
            text = Script(scrScript, t.textRow, grid);
        }
        Self(nazwa) = name;
        Self(skill_nazwa) = skill;
        Self(skill_text) = text;
        Self(image) = t.image;
        Self(god_image) = t.godImage;
    }
}

}  // namespace

KIV_EVENT(cardgod_zavadev, Create_0) {
    kv_oldgods::CardCreate(frame, 6);
}

KIV_EVENT(cardgod_zavadev, Alarm_0) {
    Line(1); Self(x) = 0;
             Self(y) = 0;
}

KIV_EVENT(cardgod_zavadev, Step_0) {
    Line(1); Self(sinus) += 0.1;
    Line(2); Script(click_load);
}

KIV_EVENT(cardgod_zavadev, Draw_0) {
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); kiv::Value language = G(language);
             bool noSubtitle = Eq(language, 1) || Eq(language, 2) || Eq(language, 3);
             double titleY = noSubtitle ? 13 : 5;
    Line(3); Call(draw_sprite_ext, 75, 0, 0, 0, 683, 336, 0, 0, 1);
    Line(4); Call(draw_sprite, 102, 0, 0, 0);
    Line(5); Script(draw_wavy, 0, 0, Self(sprite_index), Self(god_image), 1, 0.05, Self(sinus));
    Line(6); if (!noSubtitle) {
                 Script(text_init, 2, 0, 0, 0);
                 Script(draw_text_zel, 8, 20, Self(jap_name), 0);
             }
    Line(7); Script(text_init, 7, 0, 0, 0);
             Call(draw_set_font, 5);
             Call(draw_text, 8, titleY, Call(string_hash_to_newline, Self(name)));
             Call(draw_text, 9, titleY, Call(string_hash_to_newline, Self(name)));
    Line(8); Script(text_init, 2, kWhite, 0, 0);
             Script(draw_text_hext, 8, 40, Self(text), Self(sep), 320);
    Line(9); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_zel, 337, 310, caption, 0, -2);
    Line(10); Script(text_init, 2, kWhite, 0, 2);
              Call(draw_text, 10, 290, Self(mod1) + Str("\r\n") + Self(mod2) + Str("\r\n") + Self(mod3) + Str("\r\n") + Self(mod4));
    Line(11); Script(clickable, 237, 304, 437, 325, Str("continue"), 0, 0);
    Line(12); if (Eq(Self(thing_pressed), Str("continue"))) {
    Line(13);     if (Eq(G(target_platform), 1) && Call(instance_exists, kv_object::obj_Xbox_Controller).truth() &&
                      Eq(Of(kv_object::obj_Xbox_Controller, xbox_login), true)) {
                      for (int i = 0; Lt(kiv::Value(i), Call(xboxlive_get_user_count)); ++i)
                          Self(user_id).set(i, Call(xboxlive_get_user, i));
                      Call(xboxlive_set_rich_presence, Self(user_id)[0], true, Str("city"));
                  }
    Line(14);     With(kv_object::mac_town) Self(xxx) = 0;
    Line(15);     Call(audio_stop_sound, 6);
                  Call(audio_stop_sound, 97);
    Line(16);     Script(audio_play_sound_ext, 39, 1, 0);
    Line(17);     Call(audio_play_sound, 56, 1, true);
                  Call(audio_sound_pitch, 56, 1);
                  Call(audio_sound_gain, 56, 0.9 * G(volume_ini).real(), 0);
    Line(18);     Call(audio_play_sound, G(music_mystery), 1, true);
                  Call(audio_sound_gain, G(music_mystery), 0 * G(volume_ini).real(), 0);
                  Call(audio_sound_pitch, G(music_mystery), 1);
                  Call(audio_play_sound, G(music_combat), 1, true);
                  Call(audio_sound_gain, G(music_combat), 0, 0);
                  Call(audio_sound_pitch, G(music_combat), 1);
    Line(19);     Call(instance_destroy, kv_object::o_spiral_black);
                  Call(instance_destroy, kv_object::perm_curtain);
    Line(20);     With(kv_object::o_newgod) FillTab(frame);
    Line(21);     Call(instance_destroy);
    Line(22);     With(kv_object::mac_town) Self(logo_index) = 0;
              }
}
