// script_draw_character(): the player's portrait in the hub menu, drawn on
// the caller (the hub menu) at x + char_x, y 300: the base face, the outfit
// and a mark for each visible injury, curse, perk or worn item, in a fixed
// order, and the zero-stat overlay last. A character from a mod gets the
// reduced set of marks its mod file gives.
#include "game/Known.h"
#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace {

// A status, perk or curse flag is on while it is greater than 0; a flag no
// card has set yet is off.
bool On(const VariableRef& flag) { return Gt(kv_known::Known(flag, 0), 0); }

}  // namespace


KIV_SCRIPT(script_draw_character) {
    Line(1); if (Eq(G(debug), 1) && Call(keyboard_check_pressed, 89).truth()) {
    Line(2);     G(character).set(0, Call(choose, 0, 9));
    Line(3);     G(cloth) = Call(choose, 0, 13, 15, 22, 23);
             }
    Line(4); if (Eq(G(language), 5)) Call(draw_sprite, 284, 33, Self(x), Self(y));
    Line(5); if (Eq(G(language), 6)) Call(draw_sprite, 284, 34, Self(x), Self(y));
             kiv::Value px = Self(x).get() + Self(char_x).get();
             kiv::Value sml = G(item_sml_name), acc = G(item_acc_name), body = G(body), sanity = G(sanity);
    Line(6); if (Eq(G(isCharacter_custom), 99)) {
                 kiv::Value sheet = G(char_portrait);
                 auto layer = [&](const kiv::Value& subimage) { Call(draw_sprite, sheet, subimage, px, 300); };
    Line(7);     if (On(kv_global::status_ghastlypresence)) Call(draw_sprite, sheet, 44, px - kiv::Value(2), 297);
    Line(8);     kiv::Value face = G(character)[0];
                 if (Eq(face, 0) && Eq(G(heiress)[1], 0)) layer(21);
                 else if (Eq(face, 0) && Eq(G(heiress)[1], 1)) layer(46);
                 else layer(face);
    Line(9);     if (On(kv_global::status_stiches)) layer(30);
    Line(10);    if (On(kv_global::upgrade_irezumi)) layer(4);
    Line(11);    if (On(kv_global::status_brokennose)) layer(34);
    Line(12);    if (On(kv_global::status_brokenjaw)) layer(35);
    Line(13);    if (On(kv_global::status_insmasulook)) layer(2);
    Line(14);    if (On(kv_global::status_faceless)) layer(37);
    Line(15);    if (!Call(instance_exists, kv_object::card_housebath).truth() && Self(char_outfit).truth()) {
                     if (kv_text::IsItem(frame, sml, kv_self::trnsl_happicoat.id)) layer(19);
                     else if (kv_text::IsItem(frame, sml, kv_self::trnsl_ritualrobe.id)) layer(18);
                     else layer(G(cloth));
                 }
                 // Sheet 150 shows the low marks only from 3 down.
    Line(16);    kiv::Value low = Eq(sheet, 150) ? 4 : 10;
    Line(17);    if (Lt(body, low)) layer(26);
    Line(18);    if (Lt(sanity, low)) layer(20);
    Line(19);    if (On(kv_global::status_cursedsigns)) layer(28);
    Line(20);    if (kv_text::IsItem(frame, acc, kv_self::trnsl_backpack.id)) layer(6);
    Line(21);    if (On(kv_global::status_glasseye)) layer(8);
    Line(22);    if (On(kv_global::status_frostbite)) layer(10);
    Line(23);    if (On(kv_global::status_badlybleeding)) layer(7);
    Line(24);    if (On(kv_global::status_slitmouth)) layer(12);
    Line(25);    if (On(kv_global::status_tornmuscle)) layer(14);
    Line(26);    if (On(kv_global::status_holes)) layer(1);
    Line(27);    if (On(kv_global::status_fungalgrowth)) layer(45);
    Line(28);    if (On(kv_global::status_hunger)) layer(3);
    Line(29);    if (On(kv_global::status_coughingblood)) layer(29);
    Line(30);    if (On(kv_global::status_drenched)) layer(33);
    Line(31);    if (On(kv_global::status_burn)) layer(32);
    Line(32);    if (kv_text::IsItem(frame, acc, kv_self::trnsl_stalkersmask.id)) layer(11);
    Line(33);    if (kv_text::IsItem(frame, acc, kv_self::trnsl_ritualmask.id)) layer(5);
    Line(34);    if (kv_text::IsItem(frame, acc, kv_self::trnsl_funnymask.id)) layer(39);
    Line(35);    if (kv_text::IsItem(frame, acc, kv_self::trnsl_ritualmaskpumpkin.id)) layer(42);
    Line(36);    if (kv_text::IsItem(frame, acc, kv_self::trnsl_karukosamask.id)) layer(31);
    Line(37);    if (kv_text::IsItem(frame, sml, kv_self::trnsl_prayerbeads.id)) layer(27);
    Line(38);    if (kv_text::IsItem(frame, sml, kv_self::trnsl_crestfallenmask.id)) layer(36);
    Line(39);    if (kv_text::IsItem(frame, acc, kv_self::trnsl_demonmask.id)) layer(40);
    Line(40);    if (kv_text::IsItem(frame, sml, kv_self::trnsl_spiralhood.id)) layer(43);
    Line(41);    if (On(kv_global::shadows)) layer(25);
    Line(42);    if (Lt(body, 1) || Lt(sanity, 1)) Call(draw_sprite, 161, 0, px, 300);
                 return result;
             }
    Line(43); kiv::Value row = G(custom_character)[G(isCharacter_custom).get()];
              // A mark the mod file leaves out holds 999 and is not drawn.
              auto mark = [&](int entry) {
                  kiv::Value sprite = row[entry];
                  if (Ne(sprite, 999)) Call(draw_sprite, sprite, 0, px, 300);
              };
    Line(44); Call(draw_sprite, G(char_portrait), 0, px, 300);
    Line(45); if (Lt(body, 10)) mark(20);
    Line(46); if (Lt(sanity, 10)) mark(21);
    Line(47); if (On(kv_global::status_cursedsigns)) mark(23);
    Line(48); if (On(kv_global::status_brokennose)) mark(26);
    Line(49); if (On(kv_global::status_insmasulook)) mark(27);
    Line(50); if (On(kv_global::status_slitmouth)) mark(28);
    Line(51); if (On(kv_global::status_hunger)) mark(29);
    Line(52); if (kv_text::IsItem(frame, sml, kv_self::trnsl_crestfallenmask.id)) mark(25);
    Line(53); if (kv_text::IsItem(frame, acc, kv_self::trnsl_karukosamask.id)) mark(24);
    Line(54); if (kv_text::IsItem(frame, acc, kv_self::trnsl_ritualmask.id)) mark(22);
    Line(55); if (Lt(body, 1) || Lt(sanity, 1)) Call(draw_sprite, 161, 0, px, 300);
    return result;
}
