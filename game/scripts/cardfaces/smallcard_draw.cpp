// smallcard_draw(): the face of an open item card, every frame: the
// backdrop, the picture on its rippling background, the frame, the title,
// the tag line, the flavour text (or a weapon's numbers), the footer and the
// card number (bold, its letters kept apart); then the card's action panel and, on the combat tutorial's
// throwing step, its blinking mark. A weapon's tag line is rebuilt first in
// the current language.
#include "game/scripts/cardfaces/CardFaceText.h"
#include "game/scripts/text/BoldText.h"

KIV_SCRIPT(smallcard_draw) {
    Line(1); if (Eq(Self(what), Str("weapon"))) Self(item_tags) = kv_cardfaces::WeaponTags(frame);
    kiv::Value x = Self(x), y = Self(y);
    Line(2); Call(draw_sprite, 72, 2, 0, 0);
    Line(3); Script(draw_wavy, x + kiv::Value(19), y + kiv::Value(38), 94, Self(item_background), 1, 0.05, Self(sinus));
    Line(4); if (!Gt(G(status_meme), 3))
                 Call(draw_sprite_ext, 94, Self(item_image), x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
             else
                 Call(draw_sprite_ext, 94, 144, x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(5); bool standard = Eq(Self(card_look), Str("standard"));
             Call(draw_sprite_ext, 179, standard ? Self(card_type).get() : Self(card_look).get(), x, y, 1, 1, 0, 16777215, 1);
    Line(6); if (standard) {
                 Script(text_init, 2, 0, 1, 0);
                 Script(draw_text_zel, x + kiv::Value(104), y + kiv::Value(17), Self(item_name), 0);
                 Script(text_init, 2, 0, 1, 0);
                 Script(draw_text_zel, x + kiv::Value(103), y + kiv::Value(17), Self(item_name), 0);
             }
    Line(7); Script(text_init, 2, 0, 1, 0);
             kiv::Value tags = Str("\r\n\r\n\t") + Call(string, Self(item_tags));
             Script(draw_text_hext, x + kiv::Value(306), y + kiv::Value(13), tags, Self(sep), 282);
    Line(8); if (!Eq(Self(what), Str("weapon"))) {
                 Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(13), Self(item_flavor), Self(sep), 190);
    Line(9);     Script(draw_text_hext, x + kiv::Value(306), y + kiv::Value(13), Call(string_hash_to_newline, tags), Self(sep), 190);
                 Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(13), Call(string_hash_to_newline, tags), Self(sep), 190);
             } else {
    Line(10);    Script(text_init, 2, 0, 1, 0);
                 Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(13), kv_cardfaces::WeaponBlock(frame), Self(sep), 195);
             }
    Line(11); Script(text_init, 4, 16777215, 1, 0);
              Script(draw_text_zel, x + kiv::Value(305), y + kiv::Value(124), Call(string_hash_to_newline, Self(item_flavor2)), 0);
    Line(12); Script(text_init, 4, 16777215, 2, 0);
              kiv::Value number = Call(string_hash_to_newline, kv_cardfaces::CardNumber(frame, false));
              kv_text::Bold(frame, [&] {
                  Call(draw_text, x + kiv::Value(417), y + kiv::Value(193), number);
                  Call(draw_text, x + kiv::Value(418), y + kiv::Value(193), number);
              });
    Line(13); Script(newscript_asset, Self(asset));
    Line(14); if (Call(instance_exists, kv_object::parent_newcombat).truth() &&
                  Eq(Of(kv_object::parent_newcombat, combat_tutorial), 3) && Eq(Of(kv_object::parent_newcombat, phase), 1))
                  Call(draw_sprite, 179, 9, x, y);
    return result;
}
