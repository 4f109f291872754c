// The extras tab's main page: six page buttons, the progress reset behind a
// confirmation button, the hover help and the way back to the title menu.
#include "game/scripts/titlemenu/ExtrasPages.h"

#include "game/scripts/save/RunKeys.h"

namespace kv_extras {
namespace {

struct PageButton {
    Lit name;
    int y1;
};
// The six page buttons, 336 to 483 wide, in the order they are spawned.
constexpr PageButton kPageButtons[6] = {
    {kCredits, 53}, {kCheevo, 70}, {kEvents, 87}, {kEnemy, 104}, {kEndings, 121}, {kMysteries, 138},
};

bool Hover(kiv::Frame& frame, int x1, int y1, int x2, int y2) {
    return Eq(Script(check_mousehover, x1, y1, x2, y2), true);
}
bool HoverRow(kiv::Frame& frame, int y1) { return Hover(frame, 336, y1, 483, y1 + 14); }
bool Armed(kiv::Frame& frame) { return kiv::Value(Self(purge)).truth(); }

}  // namespace

void MainPage(kiv::Frame& frame) {
    kiv::Value ui = G(LOC_ui), dec = G(LOC_dec);
    Line(2); kiv::Value credits = Script(scrScript, 47, ui), cheevo = Script(scrScript, 48, ui),
                        events = Script(scrScript, 49, ui), enemy = Script(scrScript, 50, ui),
                        endings = Script(scrScript, 53, ui), mysteries = Script(scrScript, 121, dec),
                        reset = Script(scrScript, 54, ui), resetHelp = Script(scrScript, 55, ui),
                        cheevoHelp = Script(scrScript, 57, ui), eventsHelp = Script(scrScript, 58, ui),
                        enemyHelp = Script(scrScript, 59, ui), endingsHelp = Script(scrScript, 122, dec),
                        mysteriesHelp = Script(scrScript, 123, dec), backLabel = Script(scrScript, 62, ui);
    Line(3); Call(draw_sprite, Self(sprite_index), 9, 0, 0);
    Line(4); if (!Armed(frame)) Call(draw_sprite, Self(sprite_index), 21, 0, 0);
    Line(5); if (Eq(G(target_platform), 1)) Call(draw_sprite, Self(sprite_index), 15, 0, 0);
    // The languages with their own script set the captions in the small
    // font, two pixels lower.
    Line(6); int lower = 0;
             kiv::Value language = G(language);
             if (Eq(language, 1) || Eq(language, 2) || Eq(language, 3) || Eq(language, 4)) {
                 Script(text_init, 2, 0, 1, 1);
                 lower = 2;
             } else {
                 Script(text_init, 4, 0, 1, 1);
             }
    // Each caption a pixel above the language's alignment: a pixel lower its
    // last row ran past its button's foot, onto the hover's frame along it.
    Line(7); const kiv::Value* captions[6] = {&credits, &cheevo, &events, &enemy, &endings, &mysteries};
             for (int i = 0; i < 6; ++i)
                 Script(clickable_text, 336, kPageButtons[i].y1, 483, kPageButtons[i].y1 + 14, L(kPageButtons[i].name),
                        0, G(newvalign)[2] + kiv::Value(lower - 1), *captions[i]);
    Line(8); Call(draw_set_colour, 16777215);
    Line(9); Script(clickable_text, 336, 189, 483, 203, L(kReset), 0, G(newvalign)[2] + kiv::Value(1), reset);
    Line(10); Call(draw_set_colour, 0);
    Line(11); if (Armed(frame)) Script(clickable, 511, 128, 546, 163, L(kPurge));
    Line(12); if (kiv::Pressed(frame, L(kCredits))) {
    Line(13);     Script(thing);
                  Self(subtab) = L(kCredits);
              }
    Line(14); if (kiv::Pressed(frame, L(kMysteries))) {
    Line(15);     Script(thing);
                  Self(subtab) = L(kMystery);
              }
    Line(16); if (kiv::Pressed(frame, L(kReset))) {
    Line(17);     Script(thing);
                  Self(purge) = true;
              }
    // The reset runs and stays armed; the console's save ends it through the
    // object made right after. One such object waits at a time: a reset
    // pressed again after one that could not be written (which does not
    // restart) leaves no second.
    Line(18); if (kiv::Pressed(frame, L(kPurge))) {
    Line(19);     Script(thing);
    Line(20);     Script(scr_resetprogress);
    Line(21);     if (!Call(instance_exists, kv_object::obj_Xbox_Clearcheevo).truth())
                      Script(instance_create, 0, 0, kv_object::obj_Xbox_Clearcheevo);
              }
    // The confirmation's hover is asked only while it is armed: unarmed,
    // its place holds no button.
    Line(22); if (Armed(frame) && Hover(frame, 511, 128, 546, 163)) Self(shown) = L(kBang) + reset + L(kBang);
              else if (Hover(frame, 336, 189, 483, 203)) Self(shown) = resetHelp;
              else if (HoverRow(frame, 70)) Self(shown) = cheevoHelp;
              else if (HoverRow(frame, 87)) Self(shown) = eventsHelp;
              else if (HoverRow(frame, 104)) Self(shown) = enemyHelp;
              else if (HoverRow(frame, 121)) Self(shown) = endingsHelp;
              else if (HoverRow(frame, 138)) Self(shown) = mysteriesHelp;
              else Self(shown) = L(kEmpty);
    Line(23); Script(text_init, 2, 0, 1, 0);
    Line(24); Script(draw_text_hext, 401, 206, Self(shown), Self(sep), 164);
    Line(25); Script(text_init, 4, 0, 1, 1);
    Line(26); Script(draw_text_zel, 426, kiv::Value(280) + G(newvalign)[0] + kiv::Value(2), backLabel, 0);
    Line(27); Script(clickable, 461, 270, 482, 292, L(kBack), 0, 0);
    // While saves are not written a reset is not made (nor the restart,
    // which would lose what is not saved): the title menu's notice says
    // why, below the page, which covers its own place.
              if (Eq(G(target_platform), 0) && Ge(G(continue_refused), run_keys::kRefusedSaveUnreadable)) {
                  Script(text_init, 4, 16777215, 0, 0);
                  Script(draw_text_zel, 320, 302, run_keys::RefusedNotice(frame), 0);
              }
    // The pages that start afresh: the reset is disarmed and the gallery
    // opens on its first page.
    Line(28); for (Lit page : {kEndings, kCheevo, kEnemy, kEvents}) {
                  if (!kiv::Pressed(frame, L(page))) continue;
    Line(29);     Script(thing);
    Line(30);     Self(purge) = false;
    Line(31);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(32);     Self(endtab) = 1;
    Line(33);     Self(subtab) = L(page);
              }
    Line(34); if (kiv::Pressed(frame, L(kBack))) {
    Line(35);     Script(thing);
    Line(36);     Self(purge) = false;
    Line(37);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(38);     Self(endtab) = 1;
    Line(39);     Self(tab) = 0;
              }
}

}  // namespace kv_extras
