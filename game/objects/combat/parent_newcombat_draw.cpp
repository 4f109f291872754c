// parent_newcombat's Draw: the whole combat screen, drawn in a fixed order
// from the values worked out once at the start of the pass. Nothing while
// the fight is not set up; the intro while it plays; then, while an enemy
// stands, the frame, the enemy panel, the turn controls and the tabs, the
// eye display and the saved sequences, the action wheel with its faces and
// buttons, the queued actions, the retarget button, the hover help, the
// queued-action counter, the banner and the time bar; once the enemies are
// down, the fight-end panels whose "win" leaves the fight.
#include "game/scripts/combat/Fight.h"
#include "game/scripts/text/BoldText.h"
#include "game/scripts/text/FittedText.h"
#include "game/scripts/ui/ShadeBeside.h"

namespace {

// The values the pass works out once before it draws anything.
struct Pass {
    kiv::Value tutorial_now;
    bool second_alive = false, ghastly_on = false, no_card_open = true, has_weapon = false;
    bool enemy_massive = false, has_crowbar = false, has_fireaxe = false, enemy_touchable = true;
    kiv::Value normal_enemy, penalty_amount, tab_note, mult_sign;
};

Pass Begin(kiv::Frame& frame) {
    Pass p;
    p.tutorial_now = Self(combat_tutorial);
    p.second_alive = Eq(Self(second_enemy), true) && Gt(Self(s_enemy_health), 0);
    p.ghastly_on = Eq(G(status_ghastlypresence), 1);
    p.no_card_open = !Call(instance_exists, kv_object::o_cardupgrade).truth() &&
                     !Call(instance_exists, kv_object::o_item).truth() &&
                     !Call(instance_exists, kv_object::o_status_card).truth();
    p.has_weapon = Ne(G(item_eq_name), Str("No Weapon"));
    kiv::Value special = Self(combat_specialmoves)[1];
    p.enemy_massive = Eq(special, 2) || (Eq(special, 3) && Ne(Self(my_number), 75)) || Eq(special, 4);
    p.has_crowbar = Eq(G(item_eq_name), ItemName(trnsl_crowbar)) || Eq(G(item_eq_name), ItemName(trnsl_monkeywrench));
    p.has_fireaxe = Eq(G(item_eq_name), ItemName(trnsl_fireaxe));
    p.enemy_touchable = !(Eq(Self(enemy_type), Str("ghost")) && Ne(G(item_acc_name), ItemName(trnsl_bronzecrucifix)));
    p.normal_enemy = Self(enemy_normal);
    p.penalty_amount = Call(string, Self(enemy_penalty)[0][0] * Self(enemy_damage_multi).get());
    p.tab_note = Script(scrScript, 10, G(LOC_cbt));
    return p;
}

void Sheet(kiv::Frame& frame, int sub) { Call(draw_sprite, Self(sprite_index), sub, 0, 0); }

// The subtitle and the name line cut to their bands, in the font in use: an
// enemy mod's may be any length, and ran past the band, off the screen's
// left edge and over the enemy's picture. The subtitle's band spans x 96 to
// 256 about its centre 176, the name's plate x 28 to 178 from x 32.
kiv::Value Subtitle(kiv::Frame& frame) { return kv_text::Fitted(frame, Self(subtitle), 256 - 96 - 4, Str("")); }
kiv::Value NameLine(kiv::Frame& frame, const kiv::Value& name) {
    return kv_text::Fitted(frame, name, 178 - 32 - 2, Str(""));
}

// The background, the enemy, the frame with its subtitle and the second
// enemy's frame and marker, the category strip and the wheel face.
void FrameBlock(kiv::Frame& frame) {
    Script(draw_wavy, 0, 0, 104, Self(my_background), 1, 0.05, Self(sinus));
    if (Eq(Self(turn_active), true)) Sheet(frame, 7);
    Script(combat_drawenemy);
    bool french = Eq(G(language), 5), german = Eq(G(language), 6);
    if (Eq(Self(subtitle), Str(""))) {
        Sheet(frame, 0);
        if (french) Sheet(frame, 19);
        if (german) Sheet(frame, 21);
    } else {
        Sheet(frame, 12);
        if (french) Sheet(frame, 19);
        if (german) Sheet(frame, 21);
        bool latin = Eq(G(language), 0) || french || german;
        Script(text_init, latin ? 4 : 2, 16777215, 1, 0);
        Script(draw_text_zel, 176, 21 + G(newvalign)[4], Subtitle(frame), 0);
    }
    if (Eq(Self(second_enemy), true)) {
        Sheet(frame, 16);
        if (french) Sheet(frame, 20);
        if (german) Sheet(frame, 22);
        Script(text_init, 4, 16777215, 1, 0);
        Script(draw_text_zel, 176, 21, Subtitle(frame), 0);
        if (Eq(Self(second_target), 0)) Sheet(frame, 17);
        if (Eq(Self(second_target), 1)) Sheet(frame, 18);
        if (Lt(Self(enemy_health), 1)) Self(second_target) = 1;
        if (Lt(Self(s_enemy_health), 1)) Self(second_target) = 0;
    }
    Call(draw_sprite, 241, Self(style), 310, 204);
    Call(draw_sprite, 292, Self(style), Self(bxa) - 2, Self(bya) - 3);
    bool blink = Eq(Self(extra_show), 1);
    if (Eq(Self(combat_tutorial), 1) && blink && Eq(Self(style), 0))
        Call(draw_sprite, 292, 4, Self(bxa) - 2, Self(bya) - 3);
    if (Eq(Self(combat_tutorial), 2) && blink && Eq(Self(style), 1))
        Call(draw_sprite, 292, 5, Self(bxa) - 2, Self(bya) - 3);
    if (Eq(Self(combat_tutorial), 2) && blink) Call(draw_sprite, 241, 4, 310, 204);
}

// A penalty's label: the kind, shown in German by its German abbreviation.
kiv::Value PenaltyLabel(bool german, const kiv::Value& kind) {
    kiv::Value label = kind;
    if (german) {
        if (Eq(kind, Str("DOOM"))) label = Str("VDBN");
        if (Eq(kind, Str("STA"))) label = Str("AUS");
        if (Eq(kind, Str("REA"))) label = Str("VNF");
    }
    return label;
}

// The enemy panel: the name line, the type icon and each enemy's health,
// penalty and power.
void PanelBlock(kiv::Frame& frame, const Pass& p) {
    double language = G(language).get().real();
    bool cjk = language == 1 || language == 2 || language == 3 || language == 4;
    Script(text_init, cjk ? 2 : 4, 0, 0, 0);
    if (Eq(Self(second_enemy), false)) {
        Script(draw_text_zel, 32, 7, NameLine(frame, Self(enemy_name)), 0);
    } else {
        if (Gt(Self(enemy_health), 0) && p.second_alive)
            Script(draw_text_zel, 32, 7, NameLine(frame, Self(enemy_name) + Str(" & ") + Self(s_enemy_name)), 0);
        if (Gt(Self(enemy_health), 0) && !p.second_alive) Script(draw_text_zel, 32, 7, NameLine(frame, Self(enemy_name)), 0);
        if (Lt(Self(enemy_health), 1) && p.second_alive)
            Script(draw_text_zel, 32, 7, NameLine(frame, Self(s_enemy_name)), 0);
    }
    Script(combat_enemytype);
    Script(text_init, 2, 0, 0, 0);
    Script(draw_text_zel, 4, 29, Call(string, Self(enemy_health)), 0);
    if (Eq(Self(second_enemy), true)) Script(draw_text_zel, 4, 103, Call(string, Self(s_enemy_health)), 0);
    Script(text_init, 2, 0, 0, 0);
    kiv::Value label = PenaltyLabel(language == 6, Self(enemy_penalty)[0][1]);
    kiv::Value s_label = PenaltyLabel(language == 6, Self(enemy_penalty)[1][1]);
    bool japanese = language == 1;
    kiv::Value kind = Self(enemy_penalty)[0][1], text;
    if (Eq(kind, Str("DOOM")))
        text = japanese ? label + Str("+") + p.penalty_amount : Str("+") + p.penalty_amount + label;
    else if (Eq(kind, Str("XX")))
        text = japanese ? label + Str("-3") : Str("-3") + label;
    else
        text = japanese ? label + Str("-") + p.penalty_amount : Str("-") + p.penalty_amount + label;
    Script(draw_text_zel, 4, 50, text, 0);
    Script(draw_text_zel, 4, 71, Call(string, Self(enemy_power)), 0);
    if (Eq(Self(second_enemy), true)) {
        kiv::Value s_kind = Self(enemy_penalty)[1][1];
        kiv::Value s_amount = Call(string, Self(enemy_penalty)[1][0] * Self(enemy_damage_multi).get());
        if (Eq(s_kind, Str("DOOM")))
            text = japanese ? s_label + Str("+") + s_amount : Str("+") + s_amount + s_label;
        else if (!Eq(s_kind, Str("XX")))
            text = japanese ? s_label + Str("-") + s_amount : Str("-") + s_amount + s_label;
        else
            text = Str("-") + Call(string, Self(enemy_penalty)[1][0]) + Str("XX");
        Script(draw_text_zel, 4, 124, text, 0);
        Script(draw_text_zel, 4, 145, Call(string, Self(s_enemy_power)), 0);
    }
}

void Disabled(kiv::Frame& frame, int x1, int y1, int x2, int y2) {
    Script(draw_sprite_tiled_area, 84, 0, 0, 0, x1, y1, x2, y2);
}

// The launch and clear buttons (the tutorial holding launch back), the tabs
// and the labels, the eye display, the sequence buttons and their presses.
void ControlsBlock(kiv::Frame& frame, const Pass& p) {
    if (Eq(Self(combat_tutorial), 1) && Lt(Self(tutorial_kick), 2)) {
        Call(draw_sprite, 187, 7, 0, 0);
    } else if (Eq(Self(combat_tutorial), 2) && Lt(Self(tutorial_improv), 1)) {
        Call(draw_sprite, 187, 7, 0, 0);
    } else if (Gt(Self(slot_now), 1)) {
        if (p.no_card_open) Script(clickable, 260, 254, 374, 271, Str("launch"));
        Script(gamepad_anchor, Str("triangle"), 317, 262.5, 239, 251, 4);
    } else {
        // Shaded beside LAUNCH, its caption (centred at 317 in font 4)
        // left on the plain plate.
        kiv::Value caption = Call(string_hash_to_newline, Of(kv_object::_transl, combat_new)[0]);
        kv_ui::ShadeBeside(frame, 260, 254, 374, 271, 0, 0, {kv_ui::CaptionColumns(frame, caption, 4, 317, 1)});
    }
    if (p.no_card_open && Eq(Self(turn_active), false)) Script(clickable, 260, 272, 374, 285, Str("clear"));
    Script(gamepad_anchor, Str("square"), 317, 278.5, 239, 269, 5);
    Script(combat_styles);
    Script(text_init, 4, 0, 1, 0);
    Script(draw_text_zel, 317, 257, Call(string_hash_to_newline, Of(kv_object::_transl, combat_new)[0]), 0);
    Script(draw_text_zel, 317, 274, Call(string_hash_to_newline, Of(kv_object::_transl, combat_new)[1]), 0);
    if (Eq(Self(eye_display), true)) {
        Call(draw_sprite, 187, 15, 0, 0);
        Script(text_init, 2, 0, 0, 0);
        Script(draw_text_hext, 60, 26, Call(string_hash_to_newline, Self(my_card_setup)[3]), Self(sep), 240);
        Script(text_init, 4, 16777215, 0, 0);
        kiv::Value skill = Str("[") + Self(my_card_setup)[2] + Str("] ");
        // The skill's name drawn again a pixel left, bold: in the spaced
        // font, so its letters do not run together.
        kv_text::Bold(frame, [&] {
            Script(draw_text_hext, 60, 55, Call(string_hash_to_newline, skill + Self(my_card_setup)[4]), Self(sep), 240);
            double language = G(language).get().real();
            if (!(language == 1 || language == 2 || language == 3))
                Script(draw_text_hext, 59, 55, Call(string_hash_to_newline, skill), Self(sep), 240);
        });
        Script(draw_text_hext, 60, 85, Call(string_hash_to_newline, Self(my_card_setup)[5]), Self(sep), 240);
        Script(clickable, 277, 27, 293, 44, Str("eyeexit"));
        if (Eq(Self(thing_pressed), Str("eyeexit"))) {
            Self(eye_display) = false;
            Self(thing_pressed) = Str("");
        }
    }
    bool escort = Eq(Self(combat_specialmoves)[0], 5);
    if (!escort && p.no_card_open) Script(clickable, 353, 210, 368, 226, Str("seq_save"));
    else kv_ui::ShadeBeside(frame, 353, 210, 368, 226, 0, 0, {{358, 363}});  // the frame's "S" at 359-361
    if (Ne(G(com_seq)[1], Str("")) && Eq(Self(slot_taken), 0) && !escort) {
        // The load box's "L" is not part of the frame: the box shows only
        // while there is a sequence to load.
        Call(draw_sprite, 187, 4, 0, 0);
        if (p.no_card_open) Script(clickable, 353, 230, 368, 246, Str("seq_load"));
        else Disabled(frame, 353, 230, 368, 246);
    }
    if (Eq(Self(thing_pressed), Str("seq_save"))) {
        Script(thing);
        Script(log, Script(scrScript, 11, G(LOC_cbt)));
        for (int k = 1; k <= 8; ++k) G(com_seq).set(k, Self(slot)[k][1]);
    } else if (Eq(Self(thing_pressed), Str("seq_load"))) {
        Script(thing);
        Call(show_debug_message, Str("loading sequence starting with ") + Call(string, G(com_seq)[1]));
        for (int k = 1; k <= 8; ++k) Script(combat_loadactions, G(com_seq)[k]);
    } else if (Eq(Self(thing_pressed), Str("launch"))) {
        Self(thing_pressed) = Str("");
        Self(turn_active) = true;
    } else if (Eq(Self(thing_pressed), Str("clear"))) {
        Script(combatsequence_clear);
    }
}

void Face(kiv::Frame& frame, int sub, int c, int r, int sprite = 25) {
    Call(draw_sprite, sprite, sub, Self(bxa) + 21 * c, Self(bya) + 21 * r);
}
void Cell(kiv::Frame& frame, int c, int r, const kiv::Value& name) {
    Script(clickable, Self(bxa) + 21 * c, Self(bya) + 21 * r, Self(bxb) + 21 * c, Self(byb) + 21 * r, name);
}

// The wheel's situation faces and its eight standard buttons.
void WheelBlock(kiv::Frame& frame, const Pass& p) {
    kiv::Value style = Self(style);
    bool normal = Eq(p.normal_enemy, true), special = Eq(p.normal_enemy, false);
    if (Eq(G(spelleffect_teeth), true) && Eq(style, 0)) Face(frame, 6, 2, 2);
    if (Eq(G(item_acc_name), ItemName(trnsl_camera)) && Eq(style, 1)) Face(frame, 0, 0, 0);
    if (special && Eq(style, 0)) {
        kiv::Value a = Self(something_progressa), b = Self(something_progressb);
        Face(frame, 9, 0, 0);
        Face(frame, Gt(a + b, 3) ? 19 : 12, 1, 0);
        Face(frame, 10, 2, 0);
        Face(frame, Gt(a, 0) ? 13 : 12, 0, 1);
        Face(frame, 11, 1, 1);
        Face(frame, Gt(b, 0) ? 14 : 12, 2, 1);
        Face(frame, Gt(a, 1) ? 15 : 12, 0, 2);
        Face(frame, 12, 1, 2);
        Face(frame, Gt(b, 1) ? 18 : 12, 2, 2);
    }
    if (normal && !p.enemy_touchable && Eq(style, 0)) {
        static const int order[9][2] = {{0, 0}, {2, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
        for (const auto& c : order) Face(frame, 5, c[0], c[1]);
    }
    if (normal && !p.enemy_touchable && Eq(style, 3)) {
        Face(frame, 16, 0, 1);
        Face(frame, 17, 0, 2);
    }
    if (Eq(Self(combat_specialmoves)[0], 5) && Eq(style, 1)) {
        Face(frame, 21, 0, 0);
        Face(frame, 20, 1, 0);
        for (const auto& c : {std::pair{2, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 1}})
            Face(frame, 12, c.first, c.second);
        if (Ne(G(sidequest), 0)) Face(frame, 22, 0, 2);
        else Face(frame, 0, 0, 2, 253);
        Face(frame, 23, 1, 2);
        Face(frame, 12, 2, 2);
    }
    if (p.no_card_open && Gt(G(allies), 0) && Eq(style, 0) && normal) {
        Face(frame, 30, 0, 2);
        if (!p.enemy_touchable) Face(frame, 5, 0, 2);
    }
    if (!p.no_card_open) return;
    Cell(frame, 1, 0, Str("wheelup"));
    Cell(frame, 0, 0, Str("wheelupleft"));
    Cell(frame, 2, 0, Str("wheelupright"));
    Cell(frame, 0, 1, Str("wheelleft"));
    Cell(frame, 2, 1, Str("wheelright"));
    Cell(frame, 1, 2, Str("wheeldown"));
    Cell(frame, 0, 2, Str("wheeldownleft"));
    Cell(frame, 2, 2, Str("wheeldownright"));
}

// The extra column of particular enemies, the fire axe and story fights.
void ExtraBlock(kiv::Frame& frame, const Pass& p) {
    kiv::Value style = Self(style), m0 = Self(combat_specialmoves)[0], m1 = Self(combat_specialmoves)[1];
    const kiv::Value &upleft = Str("wheelupleftleft"), &left = Str("wheelleftleft");
    bool shiro = IsEnemyNamed(e62_setup);
    if (p.has_fireaxe && shiro && Eq(style, 0) && Ne(Self(my_background), 30)) {
        Face(frame, 23, -1, 0);
        Cell(frame, -1, 0, upleft);
    }
    if (shiro && Eq(Self(my_background), 30) && Eq(style, 0)) {
        Face(frame, 24, -1, 1);
        Cell(frame, -1, 1, left);
    }
    if (Eq(m1, 1) && Eq(style, 2)) {
        Face(frame, 2, -1, 0);
        Cell(frame, -1, 0, upleft);
    }
    if (Eq(m0, 1) && Eq(style, 2)) {
        Face(frame, 1, -1, 1);
        Cell(frame, -1, 1, left);
    }
    if (Eq(m1, 2) && Eq(style, 0)) {
        Face(frame, 3, -1, 0);
        Face(frame, 7, -1, 1);
        Cell(frame, -1, 0, upleft);
        Cell(frame, -1, 1, left);
    }
    if (Eq(m1, 4) && Eq(style, 0)) {
        Face(frame, 3, -1, 0);
        Cell(frame, -1, 0, upleft);
    }
    if (Eq(m1, 3) && Eq(style, 0)) {
        bool priest = Ne(Self(my_number), 75);
        if (priest) Face(frame, 4, -1, 0);
        Face(frame, 7, -1, 1);
        if (priest) Cell(frame, -1, 0, upleft);
        Cell(frame, -1, 1, left);
    }
    if (Eq(m0, 4) && Eq(style, 0)) {
        Face(frame, 8, -1, 0);
        Cell(frame, -1, 0, upleft);
    }
    if (IsEnemyNamed(e58_setup) && Eq(style, 0)) {
        kiv::Value a = G(q18family_member)[1][1], b = G(q18family_member)[2][1];
        for (const auto& pair : {std::pair{true, true}, std::pair{false, true}, std::pair{true, false}})
            if (Eq(a, pair.first) && Eq(b, pair.second)) {
                Face(frame, 3, -1, 0);
                Cell(frame, -1, 0, upleft);
            }
    }
    if (Eq(style, 0) && IsEnemyCard(e87)) {
        if (Lt(G(mystery_trigger)[1], 1)) Face(frame, 20, -1, 0);
        if (Lt(G(mystery_trigger)[2], 1)) Face(frame, 29, -1, 1);
        if (Lt(G(mystery_trigger)[3], 1)) Face(frame, 21, -1, 2);
    }
    if (p.enemy_massive && Eq(style, 0))
        for (int c = 0; c <= 2; ++c) Face(frame, 5, c, 0);
    if (Eq(Self(custom), true) && Eq(style, 1)) Face(frame, 5, 2, 0);
    if (Eq(m0, 3) && Eq(style, 3)) {
        Face(frame, 4, -1, 0);
        Cell(frame, -1, 0, upleft);
    }
}

// A category tab's hover header: its name, its time multiplier, the note.
// The title copies a move's help leaves are emptied, as the help of no move
// empties them: kept, the last move's name stood over the tab's.
void Header(kiv::Frame& frame, const Pass& p, int h, const kiv::Value& multiplier) {
    kiv::Value texts = Of(kv_object::_transl, combat_new);
    Self(shown) = texts[h] + Str("#[") + texts[8] + Str(": ") + Call(string, multiplier) + p.mult_sign + Str("]\r\n") +
                  p.tab_note;
    Self(shown_double) = Str("");
    Self(shown_jp) = Str("");
}

// The key of the move under the pointer on the wheel.
kiv::Value WheelKey(kiv::Frame& frame, const Pass& p) {
    kiv::Value style = Self(style);
    auto at = [&](int c, int r, int category) {
        return Script(check_combathover, c, r, style, category).truth();
    };
    bool normal = Eq(p.normal_enemy, true), tutorial = Eq(p.tutorial_now, 1), massive = p.enemy_massive;
    bool ghastly = p.ghastly_on;
    if (Eq(p.normal_enemy, false) && Eq(style, 0)) {
        kiv::Value a = Self(something_progressa), b = Self(something_progressb);
        if (at(0, 0, 0)) return Str("EVIL_STAMINA1");
        if (at(2, 0, 0)) return Str("EVIL_REASON1");
        if (at(0, 1, 0) && Gt(a, 0)) return Str("EVIL_STAMINA2");
        if (at(2, 1, 0) && Gt(b, 0)) return Str("EVIL_REASON2");
        if (at(0, 2, 0) && Gt(a, 1)) return Str("EVIL_STAMINA3");
        if (at(2, 2, 0) && Gt(b, 1)) return Str("EVIL_REASON3");
        if (at(1, 0, 0) && Gt(a + b, 3)) return Str("EVIL_ENCOUNTER");
        return Str("NOTHING");
    }
    if (normal && Eq(style, 0) && p.enemy_touchable) {
        kiv::Value m0 = Self(combat_specialmoves)[0], m1 = Self(combat_specialmoves)[1];
        bool shiro = IsEnemyNamed(e62_setup), car = Eq(Self(my_background), 30);
        bool dude = IsEnemyCard(e87);
        if (at(2, 2, 0) && Eq(G(spelleffect_teeth), true) && !massive) return Str("TEETH");
        if (at(0, 0, 0) && !massive && !ghastly) return Str("KICK");
        if (at(0, 0, 0) && !massive && ghastly) return Str("GHASTLY");
        if (at(1, 0, 0) && !massive && ghastly && !tutorial) return Str("GHASTLY");
        if (at(1, 0, 0) && !massive && p.has_weapon && !ghastly && !tutorial) return Str("WEAPON ATTACK");
        if (at(1, 0, 0) && !massive && !p.has_weapon && !ghastly && !tutorial) return Str("NEEDS WEAPON");
        if (at(2, 0, 0) && !massive && ghastly && !tutorial) return Str("GHASTLY");
        if (at(2, 0, 0) && !massive && p.has_weapon && !ghastly && !tutorial) return Str("STRONG ATTACK");
        if (at(2, 0, 0) && !massive && !p.has_weapon && !ghastly && !tutorial) return Str("NEEDS WEAPON");
        if (at(1, 2, 0) && !tutorial) return Str("BOOST");
        if (at(0, 0, 0) && massive) return Str("ENEMY MASSIVE");
        if (at(1, 0, 0) && massive) return Str("ENEMY MASSIVE");
        if (at(2, 0, 0) && massive) return Str("ENEMY MASSIVE");
        if (at(-1, 0, 0) && Eq(m0, 4)) return Str("UNPLUG");
        if (at(-1, 0, 0) && Eq(m0, 2) && Gt(G(allies), 0)) return Str("SACRIFICE ALLY");
        if (at(-1, 1, 0) && shiro && car) return Str("BREAK IN CAR");
        if (at(-1, 0, 0) && dude && Lt(G(mystery_trigger)[1], 1)) return Str("DUDE1");
        if (at(-1, 1, 0) && dude && Lt(G(mystery_trigger)[2], 1)) return Str("DUDE2");
        if (at(-1, 2, 0) && dude && Lt(G(mystery_trigger)[3], 1)) return Str("DUDE3");
        if (at(0, 2, 0) && Gt(G(allies), 0) && !ghastly) return Str("ALLY_ATTACK");
        if (at(-1, 1, 0) && Eq(m1, 3)) return Str("SPECIALRUN");
        if (at(-1, 0, 0) && Eq(m1, 3) && Ne(Self(my_number), 75)) return Str("PRIEST");
        if (at(-1, 0, 0) && p.has_fireaxe && shiro && !car) return Str("AXEPLANTS");
        if (at(-1, 0, 0) && Eq(m1, 4)) return Str("ATTACK THE TEACHER");
        if (at(-1, 0, 0) && Eq(m0, 2) && Eq(G(allies), 0)) return Str("NEEDS ALLY");
        if (at(-1, 1, 0) && Eq(m0, 2)) return Str("SPECIALRUN");
        if (at(-1, 0, 0) && IsEnemyNamed(e58_setup)) return Str("SACRIFICE GUEST");
        if (at(0, 1, 0) && ghastly && !tutorial) return Str("GHASTLY");
        if (at(0, 1, 0) && !ghastly && !tutorial) return Str("PREPARE ATTACK");
        if (at(2, 1, 0) && Ne(G(item_eq_firearm)[0], 0) && !tutorial) return Str("FIRE WEAPON");
        if (at(2, 1, 0) && Eq(G(item_eq_firearm)[0], 0) && !tutorial) return Str("NEEDS FIREARM");
        return Str("NOTHING");
    }
    if (normal && Eq(style, 1) && Eq(Self(combat_specialmoves)[0], 5)) {
        if (at(0, 0, 1)) return Str("SHIROPROTECT");
        if (at(1, 0, 1)) return Str("SHIROCONTINUE");
        if (at(0, 2, 1) && Eq(G(sidequest), 1)) return Str("SHIROWHATS");
        if (at(1, 2, 1) && p.has_fireaxe) return Str("AXEPLANTS");
        if (at(1, 2, 1) && !p.has_fireaxe) return Str("NEEDAXE");
        if (at(2, 1, 1)) return Str("");
        if (at(2, 2, 1)) return Str("");
        return Str("NOTHING");
    }
    if (normal && Eq(style, 0) && !p.enemy_touchable) {
        static const int cells[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
        for (const auto& c : cells)
            if (at(c[0], c[1], 0)) return Str("GHOST ATTACK");
        return Str("NOTHING");
    }
    kiv::Value m0 = Self(combat_specialmoves)[0], m1 = Self(combat_specialmoves)[1];
    bool ghost = Eq(Self(enemy_type), Str("ghost")), untouchable = !p.enemy_touchable;
    bool can_run = Eq(Self(can_run), true), zavadev = Eq(G(chosen_god), 6);
    if (at(0, 1, 1) && Eq(G(allies), 0)) return Str("NEEDS ALLY");
    if (at(0, 1, 1) && Gt(G(allies), 0)) return Str("ALLY DISTRACT");
    if (at(0, 0, 1) && Script(acc_check, ItemName(trnsl_camera)).truth()) return Str("FLASH");
    if (at(1, 0, 1)) return Str("IMPROVISED WEAPON");
    if (at(2, 0, 1) && Eq(G(vekdemo), 0) && Eq(Self(custom), false)) return Str("ASSESS");
    if (at(2, 1, 1)) return Str("COMBAT SKILL");
    if (at(1, 2, 1) && Eq(Self(desperate_check), true)) return Str("DESPERATE STRUGGLE");
    if (at(1, 2, 1) && Eq(Self(desperate_check), false)) return Str("DESPERATE FAIL");
    if (at(1, 0, 2) && can_run && zavadev) return Str("RUN ZAVADEV");
    if (at(1, 0, 2) && can_run && !zavadev && Eq(G(status_swollenjoint), 0)) return Str("RUN");
    if (at(1, 0, 2) && Eq(Self(can_run), false)) return Str("CAN'T RUN");
    if (at(1, 0, 2) && can_run && !zavadev && Gt(G(status_swollenjoint), 0)) return Str("CAN'T RUN");
    if (at(0, 1, 2)) return Str("DODGE");
    if (at(2, 1, 2)) return Str("BRACE FOR IMPACT");
    if (at(-1, 1, 2) && Eq(m0, 1) && !p.has_crowbar) return Str("MANHOLE WITHOUT CROWBAR");
    if (at(-1, 1, 2) && Eq(m0, 1) && p.has_crowbar) return Str("MANHOLE WITH CROWBAR");
    if (at(-1, 0, 2) && Eq(m1, 1)) return Str("JANITOR BURN");
    if (Script(check_mouse_ext, 490, 207, 505, 222, style, 2).truth()) return Str("MEDITATE");
    if (at(-1, 0, 3) && Eq(m0, 3)) return Str("RAMBLING");
    if (at(0, 0, 3)) return Str("CLAP");
    if (at(1, 0, 3)) return Str("BOW");
    if (at(2, 0, 3)) return Str("PRAY");
    if (at(0, 1, 3) && ghost && Gt(G(funds), 0) && untouchable) return Str("OFFERING");
    if (at(0, 1, 3) && ghost && Lt(G(funds), 1) && untouchable) return Str("NO CASH");
    if (at(0, 2, 3) && ghost && p.has_weapon && untouchable) return Str("SEVER");
    if (at(0, 2, 3) && ghost && !p.has_weapon && untouchable) return Str("SVR KICK");
    return Str("NOTHING");
}

// The hover chain after the retarget button: the tabs, the enemy values,
// then the wheel.
void HoverBlock(kiv::Frame& frame, const Pass& p) {
    bool tutorial = Eq(Self(combat_tutorial), 1);
    if (Script(check_mouse, 312, 210, 329, 227).truth()) return Header(frame, p, 4, Self(action_offensive));
    if (Script(check_mouse, 331, 210, 348, 227).truth() && !tutorial)
        return Header(frame, p, 5, Self(action_support));
    if (Script(check_mouse, 312, 229, 329, 246).truth() && !tutorial)
        return Header(frame, p, 6, Self(action_defensive));
    if (Script(check_mouse, 331, 229, 348, 246).truth() && !tutorial)
        return Header(frame, p, 7, Self(action_spiritual));
    kiv::Value key;
    if (Script(check_mouse, 2, 27, 50, 45).truth()) key = Str("enemy's health");
    else if (Script(check_mouse, 2, 48, 50, 66).truth()) key = Str("enemy's damage");
    else if (Script(check_mouse, 2, 69, 50, 87).truth()) key = Str("enemy's power");
    else key = WheelKey(frame, p);
    Script(newcombat_movedesc, key);
}

// The queued actions on the bar, the desperate flag, the retarget button,
// the multiplier sign and the hover help.
void TargetBlock(kiv::Frame& frame, Pass& p) {
    Script(newcombat_slots);
    if (Lt(G(body), 4) || Lt(G(sanity), 4)) {
        if (Eq(Self(desp_done), false)) Self(desperate_check) = true;
        else if (Eq(Self(desp_done), true)) Self(desperate_check) = false;
    }
    if (!Eq(Self(turn_active), false)) return;
    if (Eq(Self(second_enemy), true)) Script(clickable, 377, 255, 408, 272, Str("retarget"));
    if (Eq(Self(thing_pressed), Str("retarget"))) {
        Script(thing);
        if (Ne(Self(second_target), 0)) {
            if (Gt(Self(enemy_health), 0)) Self(second_target) = 0;
        } else if (p.second_alive) {
            Self(second_target) = 1;
        }
    }
    p.mult_sign = Str("x");
    if (Eq(G(language), 1)) p.mult_sign = Str("倍");
    if (Eq(Self(second_enemy), true) && Script(check_mouse, 377, 255, 408, 272).truth()) {
        Self(shown_double) = Of(kv_object::_transl, combat_new)[30];
        Self(shown) = Of(kv_object::_transl, combat_new)[31];
        return;
    }
    HoverBlock(frame, p);
}

// Wheel presses made actions, the counter, the tutorial text, the banner,
// the hover text and the time bar's marks.
void BarBlock(kiv::Frame& frame, const Pass& p) {
    bool planning = Eq(Self(turn_active), false);
    if (planning) {
        if (p.no_card_open) Script(combat_clickactions);
        Call(draw_sprite_ext, 75, 0, 285, 182, 3 * (Self(slot_now).get() - 1), 3, 0, 16777215, 1);
        Script(text_init, 0, 16777215, 2, 0);
        Call(draw_text, 308, 185, Call(string, Self(slot_now).get() - 1) + Str("/8"));
    }
    Script(combat_draw_tutorial);
    if (Eq(Self(turn_display), true)) {
        Call(draw_sprite, 188, Self(turn_fade), 155, 98);
        Script(text_init, 7, 0, 1, 0);
        kiv::Value texts = Of(kv_object::_transl, combat_new);
        Script(draw_text_hext, 255, 97 + G(newvalign)[2],
               texts[2] + Str(" ") + Call(string, Self(turn)) + Str(" ") + texts[3], Self(sep), 240);
    }
    Script(text_init, 2, 16777215, 0, 0);
    double language = G(language).get().real();
    if (language == 0 || language == 4 || language == 5 || language == 6) {
        Script(draw_text_hext, 9, 200, Call(string_hash_to_newline, Self(shown)), Self(sep), 240);
        if (Eq(G(show_jp_combat), true))
            Script(draw_text_hext, 9, 188, Call(string_hash_to_newline, Self(shown_jp)), Self(sep), 240);
        Script(draw_text_hext, 10, 200, Call(string_hash_to_newline, Self(shown_double)), Self(sep), 240);
    } else {
        Script(draw_text_hext, 9, 195, Call(string_hash_to_newline, Self(shown)), Self(sep), 240);
        Script(draw_text_hext, 10, 195, Call(string_hash_to_newline, Self(shown_double)), Self(sep), 240);
    }
    Script(draw_sprite_tiled_area, 189, Self(num), 0, 0, Self(bxa) - 23, Self(bya), Self(bxa) + 84, Self(bya) + 63);
    if (Eq(Self(turn_active), true)) {
        Script(draw_sprite_tiled_area, 84, 0, 0, 0, 383, 207, 511, 287);
        Call(draw_sprite_ext, 76, 0, Self(runner) - 1, 186 - Self(height).get(), 1, 6, 0, 0, 1);
        Call(draw_sprite_ext, 76, 0, Self(runner), 186 - Self(height).get(), 2, 6, 0, 16777215, 1);
    }
    kiv::Value lost = 20 * G(status_weirdlump).get() + 20 * G(status_collapsedlung).get();
    Call(draw_sprite_ext, 76, 0, 512 - lost, 186 - Self(height).get(), lost, 6, 0, 0, 1);
    kiv::Value queued = 0;
    for (int k = 1; k <= 8; ++k) queued = queued + Self(slot)[k][0];
    Script(text_init, 4, 0, 2, 0);
    Script(draw_text_outline, 510, 182, Call(string, queued) + Str(" /") + Call(string, 200 - lost));
}

// Leaving the fight: the weapon's after-effects, the music, the weapon's
// achievements, the enemy's death skill, the next card or the end of a
// story fight, a mod enemy's prize and the box cutter's wear. The fight is
// gone after the card or the destroy, and the rest still runs.
void Leave(kiv::Frame& frame) {
    Script(combat_aftercombat);
    Call(audio_stop_sound, 48);
    Call(audio_sound_gain, G(music_combat), 0 * G(volume_ini).get(), 0);
    Call(audio_sound_gain, G(music_mystery), 1 * G(volume_ini).get(), 0);
    if (Eq(G(item_eq_name), Str("No Weapon")) && Eq(G(achiev)[11][3], Str("")) && IsEnemyNamed(e25_setup))
        Script(achievement_unlock, 11, 3);
    if (Eq(G(item_eq_name), ItemName(trnsl_baseballbat)) && Eq(G(achiev)[1][3], Str("")))
        Script(achievement_unlock, 1, 3);
    if (Eq(G(item_eq_name), ItemName(trnsl_chainsaw)) && Eq(G(char_portrait), 155) && Eq(G(achiev)[9][8], Str("")))
        Script(achievement_unlock, 9, 8);
    Script(newcombat_death_skill);
    if (Eq(Self(story_combat), 0)) {
        Call(show_debug_message, Str("story combat 0"));
        Script(draw_card, 0);
        if (Eq(Self(custom), true) && Eq(Self(enemy_run), 0)) {
            kiv::Value kind = Self(custom_prize)[0], name = Self(custom_prize)[1];
            if (Eq(kind, Str("item"))) Script(newcard_item_fronname, name);
            if (Eq(kind, Str("spell"))) Script(newcard_spell_fromname, name);
            if (Eq(kind, Str("status"))) Script(newcard_status_fromname, name);
        }
    }
    if (Eq(Self(story_combat), 1)) {
        Call(show_debug_message, Str("story combat 1"));
        Call(instance_destroy);
    }
    if (Eq(G(item_eq_name), ItemName(trnsl_boxcutter))) {
        G(state_boxcutter) -= 1;
        Call(show_debug_message, Str("box cutter: ") + Call(string, G(state_boxcutter)));
        if (Lt(G(state_boxcutter), 1)) {
            G(state_boxcutter) = kiv::Value(1) + Call(choose, 0, 1, 1);
            if (Eq(G(achiev)[4][0], Str(""))) Script(achievement_unlock, 4, 0);
            kiv::Value broken = TranslArray(trnsl_boxcutterbroken);
            G(item_eq_name) = broken[0];
            kiv::Value row = Of(kv_object::dtb, idb)[160];
            G(item_eq_damage) = row[3];
            G(item_eq_time) = row[4];
            G(item_eq_basechance) = row[5];
            G(item_eq_boost) = row[10];
            G(item_eq_type) = row[6];
            Of(G(item_hidden).get(), spell_name) = broken[0];
            Script(log, broken[1]);
        }
    }
}

// The fight-end screen: the backdrop, the still of the enemy, the outcome,
// the reward offer and the result panel whose "win" leaves the fight.
void EndBlock(kiv::Frame& frame, const Pass& p) {
    Call(draw_sprite_ext, 109, 0, 0, 0, 1, 1, 0, 0, 1);
    Call(draw_sprite_ext, 187, 5, 0, 0, 1, 1, 0, 16777215, 1);
    if (Eq(Self(won), 3) && (Eq(Self(enemy_run), 0) || Eq(Self(enemy_run), 1))) {
        Call(draw_sprite, 314, Self(fadein), 0, 0);
        Call(draw_sprite, 314, Self(fadein), 256, 0);
    }
    Call(draw_sprite, 104, Self(my_background), 0, 0);
    if (Eq(Self(custom), false))
        for (int k = 0; k < 3; ++k) Call(draw_sprite_ext, 105, Self(enemy_sprite)[k][0], 0, 0, 1, 1, 0, 16777215, 1);
    else
        Call(draw_sprite_ext, Self(custom_art), 0, 0, 0, 1, 1, 0, 16777215, 1);
    if (Eq(Self(enemy_run), 0)) Call(draw_sprite_ext, 187, 5, 0, 0, 1, 1, 0, 16777215, 1);
    if (Eq(Self(enemy_run), 1)) Call(draw_sprite_ext, 187, 6, 0, 0, 1, 1, 0, 16777215, 1);
    bool reward = Ne(Self(enemy_reward), Str(""));
    if (Lt(Self(enemy_health), 1) && Lt(Self(won), 3) && !reward && Eq(Self(trig), 0)) {
        Self(trig) = 1;
        Self(alarm).set(4, 5);
    }
    if (Eq(Self(won), 1) && reward) {
        Script(text_init, 2, 16777215, 0, 0);
        Script(draw_text_zel, 9, 195,
               Call(string_hash_to_newline, Call(string, Of(kv_object::_transl, combat_item)[1])), 0);
    }
    if (Lt(Self(enemy_health), 1) && Lt(Self(won), 3) && reward) {
        Script(text_init, 2, 0, 1, 1);
        Script(draw_text_zel, 404, 252 + G(newvalign)[0],
               Call(string_hash_to_newline, Of(kv_object::_transl, combat)[0]), 0);
        if (p.no_card_open) Script(clickable, 311, 234, 496, 270, Str("gravy"));
        if (Eq(Self(thing_pressed), Str("gravy"))) {
            Self(alarm).set(4, 5);
            Script(thing);
        }
    }
    bool over = Eq(Self(won), 3);
    if (over) {
        if (Lt(Self(wonindex), 7)) Self(wonindex) += 0.6;
        Script(text_init, 4, 0, 1, 0);
    }
    if (over && reward) {
        Call(draw_sprite, 94, 180, 32, 42);
        Call(draw_sprite, 94, Self(enemy_reward_image), 32, 42);
        Call(draw_sprite, 146, 1, 18, 18);
        Call(draw_sprite, 146, Self(wonindex), 18, 18);
        Script(draw_text_zel, 117, 25,
               Call(string_hash_to_newline, Call(string, Of(kv_object::_transl, combat_item)[0])), 0);
        Script(draw_text_zel, 117, 144, Call(string_hash_to_newline, Self(enemy_reward_name)), 0);
    }
    Script(text_init, 2, 0, 1, 1);
    if (over) {
        kiv::Value line = Of(kv_object::_transl, combat)[Eq(Self(enemy_run), 0) ? 1 : 11];
        if (Eq(Self(enemy_run), 0) || Eq(Self(enemy_run), 1))
            Script(draw_text_zel, 404, 252 + G(newvalign)[0], Call(string_hash_to_newline, line), 0);
        if (p.no_card_open) Script(clickable, 311, 234, 496, 270, Str("win"));
        if (Eq(Self(thing_pressed), Str("win"))) Leave(frame);
    }
}

}  // namespace

KIV_EVENT(parent_newcombat, Draw_0) {
    Line(1); if (!Eq(Self(active), 1)) return;
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(2); Pass p = Begin(frame);
    Line(3); if (Lt(Self(enemy_health), 0)) Self(enemy_health) = 0;
             if (Lt(Self(s_enemy_health), 0)) Self(s_enemy_health) = 0;
    Line(4); if (Eq(Self(intro), 0)) {
                 Script(combat_intro);
             } else {
    Line(5);     if (Gt(Self(enemy_health) + Self(s_enemy_health), 0)) {
                     FrameBlock(frame);
                     PanelBlock(frame, p);
                     ControlsBlock(frame, p);
                     if (Eq(Self(turn_active), false)) {
                         WheelBlock(frame, p);
                         if (p.no_card_open) ExtraBlock(frame, p);
                     }
                     TargetBlock(frame, p);
                     BarBlock(frame, p);
                 }
    Line(6);     if (Lt(Self(enemy_health) + Self(s_enemy_health), 1)) EndBlock(frame, p);
    Line(7);     if (Eq(Self(combat_tutorial), 2) && Eq(Self(extra_show), 1)) Call(draw_sprite, 186, 5, 306, 208);
             }
    Line(8); if (Eq(Self(custom), true) && !Eq(Self(intro), 0)) {
                 Script(text_init, 4, 16777215, 0, 0);
                 Script(draw_text_outline, 5, 172, Str("By: ") + Call(string, Self(custom_fanevent)[Self(numb).get().int32()][3]));
             }
}
