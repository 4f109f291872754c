#include "game/scripts/shops/ShopFrame.h"
#include "game/scripts/text/BoldText.h"

#include "game/scripts/text/TranslText.h"

namespace kv_shops {

namespace {

const kiv::Value kWhite = 16777215;

// The occult shop's overlay: the top left of its second picture.
void OccultLayer(kiv::Frame& frame) {
    Call(draw_sprite_part, Self(sprite_index), 13, 0, 0, 303, 153, Self(xx), Self(yy) + Self(hh));
}

// The village shop's dog, when the visit's roll let it out.
void VillageLayer(kiv::Frame& frame) {
    if (Gt(Self(dogChance), 0.5)) Call(draw_sprite, 109, 13, Self(xx), Self(yy));
}

// The hardware store at the hardest difficulty.
void HardwareLayer(kiv::Frame& frame) {
    if (Eq(G(difficulty), 3))
        Call(draw_sprite_ext, Self(sprite_index), 14, Self(xx), Self(yy) + Self(hh), 1, 1, 0, kWhite, 1);
}

// The hardware store's plate under the shelf detail.
void HardwarePanel(kiv::Frame& frame) { Call(draw_sprite_ext, 75, 0, 128, 156, 197, 90, 0, kWhite, 1); }

// The hardware store's labels: the heavy-duty flashlight's name is too long
// for a shelf in English.
kiv::Value HardwareLabel(kiv::Frame& frame, int s) {
    kiv::Value name = Self(shop).get()[s][2];
    if (Eq(name, kv_text::Transl(frame, kv_self::trnsl_heavydutyflashlight.id, 0)) && Eq(G(language), 0))
        return Str("H. DUTY FLASHLIGHT");
    return name;
}

// What each shop takes from the frame. The general store draws a screen of
// its own, the den the frame's pieces with its own between them; the
// frame's events serve them all.
//                                pic  slides fifth  restock doom  boop
constexpr ShopScreen kVending   = {12, false, false, false,  0,    false, nullptr, nullptr, nullptr};
constexpr ShopScreen kDen       = {5,  true,  true,  true,   1,    false, nullptr, nullptr, nullptr};
constexpr ShopScreen kOccult    = {9,  true,  true,  true,   -1,   false, OccultLayer, nullptr, nullptr};
constexpr ShopScreen kPharmacy  = {6,  true,  true,  true,   0,    false, nullptr, nullptr, nullptr};
constexpr ShopScreen kVillage   = {7,  true,  true,  true,   -1,   true,  VillageLayer, nullptr, nullptr};
constexpr ShopScreen kHardware  = {8,  true,  true,  true,   -1,   false, HardwareLayer, HardwarePanel, HardwareLabel};
const ShopRecord kShops[] = {
    // object                              music click  drawcard dog    screen
    {kv_object::card_shop,                 16,   true,  false,   true,  nullptr},
    {kv_object::card_vendingshop,          16,   true,  false,   true,  &kVending},
    {kv_object::card_actionillegalden,     16,   false, true,    false, &kDen},
    {kv_object::card_occultshop,           16,   true,  false,   true,  &kOccult},
    {kv_object::card_shop_pharmacy,        18,   false, false,   true,  &kPharmacy},
    {kv_object::card_action_villageshop,   16,   true,  true,    false, &kVillage},
    {kv_object::card_actionhardwarestore,  16,   false, true,    false, &kHardware},
};

const ShopRecord& Mine(kiv::Frame& frame) {
    const ShopRecord* shop = Record(Self(object_index).get().int32());
    return shop ? *shop : kShops[0];
}

bool Alive(kiv::Frame& frame) { return Call(instance_exists, Self(id)).truth(); }

}  // namespace

const ShopRecord* Record(int32_t object) {
    for (const ShopRecord& s : kShops)
        if (s.object == object) return &s;
    return nullptr;
}

kiv::Value ShopText(kiv::Frame& frame, int i) { return kv_text::Transl(frame, kv_self::transl_shops.id, i); }

void Destroy(kiv::Frame& frame) {
    const ShopRecord& shop = Mine(frame);
    Line(1); Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
    Line(2); Call(audio_stop_sound, shop.music);
}

void Alarm(kiv::Frame& frame) {
    const ShopRecord& shop = Mine(frame);
    Line(1); Self(xx) = 0;
             Self(yy) = 0;
             if (shop.alarmDog) Self(happy_dog) = 0;
}

void Step(kiv::Frame& frame) {
    const ShopRecord& shop = Mine(frame);
    Line(1); if (shop.clickLoad) Script(click_load);
    Line(2); if (Lt(Self(alfa), 1) && Eq(Self(death), 0)) Self(alfa) += 0.02;
    Line(3); if (Eq(Self(death), 1)) Self(alfa) -= 0.05;
    Line(4); if (Lt(Self(alfa), 0.1) && Eq(Self(death), 1)) {
                 if (shop.closeByDrawCard) Script(draw_card, 0);
                 Call(instance_destroy);
             }
    Line(5); Self(sinus) += 0.01;
    Line(6); if (Gt(Self(hh), 0) && Eq(Self(mov), 0)) Self(hh) -= 32;
    Line(7); Self(characters) += 32;
}

void Music(kiv::Frame& frame, int sound) {
    Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
    Call(audio_play_sound, sound, 1, 1);
    Call(audio_sound_gain, sound, kiv::Value(1) * G(volume_ini), 0);
}

void Settle(kiv::Frame& frame) {
    Self(thing_pressed) = Str("");
    Self(hh) = 0;
    Self(death) = 0;
    Self(mov) = 0;
}

void DoomAtTheDoor(kiv::Frame& frame) {
    if (Gt(G(doom), 99) && !Call(instance_exists, kv_object::ending_doom).truth()) {
        Script(drawcard_doomending);
        Call(instance_destroy);
    }
}

void StockFrom(kiv::Frame& frame, const kiv::Value& deck, int last, bool dog) {
    Call(ds_list_shuffle, deck);
    for (int s = 0; s <= last; ++s) Script(scriptshop_init, deck, s, dog);
}

void AddToFive(kiv::Frame& frame, double by) {
    for (int s = 0; s <= 4; ++s) Self(shop).set(s, 4, Self(shop).get()[s][4] + by);
}

void ClosedShelf(kiv::Frame& frame, int y) {
    Call(draw_sprite_ext, 75, 0, 9, y, 117, 15, 0, kWhite, 1);
    Script(text_init, 4, kWhite, 1, 0);
    Call(draw_text, 67, y + 2, ShopText(frame, 4));
}

void ShelvesCaption(kiv::Frame& frame) {
    Script(text_init, 4, 0, 2, 0);
    kv_text::Bold(frame, [&] {
        Call(draw_text, 126, 77, ShopText(frame, 5));
        Call(draw_text, 125, 77, ShopText(frame, 5));
    });
}

void TitleAndWords(kiv::Frame& frame) {
    Script(text_init, 7, 0, 0, 0);
    Call(draw_text, 37, 12, ShopText(frame, 2));
    Script(text_init, 2, 0, 1, 1);
    Script(draw_text_hext, 425, G(newvalign).get()[0] + 248, ShopText(frame, 3), Self(sep), 158);
}

void RestockCaption(kiv::Frame& frame) {
    kv_text::Bold(frame, [&] {
        Script(draw_text_hext, 227, 251, ShopText(frame, 9), Self(sep), 120);
        Script(draw_text_hext, 226, 251, ShopText(frame, 9), Self(sep), 120);
    });
    Script(draw_text_zel, 227, 263, ShopText(frame, 10), 1);
}

void ScreenHead(kiv::Frame& frame, const ShopRecord& record) {
    const ShopScreen& shop = *record.screen;
    const kiv::Value y = shop.slides ? Self(yy) + Self(hh) : Self(yy).get();
    Line(1); Call(draw_sprite_ext, Self(sprite_index), shop.picture, Self(xx), y, 1, 1, 0, kWhite, 1);
    Line(2); if (shop.layer) shop.layer(frame);
    Line(3); if (shop.fifthShelf && Eq(G(upgrade_yakuzacard), 0)) ClosedShelf(frame, 180);
    Line(5); ShelvesCaption(frame);
    Line(6); TitleAndWords(frame);
    Line(8); Call(draw_set_font, 6);
             if (Eq(G(language), 1)) Call(draw_set_font, 5);
    Line(9); for (int s = 0; s <= 3; ++s) {
                 kiv::Value label = shop.label ? shop.label(frame, s) : Self(shop).get()[s][2];
                 Script(draw_text_zel, 67, G(newvalign).get()[2] + (99 + 22 * s), label, 1);
             }
    Line(10); if (shop.fifthShelf && !Eq(G(upgrade_yakuzacard), 0)) {
                  kiv::Value label = shop.label ? shop.label(frame, 4) : Self(shop).get()[4][2];
                  Script(draw_text_zel, 67, G(newvalign).get()[2] + 187, label, 1);
              }
}

bool ScreenShelves(kiv::Frame& frame, const ShopRecord& record) {
    const ShopScreen& shop = *record.screen;
    Line(11); if (shop.underShelves) shop.underShelves(frame);
    Line(12); for (int s = 0; s <= 3; ++s) {
                  Script(scriptshop_shelf, s, Str("option") + Call(string, s + 1), 8, kShelfRows[s][0], 126, kShelfRows[s][1]);
                  if (!Alive(frame)) return false;
              }
    Line(13); if (shop.fifthShelf && Gt(G(upgrade_yakuzacard), 0)) {
                  Script(scriptshop_shelf, 4, Str("option5"), 8, kShelfRows[4][0], 126, kShelfRows[4][1]);
                  if (!Alive(frame)) return false;
              }
    return true;
}

void ScreenButtons(kiv::Frame& frame, const ShopRecord& record) {
    const ShopScreen& shop = *record.screen;
    Line(14); if (Script(checkfor_smallcards).truth()) return;
              if (shop.restock) {
                  Script(clickable, 129, 250, 324, 275, Str("restock"));
    Line(15);     Script(text_init, 4, 0, 1, 0);
                  RestockCaption(frame);
              }
    Line(16); Script(clickable, 342, 224, 505, 273, Str("exit"));
    Line(17); if (shop.boop) Script(clickable, 450, 66, 460, 73, Str("boop"));
}

void ScreenPresses(kiv::Frame& frame, const ShopRecord& record) {
    const ShopScreen& shop = *record.screen;
    Line(18); if (shop.restock && Eq(Self(thing_pressed), Str("restock"))) {
                  Call(io_clear);
                  Call(instance_destroy);
                  if (shop.restockDoom != 0) Script(doom_add, shop.restockDoom);
                  Script(instance_create, 0, 0, record.object);
                  return;
              }
    Line(19); if (Eq(Self(thing_pressed), Str("exit"))) Script(draw_card, 0);
}

void Screen(kiv::Frame& frame) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    const ShopRecord& shop = Mine(frame);
    if (!shop.screen) return;
    ScreenHead(frame, shop);
    if (!ScreenShelves(frame, shop)) return;
    ScreenButtons(frame, shop);
    ScreenPresses(frame, shop);
}

}  // namespace kv_shops
