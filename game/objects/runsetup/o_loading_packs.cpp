// The card pack page of the run set-up screen: seven optional packs, five of
// them opened by achievements, each switched by its button and described
// under the pointer; a select-all button, and "next" on to the seed word
// (passed by itself when the options ask for it).
#include "game/Switches.h"
#include "game/objects/runsetup/o_loading.h"

namespace kv_setup {

namespace {

struct Pack {
    const char* name;
    int x1, y1, x2, y2;      // the button box (screen x, y below the screen's y)
    int hoverY1;             // the hover box's top
    int markX, markY;        // the selection mark, -1 for none
    int slot;                // in additional_pack, -1 for none
    int row, column;         // the achievement that opens it, -1 for none
    const char* token;
    const char* letter;      // the pack's letter in its description
    int openRow;             // the description row of the open pack
    int list;                // the content list: 0 to 4 for pack_a to pack_full
};

const Pack kPackButtons[] = {
    {"base", 2, 26, 99, 94, 26, -1, -1, -1, -1, -1, nullptr, nullptr, 193, -1},
    {"unlockables", 103, 26, 200, 94, 26, 103, 26, 0, -1, -1, nullptr, nullptr, 194, -1},
    {"schoolskins", 2, 113, 51, 178, 113, 2, 113, 1, -1, -1, nullptr, nullptr, 195, -1},
    {"extra1", 53, 114, 100, 177, 114, 52, 113, 2, 6, 3, kv_token::kAchiev_6_3, " A#", 196, 0},
    {"extra2", 103, 114, 150, 177, 114, 102, 113, 3, 6, 4, kv_token::kAchiev_6_4, " B#", 196, 1},
    {"extra3", 153, 114, 200, 177, 114, 152, 113, 4, 7, 6, kv_token::kAchiev_7_6, " C#", 198, 2},
    {"extra4", 3, 197, 50, 261, 198, 2, 197, 5, 6, 7, kv_token::kAchiev_6_7, " D#", 199, 3},
    {"extra5", 53, 195, 148, 261, 195, 52, 194, 6, 11, 1, kv_token::kAchiev_11_1, nullptr, 199, 4},
};

bool Open(kiv::Frame& frame, const Pack& p) { return p.row < 0 || Earned(frame, p.row, p.column, p.token); }

kiv::Value List(kiv::Frame& frame, int list) {
    switch (list) {
        case 0: return Self(pack_a);
        case 1: return Self(pack_b);
        case 2: return Self(pack_c);
        case 3: return Self(pack_d);
        default: return Self(pack_full);
    }
}

// The description of a pack under the pointer.
kiv::Value Describe(kiv::Frame& frame, const Pack& p, const SharedTexts& texts) {
    if (p.list < 0) return Ui(frame, p.openRow);
    kiv::Value heading = texts.packs + texts.packsEnd;
    bool described = Open(frame, p) && (p.slot != 6 || Eq(G(vormelin)[6], kv_switch::kSwitch6));
    if (p.slot == 6) {
        kiv::Value head = heading + Str(" ") + Ui(frame, 396) + Str("#");
        return described ? head + Ui(frame, p.openRow) + Str("##") + List(frame, p.list) : head + Ui(frame, 197);
    }
    kiv::Value head = heading + kiv::Value(p.letter);
    return described ? head + Ui(frame, p.openRow) + Str("##") + List(frame, p.list) : head + Ui(frame, 197);
}

}  // namespace

void PackPage(kiv::Frame& frame, const SharedTexts& texts) {
    kiv::Value x = Self(x), y = Self(y);
    Line(300); Call(draw_sprite, 141, kiv::Value(1) + Self(dech), 0, y);
    Line(301); Call(draw_sprite, 142, 0, 0, y);
    Line(302); for (const Pack& p : kPackButtons)
                   if (p.slot >= 0 && G(additional_pack)[p.slot].truth()) Call(draw_sprite, 91, 0, p.markX, y + p.markY);
    Line(303); for (const Pack& p : kPackButtons)
                   if (p.slot < 5 || Open(frame, p))
                       Script(clickable, kiv::Value(p.x1) - x, p.y1, kiv::Value(p.x2) - x, p.y2, kiv::Value(p.name), x, y);
    Line(304); for (const Pack& p : kPackButtons)
                   if (p.slot >= 2 && !Open(frame, p))
                       Script(draw_sprite_tiled_area, 84, 0, 0, 0, p.x1, y + p.y1, p.x2, y + p.y2);
    // Font 4's caption takes the common caption offset. Our font 2 centres
    // its letters on the line's middle, so at that offset "next"'s caption
    // stood on the button's lower border; it takes the hub's lesser one,
    // which centres it in the 19-row button.
    kiv::Value captionY = y + G(newvalign)[2], nextCaptionY = y + G(newvalign)[4];
    Line(305); Script(text_init, 4, 0, 1, 1);
    Line(306); if (Eq(Self(check), true)) Script(clickable_text, kiv::Value(517) - x, 239, kiv::Value(666) - x, 258, Str("check"), x, captionY, Ui(frame, 394));
    Line(307); if (Eq(Self(check), false)) Script(clickable_text, kiv::Value(517) - x, 239, kiv::Value(666) - x, 258, Str("check"), x, captionY, Ui(frame, 395));
    Line(308); Script(text_init, 2, 0, 1, 1);
    Line(309); Script(clickable_text, kiv::Value(517) - x, 264, kiv::Value(666) - x, 283, Str("next"), x, nextCaptionY, texts.next);
    Line(310); if (Pressed(frame, Str("check"))) {
    Line(311);     Script(thing);
    Line(312);     if (Eq(Self(check), false)) {
    Line(313);         for (const Pack& p : kPackButtons)
                           if (p.slot >= 0 && Open(frame, p)) G(additional_pack).set(p.slot, false);
    Line(314);         Self(check) = true;
                   } else if (Eq(Self(check), true)) {
    Line(315);         for (const Pack& p : kPackButtons)
                           if (p.slot >= 0 && Open(frame, p)) G(additional_pack).set(p.slot, true);
    Line(316);         Self(check) = false;
                   }
               }
    Line(317); for (const Pack& p : kPackButtons) {
                   if (p.slot < 0 || !Pressed(frame, kiv::Value(p.name)) || !Open(frame, p)) continue;
    Line(318);     Self(thing_pressed) = Str("");
    Line(319);     Script(audio_play_sound_ext, 42, 1, 0);
    Line(320);     G(additional_pack).set(p.slot, !Eq(G(additional_pack)[p.slot], true));
               }
    Line(321); const Pack* under = nullptr;
               for (const Pack& p : kPackButtons)
                   if (!under && Script(check_mousehover, kiv::Value(p.x1) - x, p.hoverY1, kiv::Value(p.x2) - x, p.y2).truth()) under = &p;
    Line(322); Self(see) = under ? Describe(frame, *under, texts) : Of(kv_object::_transl, transl_packscreen)[0];
    Line(323); Script(text_init, 2, 16777215, 1, 0);
    Line(324); Script(draw_text_hext, 561, y + 9, Self(see), Self(sep), 212);
    Line(325); if (Pressed(frame, Str("next")) || Eq(G(cardpack_init), 1)) {
    Line(326);     Call(audio_sound_gain, 51, kiv::Value(0.5) * G(volume_ini), 0);
    Line(327);     Call(audio_stop_sound, 57);
    Line(328);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(329);     Self(thing_pressed) = 0;
    Line(330);     Call(io_clear);
    Line(331);     Self(state) = kSuitcase;
    Line(332);     Self(a) = Script(instance_create, 0, 32, kv_object::o_curtain);
    Line(333);     Of(Self(a), depth) = -1000;
    Line(334);     Self(a) = Script(instance_create, 512, 32, kv_object::o_curtain);
    Line(335);     Of(Self(a), depth) = -1000;
               }
    Line(336); Script(gamepad_anchor, Str("triangle"), Call(abs, kiv::Value(668.5) - x), Call(abs, 273.5), kiv::Value(637) - x, 265, 0);
}

}  // namespace kv_setup
