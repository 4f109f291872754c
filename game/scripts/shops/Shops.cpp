#include "game/scripts/shops/Shops.h"

#include "game/scripts/text/TranslText.h"

namespace kv_shops {

void Stock(kiv::Frame& frame, const kiv::Value& object, const kiv::Value& slot, const kiv::Value& flag, bool hike) {
    const int32_t n = slot.int32();
    Line(1); Self(event_location) = Str("shop");
    Line(2); Self(aa) = Script(instance_create, 500, 500, object);
    Line(3); kiv::Value item = Self(aa).get();
             Self(shop).set(n, 1, Of(item, item_image).get());
             Self(shop).set(n, 2, Of(item, item_name).get());
             Self(shop).set(n, 3, Of(item, item_flavor).get());
             Self(shop).set(n, 4, Of(item, price).get());
             Self(shop).set(n, 5, Of(item, item_tags).get());
             Self(shop).set(n, 6, Of(item, numer).get());
    // The dog treats lower a dog shop's prices, the tattoo every shop's; no
    // price falls below 1 by either.
    Line(4); if (Gt(Self(shop).get()[n][4], 1) && Gt(G(item_dogtreats), 0) && flag.truth())
                 Self(shop).set(n, 4, Self(shop).get()[n][4] - 1);
    Line(5); if (Gt(Self(shop).get()[n][4], 1) && Gt(G(upgrade_irezumi), 0))
                 Self(shop).set(n, 4, Self(shop).get()[n][4] - 1);
    if (hike) {
    Line(6);     Self(shop).set(n, 4, Self(shop).get()[n][4] + G(townstatus_pricehike));
    }
    Line(7); Self(type).set(n, Of(kv_object::dtb, idb)[Self(shop).get()[n][6].int32()][1]);
    Line(8); if (Call(instance_exists, Self(aa)).truth()) {
                 With(Self(aa).get()) Call(instance_destroy, Self(id));
             }
}

kiv::Value PriceLine(kiv::Frame& frame, const kiv::Value& price) {
    using kv_text::Transl;
    if (Eq(G(language), 1)) return Str("<価格: ") + Call(string, price) + Str(">");
    return Str("[[") + Transl(frame, kv_self::transl_shops.id, 6) + Str(": ") + Call(string, price) + Str(" ") +
           Transl(frame, kv_self::transl_shops.id, 7) + Str("]]");
}

}  // namespace kv_shops
