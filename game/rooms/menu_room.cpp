// menu_room: the title menu's set-up; every entry leaves one fresh overload.
#include "game/Edition.h"
#include "game/kiv.h"

KIV_ROOM_CODE(Room_menu_room_Create) {
    Line(1); G(ammo) = 0;
    Line(2); Script(pal_swap_init_system);
    Line(3); Call(randomize);
    Line(4); Call(audio_group_load, 1);
    Line(5); if (Eq(G(trailer), 0)) {
    Line(6);     Call(window_set_cursor, -1);
    Line(7);     Self(cursor_sprite) = kv_sprite::spr_pointer;
             }
    Line(8); if (Call(instance_exists, kv_object::overload).truth()) {
    Line(9);     With(kv_object::overload) Call(instance_destroy);
             }
    Line(10); Script(instance_create, 0, 0, kv_object::overload);
    // The "tzo" demo edition opens on its own menu in place of the title
    // menu; its buttons lead on to the same next room. The title menu's
    // first frame is what applies the display settings to the window, the
    // view and the application surface, so the edition applies them here:
    // without it the menu stays at the start-up rooms' size and scale, and
    // the pointer maps to room positions through a view it does not show.
    if (kv_edition::Current() == kv_edition::Edition::Tzo) {
        With(kv_object::omenu_front) Call(instance_destroy);
        Script(instance_create, 0, 0, kv_object::TZO_menu);
        Script(screen_check);
    }
}
