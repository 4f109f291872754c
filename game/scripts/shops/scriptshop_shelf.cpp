// scriptshop_shelf(shelf, button, x1, y1, x2, y2): one shelf of the calling
// shop card on screen: its buy button (only while no full card view is
// open), its detail panel while the pointer is over the box, and the
// purchase once the button is pressed.
#include "game/scripts/shops/Shops.h"
#include "game/scripts/text/TranslText.h"

namespace {

// A weapon's figures from the item table, then its flavour.
kiv::Value WeaponText(kiv::Frame& frame, const kiv::Value& row, const kiv::Value& flavour) {
    using kv_text::Transl;
    const kiv::Value br = Str("\r\n\t");
    return Call(string, Transl(frame, kv_self::trnsl_weapongeneric.id, 0)) + Call(string, row[3]) + br +
           Call(string, Transl(frame, kv_self::trnsl_weapongeneric.id, 1)) + Call(string, row[4]) + br +
           Call(string, Transl(frame, kv_self::trnsl_weapongeneric.id, 2)) + Call(string, row[5]) + br +
           Call(string, flavour);
}

}  // namespace

KIV_SCRIPT(scriptshop_shelf) {
    const int32_t n = Arg(0).int32();
    Line(1); Self(temp_numb) = Arg(0);
             Self(temp_button) = Arg(1);
    Line(2); bool twice = !(Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3));
    Line(3); if (!Script(checkfor_smallcards).truth()) Script(clickable, Arg(2), Arg(3), Arg(4), Arg(5), Self(temp_button));
    Line(4); if (Script(check_mousehover, Arg(2), Arg(3), Arg(4), Arg(5)).truth()) {
                 kiv::Value shelf = Self(shop).get()[n];
                 kiv::Value kind = Self(type).get()[n];
                 Script(text_init, 4, 16777215, 1, 0);
                 kiv::Value price = kv_shops::PriceLine(frame, shelf[4]);
                 kv_text::Bold(frame, [&] {
                     Call(draw_text, 227, Self(hh) + 233, price);
                     if (!Eq(G(language), 1)) Call(draw_text, 228, Self(hh) + 233, price);
                 });
                 Call(draw_sprite, 94, shelf[1], 132, Self(hh) + 54);
                 if (Eq(kind, Str("item"))) {
                     kv_text::Bold(frame, [&] {
                         Script(draw_text_hext, 227, 169, shelf[5], Self(sep), 190);
                         if (twice) Script(draw_text_hext, 228, 169, shelf[5], Self(sep), 190);
                     });
                     Script(draw_text_hext, 227, 157, shelf[3], Self(sep), 190);
                 } else if (Eq(kind, Str("weapon"))) {
                     kv_text::Bold(frame, [&] {
                         Script(draw_text_zel, 227, 157, shelf[5], 0);
                         if (twice) Script(draw_text_zel, 228, 157, shelf[5], 0);
                     });
                     kiv::Value row = Of(kv_object::dtb, idb)[shelf[6].int32()];
                     Script(draw_text_hext, 227, 169, WeaponText(frame, row, shelf[3]), G(line_separation).get()[0], 190);
                 }
             }
    Line(5); if (Eq(Self(thing_pressed), Self(temp_button))) {
                 Script(thing);
                 Self(boughtitem_name) = Self(shop).get()[n][2];
                 Self(boughtitem_price) = Self(shop).get()[n][4];
                 Script(script_shiba_shop);
             }
    return result;
}
