// o_cardupgrade: the level-up screen. Three offered perks on the left, the
// stats on the right; the player takes one perk and one stat and confirms,
// or rerolls the offers for 4 doom. Its buttons are drawn by `clickable`
// in the Draw event, which handles the press further down; a confirm or a
// reroll destroys the screen there, and the rest of that Draw still runs.
#include "game/kiv.h"
#include "game/scripts/text/BoldText.h"

namespace {

struct Stat {
    const char* button;
    const VariableRef& label;
    int labelY;
    int boxY;
    int markerY;
};

const Stat kStats[] = {
    {"strength", kv_self::ui_strength, 129, 128, 128},   {"dexterity", kv_self::ui_dexterity, 142, 141, 141},
    {"perception", kv_self::ui_perception, 155, 154, 154}, {"knowledge", kv_self::ui_knowledge, 168, 167, 167},
    {"charisma", kv_self::ui_charisma, 181, 180, 180},   {"luck", kv_self::ui_luck, 194, 193, 193},
    {"stamina", kv_self::ui_stamina, 221, 220, 221},     {"reason", kv_self::ui_reason, 234, 233, 234},
};

const char* const kSlots[] = {"first", "second", "third"};

kiv::Value Label([[maybe_unused]] kiv::Frame& frame, const Stat& s) { return kiv::TargetVar(kv_object::_transl, s.label.id).get(); }

// What a confirm does for the stat whose label was chosen.
void RaiseStat(kiv::Frame& frame, int row) {
    switch (row) {
        case 0: G(strength) += 1; break;
        case 1: G(dexterity) += 1; break;
        case 2: G(perception) += 1; break;
        case 3: G(knowledge) += 1; break;
        case 4: G(charisma) += 1; break;
        case 5: G(luck) += 1; break;
        case 6: Script(event_stamina_loss, kiv::Value(0) - Self(my_value).get()); break;
        case 7: Script(event_reason_loss, kiv::Value(0) - Self(my_value).get()); break;
        default: break;
    }
}

void Confirm(kiv::Frame& frame) {
    for (int i = 0; i < 8; ++i)
        if (Eq(Self(chosen_stat), Label(frame, kStats[i]))) RaiseStat(frame, i);
    G(experience) -= kiv::Value(100) + G(status_ominousletter) * kiv::Value(20) - G(status_ontherun) * kiv::Value(50);
    G(level) += 1;
    if (Call(instance_exists, kv_object::o_newgod).truth()) Of(kv_object::o_newgod, upgraded) = true;
    kiv::Value generic = Of(kv_object::_transl, trnsl_upgrade).get()[33];
    if (!Eq(Self(chosen_name), generic)) {
        Self(a) = Script(instance_create, Of(kv_object::o_newgod, x) + kiv::Value(57), 0, kv_object::o_perk_small);
        kiv::TargetVar(Self(a).get(), kv_self::spell_name.id) = Self(chosen_name).get();
    } else {
        Script(event_reason_loss, -2);
        Script(event_stamina_loss, -2);
    }
    kiv::Value list = Of(kv_object::overload, available_upgrades).getOr(kiv::Value());
    if (list.isUndefined() || !Call(ds_exists, list, 2).truth()) {
        Call(instance_destroy);
        return;
    }
    for (int n = 1; n <= 3; ++n)
        if (Eq(Self(upgrade)[n][2], Self(chosen_name))) Self(yy) = Call(ds_list_find_index, list, Self(upgrade)[n][4]);
    Call(ds_list_delete, list, Self(yy));
    Call(instance_destroy);
}

}  // namespace

KIV_EVENT(o_cardupgrade, Create_0) {
    Line(1); Script(click_init);
    Line(2); Call(instance_destroy, kv_object::o_combat_message);
    Line(3); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    kiv::Value list = Of(kv_object::overload, available_upgrades).getOr(kiv::Value());
    Line(4); if (!list.isUndefined() && Call(ds_exists, list, 2).truth()) Call(ds_list_shuffle, list);
    Line(5); Script(script_upgrade_init, 0, 1);
             Script(script_upgrade_init, 1, 2);
             Script(script_upgrade_init, 2, 3);
    // Opened without the hub (a test's or a tool's screen), there is no mark to reset.
    Line(6); if (Call(instance_exists, kv_object::o_newgod).truth()) Of(kv_object::o_newgod, upgraded) = false;
    Line(7); Self(sinus) = 0;
             Self(yy) = 0;
             Self(img_dark) = 0;
             Self(thing_pressed) = Str("");
             Self(chosen_text) = Str("");
             Self(chosen_name) = Str("??");
             Self(chosen_stat) = Str("??");
    Line(8); if (Eq(G(difficulty), 0)) Self(my_value) = 5;
             if (Eq(G(difficulty), 1)) Self(my_value) = 4;
             if (Eq(G(difficulty), 2)) Self(my_value) = 3;
             if (Eq(G(difficulty), 3)) Self(my_value) = 2;
             if (Eq(G(difficulty), 4)) Self(my_value) = 6;
    Line(9); Call(instance_destroy, kv_object::o_combat_message);
             Call(instance_destroy, kv_object::o_item);
             Call(instance_destroy, kv_object::o_treatment);
             Call(instance_destroy, kv_object::o_spell);
             Call(instance_destroy, kv_object::o_status_card);
}

KIV_EVENT(o_cardupgrade, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
}

KIV_EVENT(o_cardupgrade, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    const int tops[] = {0, 96, 192};
    const int names[] = {83, 179, 275};
    Line(1); kiv::Value ready = Script(scrScript, 12, G(LOC_ui));
    Line(2); Script(draw_wavy, 171, 0, 82, 0, 1, 0.05, Self(sinus));
    Line(3); Script(text_init, 2, 0, 0, 0);
    Line(4); for (int n = 1; n <= 3; ++n) {
                 Call(draw_sprite, 94, 180, 0, tops[n - 1]);
                 Call(draw_sprite, 94, Self(upgrade)[n][1], 0, tops[n - 1]);
                 Script(draw_text_zel, 4, names[n - 1], Call(string, Self(upgrade)[n][2]), 1);
                 if (Eq(Self(img_dark), n)) Call(draw_sprite, 94, 251, 0, tops[n - 1]);
             }
    Line(5); Call(draw_sprite, Self(sprite_index), 0, 0, 0);
    Line(6); for (int n = 1; n <= 3; ++n) Script(draw_text_zel, 4, names[n - 1], Call(string, Self(upgrade)[n][2]), 1);
    Line(7); Script(text_init, 2, 0, 1, 0);
             Call(draw_text, 82, 0, Script(scrScript, 108, G(LOC_hal)));
             Call(draw_text, 81, 0, Script(scrScript, 108, G(LOC_hal)));
    Line(8); Script(text_init, 2, 16777215, 1, 0);
             Script(draw_text_hext, 342, 61,
                    Script(scrScript, 109, G(LOC_hal)) + Str(" ") + Call(string, Self(chosen_name)) + Str(" & ") +
                        Call(string, Self(chosen_stat)) + Str("]"),
                    Self(sep), 328);
    Line(9); Script(clickable, 0, 0, 169, 95, Str("first"));
             Script(clickable, 0, 96, 169, 191, Str("second"));
             Script(clickable, 0, 192, 169, 287, Str("third"));
             Script(clickable, 180, 130, 345, 154, Str("reroll"));
             for (int i = 0; i < 6; ++i)
                 Script(clickable, 495, kStats[i].boxY, 506, kStats[i].boxY + 11, kiv::Value(kStats[i].button));
    Line(10); Script(text_init, 4, 0, 2, 0);
              for (const Stat& s : kStats) Script(draw_text_hext, 493, s.labelY, Label(frame, s), Self(sep), 200);
    Line(11); int marker = -100;
              for (const Stat& s : kStats)
                  if (Eq(Self(chosen_stat), Label(frame, s))) marker = s.markerY;
              Call(draw_sprite, 83, 0, 495, marker);
    Line(12); for (int i = 6; i < 8; ++i)
                  Script(clickable, 495, kStats[i].boxY, 506, kStats[i].boxY + 11, kiv::Value(kStats[i].button));
              Script(clickable, 354, 258, 505, 281, Str("continue"));
    Line(13); Script(text_init, 4, 0, 2, 0);
              kv_text::Bold(frame, [&] {
                  Call(draw_text, 509, 116, Str("+1"));
                  Call(draw_text, 508, 116, Str("+1"));
                  Call(draw_text, 509, 208, Str("+") + Call(string, Self(my_value)));
                  Call(draw_text, 508, 208, Str("+") + Call(string, Self(my_value)));
              });
    Line(14); if (Eq(Self(thing_pressed), Str("reroll"))) {
                  Script(thing);
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::o_cardupgrade);
                  Script(doom_add, 4);
              }
              for (int n = 1; n <= 3; ++n)
                  if (Eq(Self(thing_pressed), kiv::Value(kSlots[n - 1]))) {
                      Self(img_dark) = n;
                      Self(thing_pressed) = Str("");
                      Self(chosen_name) = Self(upgrade)[n][2];
                      Self(chosen_text) = Self(upgrade)[n][3];
                  }
              for (const Stat& s : kStats)
                  if (Eq(Self(thing_pressed), kiv::Value(s.button))) {
                      Self(thing_pressed) = Str("");
                      Self(chosen_stat) = Label(frame, s);
                  }
              if (Eq(Self(thing_pressed), Str("continue")) && !Eq(Self(chosen_name), Str("??")) &&
                  !Eq(Self(chosen_stat), Str("??")))
                  Confirm(frame);
    Line(15); Script(text_init, 2, 0, 1, 0);
              Call(draw_text, 262, kiv::Value(166) + G(newvalign)[1], Call(string_hash_to_newline, Self(chosen_name)));
              if (Eq(G(language), 1)) {
                  Script(text_init, 4, 0, 0, 0);
                  Script(draw_text_hext, 187, 194, Self(chosen_text), Self(sep), 150);
              } else {
                  Script(text_init, 4, 0, 1, 0);
                  Script(draw_text_hext, 262, 194, Self(chosen_text), Self(sep), 150);
              }
    Line(16); Script(text_init, 4, 16777215, 1, 1);
              if (!Eq(Self(chosen_name), Str("??")) && !Eq(Self(chosen_stat), Str("??")))
                  Call(draw_text, 430, kiv::Value(268) + G(newvalign)[2], ready);
              else
                  Script(draw_text_zel, 430, kiv::Value(268) + G(newvalign)[2], Script(scrScript, 110, G(LOC_hal)), 1);
    Line(17); Script(text_init, 2, 0, 0, 0);
              Call(draw_text, 188, 132, Script(scrScript, 111, G(LOC_hal)));
              Script(text_init, 4, 0, 2, 0);
              Call(draw_text, 338, 142, Script(scrScript, 112, G(LOC_hal)));
}
