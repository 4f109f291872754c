// card_home's draw: the room with its furniture, window and standing
// figure, the caption of the hotspot under the pointer and every press of
// the apartment (the board, the bath, the peephole, the television, the
// wardrobe, the town, its save prompt, the drawer's item, the light and the
// phone); then the storage box view and the custom-mystery list view.
#include "game/PendingReport.h"
#include "game/Known.h"
#include "game/objects/apartment/Apartment.h"

namespace {

using kv_apartment::HomeText;
using kv_apartment::Music;
using kv_apartment::TrHomeText;

using kv_apartment::Over;

bool Layer1() { return Eq(G(warstwa), 1); }

// The room's hotspots offered on every frame of input, in the order they
// are made.
struct Hotspot {
    int x1, y1, x2, y2;
    const char* name;
};
constexpr Hotspot kHotspots[12] = {
    {253, 45, 262, 131, "curtain"}, {314, 135, 355, 162, "drawer"}, {194, 125, 210, 137, "light"},
    {185, 155, 193, 163, "charge"}, {4, 224, 21, 241, "peep"},      {52, 224, 69, 241, "mystery"},
    {6, 28, 98, 193, "mystery"},    {4, 200, 21, 217, "tv"},        {52, 200, 69, 217, "clothes"},
    {28, 200, 45, 217, "bath"},     {28, 224, 45, 241, "city"},     {4, 248, 21, 265, "access"},
};

// Slot i of the custom mysteries, undefined when the array has no such slot.
kiv::Value CustomSlot(kiv::Frame& frame, int i) {
    kiv::Value slots = kv_known::Known(kv_global::custom_mysteries, kiv::Value());
    if (!Call(is_array, slots).truth() || Call(array_length, slots).int32() <= i) return kiv::Value();
    return slots[i];
}
// A slot holds a mystery: a missing slot reads as an empty one.
bool SlotHolds(kiv::Frame& frame, int i) {
    kiv::Value slot = CustomSlot(frame, i);
    return !Call(is_undefined, slot).truth() && Ne(slot, Str(""));
}

// The town's save prompt in place of the apartment.
void SaveSequence(kiv::Frame& frame) {
    Script(thing);
    Call(instance_destroy, Self(id));
    Script(instance_create, 0, 0, kv_object::o_curtain_square);
    Of(kv_object::mac_town, visible) = true;
    OfQuiet(kv_object::mac_town, pre_save) = true;
    Script(instance_create, 0, 0, kv_object::o_curtain_square);
}

// Leaving for another screen of the apartment: the apartment goes, the
// curtain comes, then the screen.
void LeaveFor(kiv::Frame& frame, int32_t screen) {
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::o_curtain_square);
    Script(instance_create, 0, 0, screen);
}

void OpenOrCloseDrawer(kiv::Frame& frame) {
    if (Eq(Self(drawer), Str("closed"))) {
        Self(drawer) = Str("open");
        if (Eq(G(drawer_item), 1)) {
            G(drawer_item) = 0;
            Script(newcard_item, kv_object::itm_015_librarynotes);
        }
        if (Eq(G(drawer_item), 2)) {
            G(drawer_item) = 0;
            Script(newcard_item, kv_object::itm_035_emptybottle);
        }
    } else {
        Self(drawer) = Str("closed");
    }
    Script(audio_play_sound_ext, 36, 1, 0);
}

// The caption of the first rule that holds for the pointer.
kiv::Value RoomCaption(kiv::Frame& frame, bool customs) {
    bool pc = Eq(G(target_platform), 0);
    if (Over(frame, 28, 224, 45, 241)) return TrHomeText(frame, 27);
    if (Over(frame, 4, 224, 21, 241)) return TrHomeText(frame, 2);
    if (Over(frame, 194, 125, 210, 137)) return TrHomeText(frame, 5);
    if (Over(frame, 4, 200, 21, 217)) return TrHomeText(frame, 6);
    if (Over(frame, 28, 200, 45, 217)) return TrHomeText(frame, 7);
    if (Over(frame, 52, 200, 69, 217)) return TrHomeText(frame, 8);
    if (Over(frame, 6, 28, 98, 193)) return TrHomeText(frame, 9);
    if (Over(frame, 52, 224, 69, 241)) return TrHomeText(frame, 9);
    if (Over(frame, 253, 45, 262, 131)) return TrHomeText(frame, 10);
    if (Over(frame, 52, 248, 69, 265) && customs) return TrHomeText(frame, 32);
    bool save = Over(frame, 28, 248, 45, 265);
    if (save && pc && Gt(G(status_meme), 0)) return Script(scrScript, 514, G(LOC_enm));
    if (save && pc && Ne(G(isCharacter_custom), 99)) return kv_town::Transl(frame, kv_self::dec_misc, 9, 104, G(LOC_dec));
    if (save && pc && Eq(G(endless_mode), 0) && Eq(G(mystery_completed), false)) return TrHomeText(frame, 28);
    if (save && pc && Eq(G(endless_mode), 0) && Eq(G(mystery_completed), true) && Ne(G(challenge), 0))
        return Script(scrScript, 75, G(LOC_home));
    if (save && pc && Eq(G(endless_mode), 0) && Eq(G(mystery_completed), true)) return TrHomeText(frame, 29);
    if (save && pc && Eq(G(endless_mode), 1)) return TrHomeText(frame, 30);
    if (Over(frame, 4, 248, 21, 265)) return kv_town::Transl(frame, kv_self::evt_storage, 0, 1174, G(LOC_evt));
    if (Over(frame, 314, 135, 355, 162)) return Eq(Self(drawer), Str("closed")) ? HomeText(frame, 11) : HomeText(frame, 12);
    return HomeText(frame, 13);
}

void Room(kiv::Frame& frame) {
    Line(1); bool customs = Eq(G(havemods), 1) && !Call(is_undefined, CustomSlot(frame, 0)).truth();
    Line(2); if (Eq(G(target_platform), 0)) Call(draw_sprite, Self(sprite_index), 0, 0, 0);
             if (Eq(G(target_platform), 1)) Call(draw_sprite, Self(sprite_index), 4, 0, 0);
    Line(3); Script(text_init, 2, 16777215, 1, 0);
             Script(draw_text_hext, 292, 198, Call(string_hash_to_newline, HomeText(frame, 3)), 13, 425);
             Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 292, 214, Call(string_hash_to_newline, HomeText(frame, 4)), 13, 425);
    Line(4); Call(draw_sprite, 49, G(house_wall), 224, 6);
             Script(shouse_window);
             if (Eq(Self(curtain), Str("closed"))) Call(draw_sprite, Self(sprite_index), 2, 0, 0);
             Call(draw_sprite, 55, G(house_secondpaint), 143, 1);
             Call(draw_sprite, 47, G(house_painting), 354, 0);
             if (Eq(G(house_statue), 0)) Call(draw_sprite, 48, G(house_table), 139, 94);
             else Call(draw_sprite, 48, 4, 139, 94);
             Call(draw_sprite, 53, G(house_hifi), 339, 81);
             Call(draw_sprite, 56, G(house_wardrobe), 225, 0);
             if (Eq(Self(drawer), Str("closed"))) Call(draw_sprite, Self(sprite_index), 1, 0, 0);
             Script(script_button, 4, 200, 21, 217);
             Script(script_button, 28, 200, 45, 217);
    Line(5); if (Layer1()) {
                 for (const Hotspot& h : kHotspots) Script(clickable, h.x1, h.y1, h.x2, h.y2, kiv::Value(h.name));
                 if (Eq(G(target_platform), 0)) Script(clickable, 28, 248, 45, 265, Str("saveprogress"));
                 if (customs) Script(clickable, 52, 248, 69, 265, Str("custommystery"));
                 else Call(draw_sprite_ext, 75, 0, 52, 248, 17, 17, 0, 16777215, 1);
                 Script(gamepad_anchor, Str("triangle"), 50, 108, 79, 173, 0);
             }
    Line(6); if (Eq(G(isCharacter_custom), 99))
                 Call(draw_sprite, 162, Self(standing), kiv::Value(414) + Self(xx), 193);
             else
                 Call(draw_sprite, G(custom_character)[G(isCharacter_custom).get().int32()][8], 0, kiv::Value(414) + Self(xx), 193);
    Line(7); Self(telltale) = RoomCaption(frame, customs);
    Line(8); if (Pressed(frame, "charge") && Layer1()) {
                 Self(thing_pressed) = Str("");
                 Script(log, TrHomeText(frame, 31));
             }
             if (Pressed(frame, "custommystery") && Layer1() && Eq(G(havemods), true)) {
                 Self(thing_pressed) = Str("");
                 Self(alarm).set(0, 1);
             }
             if (Pressed(frame, "drawer") && Layer1()) {
                 Self(thing_pressed) = Str("");
                 OpenOrCloseDrawer(frame);
             }
             if (Pressed(frame, "mystery") && Layer1()) {
                 Self(thing_pressed) = Str("");
                 Call(mouse_clear, 1);
                 Script(audio_play_sound_ext, 27, 1, 0);
                 LeaveFor(frame, kv_object::card_mysteryboard);
             }
             if (Pressed(frame, "bath") && Layer1()) {
                 Self(thing_pressed) = Str("");
                 if (Ne(G(house)[0], 0)) {
                     Script(log, HomeText(frame, 14));
                 } else {
                     Music(frame, 0.8);
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::o_curtain_square);
                     Script(audio_play_sound_ext, 27, 1, 0);
                     Script(instance_create, 0, 0, kv_object::card_housebath);
                 }
             }
             if (Pressed(frame, "saveprogress") && Eq(G(endless_mode), 0) && Eq(G(mystery_completed), true) &&
                 Eq(G(isCharacter_custom), 99) && Eq(G(challenge), 0) && Eq(G(status_meme), 0))
                 SaveSequence(frame);
             if (Pressed(frame, "saveprogress") && Eq(G(debug), 1) && Eq(G(status_meme), 0)) SaveSequence(frame);
             if (Pressed(frame, "access")) {
                 Script(thing);
                 Self(tab) = 1;
                 Music(frame, 0.6);
                 Script(instance_create, 0, 0, kv_object::o_curtain_square);
                 Script(audio_play_sound_ext, 27, 1, 0);
             }
             if (Pressed(frame, "peep") && Layer1()) {
                 Self(thing_pressed) = Str("");
                 Script(audio_play_sound_ext, 27, 1, 0);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::card_peephole);
                 Call(audio_sound_pitch, 56, 0.6);
                 Music(frame, 0.5);
             }
             if (Pressed(frame, "city") && Layer1()) {
                 Script(thing);
                 Call(instance_destroy);
                 Of(kv_object::mac_town, visible) = true;
             }
             if (Pressed(frame, "tv") && Layer1()) {
                 Script(thing);
                 Script(audio_play_sound_ext, 27, 1, 0);
                 LeaveFor(frame, kv_object::card_rumors);
             }
             if (Pressed(frame, "clothes") && Layer1()) {
                 Script(thing);
                 Script(audio_play_sound_ext, 27, 1, 0);
                 LeaveFor(frame, kv_object::card_clothes);
             }
             if (Pressed(frame, "light") && Layer1()) {
                 Script(thing);
                 Script(audio_play_sound_ext, 27, 1, 0);
                 Script(log, HomeText(frame, 15));
             }
    Line(9); Script(text_init, 4, 0, 1, 0);
             Script(draw_text_zel, 291, 266, Call(string_hash_to_newline, Self(telltale)), 0);
    Line(10); if (Self(show_extra).truth()) Call(draw_sprite, 52, 3, 0, 0);
}

void Storage(kiv::Frame& frame) {
    Line(11); Script(scriptstorage_basic);
    // While the storage box is not built it draws nothing, not even its way
    // back: the room comes back at once.
              if (kv_pending::IsReported("scriptstorage_basic")) Self(thing_pressed) = Str("back");
    Line(12); if (Pressed(frame, "back")) {
                  Script(thing);
                  Self(tab) = 0;
                  Music(frame, 1);
                  Script(instance_create, 0, 0, kv_object::o_curtain_square);
              }
}

void CustomList(kiv::Frame& frame) {
    static const char* const names[8] = {"mystery01", "mystery02", "mystery03", "mystery04",
                                         "mystery05", "mystery06", "mystery07", "mystery08"};
    Line(13); Call(draw_sprite, 52, 5, 0, 0);
    Line(14); Script(text_init, 7, 16777215, 0, 0);
              Script(draw_text_hext, 8, 5, TrHomeText(frame, 32), Self(sep), 500);
    Line(15); Script(clickable, 479, 259, 504, 283, Str("back"));
              if (Pressed(frame, "back")) {
                  Script(thing);
                  Self(tab) = 0;
              }
    Line(16); Script(text_init, 2, 16777215, 0, 0);
    Line(17); if (SlotHolds(frame, 0)) {
                  Self(has_mystery) = true;
              } else {
                  Call(draw_sprite, 52, 6, 0, 0);
                  Script(draw_text_hext, 9, 33, TrHomeText(frame, 34), Self(sep), 288);
              }
    Line(18); if (Eq(Self(has_mystery), true)) {
                  for (int s = 0; s < 8; ++s)
                      if (SlotHolds(frame, s)) Script(mod_mysteryhome, 0, s, kiv::Value(names[s]), s);
                  Script(text_init, 4, 16777215, 0, 0);
                  for (int s = 0; s < 8; ++s) Script(mod_mysteryhome, 1, s, kiv::Value(names[s]), s);
              }
}

}  // namespace

KIV_EVENT(card_home, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    if (Eq(Self(tab), 0)) Room(frame);
    if (Eq(Self(tab), 1)) Storage(frame);
    if (Eq(Self(tab), 2)) CustomList(frame);
}
