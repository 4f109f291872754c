#include "game/PendingReport.h"
#include "game/scripts/location_event_decks/Decks.h"

namespace kv_decks {

#define KV_PLACE(n, loc)                                                                              \
    Place{n, kv_self::loc##_deck, kv_self::loc##_deck_enemies, kv_self::currentcard_##loc,         \
          kv_self::currentcard_##loc##_enemies, kv_self::maxcard_##loc, kv_self::maxcard_##loc##_enemies, \
          kv_self::howoften_##loc##_enemies}

const Place* TownPlace(const kiv::Value& deck) {
    static const Place places[] = {
        KV_PLACE(1, downtown), KV_PLACE(2, school), KV_PLACE(3, hospital), KV_PLACE(4, seaside),
        KV_PLACE(5, forest),   KV_PLACE(6, manor),  KV_PLACE(7, village),  KV_PLACE(9, apartments),
    };
    for (const Place& p : places)
        if (kiv::Eq(deck, kiv::Value(p.deck))) return &p;
    return nullptr;
}

bool Drawable(kiv::Frame& frame, const kiv::Value& entry) {
    if (Call(is_string, entry).truth()) return true;
    return Call(is_real, entry).truth() && Call(object_exists, entry).truth();
}

bool Dealable(kiv::Frame& frame, const kiv::Value& entry) {
    if (!Drawable(frame, entry)) return false;
    return Call(is_string, entry).truth() || !kv_pending::CardPendingInPlay(entry.int32());
}

int32_t MysteryEndCard(kiv::Frame& frame) {
    kiv::Value stage = kiv::TargetVar(kv_object::overload, kv_self::event_teraz.id).getOr(kiv::Value());
    kiv::Value length = kiv::TargetVar(kv_object::overload, kv_self::event_max.id).getOr(kiv::Value());
    if (!Call(is_real, length).truth() || !kiv::Eq(stage, length)) return -1;
    kiv::Value card = kiv::TargetVar(kv_object::overload, kv_self::quest_solution_card.id).getOr(kiv::Value());
    if (!Call(is_real, card).truth() || !Call(object_exists, card).truth()) return -1;
    if (kv_pending::CurrentMode() == kv_pending::Mode::ReportInPlay && kv_pending::ObjectPending(card.int32())) return -1;
    return card.int32();
}

}  // namespace kv_decks

namespace kv_decks {

void DrawBadge(kiv::Frame& frame, const Badge& badge) {
    kiv::Value pack = Self(card_pack);
    kiv::Value colour = 16777215;
    if (badge.fades) colour = Call(floor, Call(merge_color, 0, 16777215, Self(alfa)));
    kiv::Value y = badge.y;
    if (badge.slides) y = Self(hh) + badge.y;
    for (const Badge::Key& key : badge.keys)
        if (Eq(pack, kiv::Value(key.pack))) Call(draw_sprite_ext, 100, key.frame, badge.x, y, 1, 1, 0, colour, 1);
    if (!badge.hover) return;
    Script(text_init, 2, 0, 0, 0);
    if (!Script(check_mousehover, badge.x, badge.y, badge.x + 24, badge.y + 24).truth()) return;
    if (badge.english && !Eq(G(language), 0)) return;
    Self(card_text) = Eq(pack, Str("zovar")) ? Str("KELDRAVEN\r\n\tBASE GAME") : Str("");
    if (!Eq(G(device), 99))
        Script(draw_text_zel, Of(kv_object::o_cursor, x) + badge.pointer, Of(kv_object::o_cursor, y), Self(card_text), 1, 0, 0);
    if (Eq(G(device), 99))
        Script(draw_text_zel, Self(mouse_x) + badge.pointer, Self(mouse_y), Self(card_text), 1, 0, 0);
}

}  // namespace kv_decks
