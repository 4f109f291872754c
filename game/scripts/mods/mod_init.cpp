// mod_init(): the mod loader's start-up pass, run by the title menu on every
// creation with the new menu as self. It names the mods folder, resets the
// event editor's form and the mods tab's preview, makes the 145 routing
// lists anew, reads every character mod into custom_character, hands over
// to the mystery loader, then indexes and routes every event and enemy mod
// of the mods folder. The character pictures go into the sprites the last
// pass made for them (kv_mods::PictureReuse), so a return to the title
// loads no second copy.
#include "game/kiv.h"
#include "game/scripts/mods/ModCharacter.h"
#include "game/scripts/mods/ModRoutes.h"

KIV_SCRIPT(mod_init) {
    Line(1); G(mod_folder) = Str("custom");
    Line(2); Self(dir) = Self(working_directory) + G(mod_folder) + Str("\\");
    Line(3); Self(event_image) = 228;
    Line(4); Self(temp_filename) = Str("");
    Line(5); Self(temp_set) = 0;
    Line(6); Self(mod_preview) = false;
    Line(7); Self(event_location) = Str("forest");
    Line(8); Self(filename) = Self(temp_filename) + Str(".ekr");
             Self(generate_notice) = Str("");  // the event editor's word of a write that failed
    Line(9); Self(location_icon) = 19;
    Line(10); Self(thing_pressed) = Str("");
    Line(11); Self(typing) = 0;
    Line(12); Self(typing_what) = Str("");
    Line(13); Self(state) = 0;
    Line(14); Self(cursorPos) = 1;
    Line(15); Self(inputText) = Str("");
    Line(16); Self(temp_name) = Str("");
    Line(17); Self(temp_location) = Str("");
    Line(18); Self(temp_author) = Str("");
    Line(19); Self(temp_contact) = Str("");
    Line(20); Self(temp_premise) = Str("");
    Line(21); Self(temp_flavor) = Str("");
    Line(22); Self(temp_optiona) = Str("");
    Line(23); Self(temp_testa) = Str("");
    Line(24); Self(temp_successa) = Str("");
    Line(25); Self(temp_winprizea) = Str("stamina");
    Line(26); Self(temp_winnumbera) = 1;
    Line(27); Self(temp_failurea) = Str("");
    Line(28); Self(temp_failprizea) = Str("stamina");
    Line(29); Self(temp_failnumbera) = -1;
    Line(30); Self(temp_optionb) = Str("");
    Line(31); Self(temp_testb) = Str("");
    Line(32); Self(temp_successb) = Str("");
    Line(33); Self(temp_winprizeb) = Str("stamina");
    Line(34); Self(temp_winnumberb) = 1;
    Line(35); Self(temp_failureb) = Str("");
    Line(36); Self(temp_failprizeb) = Str("stamina");
    Line(37); Self(temp_failnumberb) = -1;
    Line(38); Self(temp_image) = Str("");
    Line(39); Self(shown) = Str("");
    Line(40); Self(n) = 0;
    Line(41); Self(custom_event).set(0, Str(""));
    Line(42); kv_mods::CreateLists(frame);
    {
    kv_mods::PictureReuse pictures(kv_global::mod_character_sprites);
    Line(43); kiv::Value folder = Self(working_directory) + Str("character") + Str("\\");
    Line(44); if (Call(directory_exists, folder).truth()) {
    Line(45);     G(custom_character).set(0, Call(file_find_first, folder + Str("*.ekr"), 0));
    Line(46);     if (!Eq(G(custom_character)[0], Str(""))) {
    Line(47);         kv_mods::ReadCharacter(frame, folder, 0);
    Line(48);         for (Self(s) = 1; !Eq(G(custom_character)[Self(s).get().int32() - 1], Str("")); Self(s) += 1) {
    Line(49);             int s = Self(s).get().int32();
                          G(custom_character).set(s, Call(file_find_next));
    Line(50);             if (!Eq(G(custom_character)[s], Str(""))) kv_mods::ReadCharacter(frame, folder, s);
                      }
                  }
             } else {
    Line(51);     Call(show_debug_message, Str("chara folder not found!"));
             }
    }
    Line(52); Script(mod_lookformystery);
    Line(53); kv_mods::ScanModsFolder(frame, true);
    return result;
}
