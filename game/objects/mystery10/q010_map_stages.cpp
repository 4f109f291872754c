// The village map's night: stages 1 to 8 draw the map, its open sites and
// the line of the site under the pointer, and hand a press to the site
// actions; stage 9 offers the festival alone; above 9 the last stage
// counts the actions left before dawn, offers the camp and the forest, and
// the factory that ends the night.
#include "game/scripts/mystery10/Festival.h"

namespace {

using kv_festival::FrameTexts;
using kv_festival::Over;

// A stage of the night: the map's base and waving frames, the site set the
// stage opens (1 the festival, 2 the forest, 3 both), the line with nothing
// under the pointer, and the title's two lines (its first line: 0 for
// trn_mystery10[20], else the intro panel's title of that index).
struct StageLook {
    int base, wave, sites, idle, firstTitle, secondTitle;
};
const StageLook kStages[] = {
    {0, 9, 0, 19, 0, 21},  {2, 10, 1, 32, 0, 34},  {1, 11, 1, 33, 0, 35},  {0, 9, 2, 38, 6, 21},
    {2, 10, 3, 39, 6, 34}, {1, 11, 3, 40, 6, 35},  {0, 9, 2, 41, 11, 21}, {2, 10, 3, 42, 11, 34},
};

void Scene(kiv::Frame& frame, int base, int wave) {
    Call(draw_sprite, 198, base, 0, 0);
    Script(draw_wavy, 0, 0, 198, wave, 1, 0.05, Self(sinus));
    Call(draw_sprite, 198, 8, 0, 0);
}

void Title(kiv::Frame& frame, const kiv::Value& first, const kiv::Value& second) {
    Script(text_init, 2, 0, 0, 0);
    Script(draw_text_zel, 4, 3, first + Str("\r\n") + second, 0);
}

// The line of the site under the pointer: the first box it is in whose
// site is open (the festival and the forest only where the stage opens
// them), else the stage's own line.
kiv::Value SiteLine(kiv::Frame& frame, const StageLook& s, const FrameTexts& t) {
    const bool festival = s.sites == 1 || s.sites == 3, forest = s.sites == 2 || s.sites == 3;
    if (Eq(G(mystery_trigger)[4], 1) && Over(frame, 454, 73, 471, 90)) return t[27];
    if (Eq(G(mystery_trigger)[1], 1) && Over(frame, 217, 192, 234, 209)) return t[25];
    if (festival && Over(frame, 307, 92, 324, 109)) return t[22];
    if (forest && Over(frame, 412, 232, 429, 249)) return t[36];
    if (Over(frame, 332, 151, 349, 168)) return t[16];
    if (Over(frame, 196, 203, 213, 220)) return t[17];
    if (Over(frame, 5, 265, 22, 282)) return t[18];
    return t[s.idle];
}

void SiteText(kiv::Frame& frame, kiv::Value y) {
    Script(text_init, 2, 16777215, 1, 1);
    Script(draw_text_hext, 303, y, Self(text_shown), Self(sep), 390);
}

}  // namespace

void kv_festival::NightStage(kiv::Frame& frame, int stage, const FrameTexts& t) {
    const StageLook& s = kStages[stage - 1];
    Line(50); Scene(frame, s.base, s.wave);
    Line(51); if (stage == 1) Call(draw_sprite, 198, 25, 0, 0);
    Line(52); Script(sq10_clicks, s.sites);
    Line(53); Self(text_shown) = SiteLine(frame, s, t);
    Line(54); SiteText(frame, kiv::Value(15) + G(newvalign)[2] + kiv::Value(2));
    Line(55); Title(frame, s.firstTitle == 0 ? t[20] : s.firstTitle == 6 ? t.intro6 : t.intro11, t[s.secondTitle]);
    // Stage 1's note beside the map, a line tighter in French.
    Line(56); if (stage == 1) {
                  Script(text_init, 4, 16777215, 1, 0);
                  const int tighter = Eq(G(language), 5) ? 1 : 0;
                  Script(draw_text_hext, 399, 215, t[37], Self(sep) - kiv::Value(tighter), 210);
              }
    Line(57); Script(sq10_actions);
}

void kv_festival::StageNine(kiv::Frame& frame, const FrameTexts& t) {
    Line(60); Scene(frame, 1, 11);
              Call(draw_sprite, 199, 3, 307, 92);
    Line(61); Script(clickable, 307, 92, 324, 109, Str("festival"));
    Line(62); Self(text_shown) = Over(frame, 307, 92, 324, 109) ? t[44] : t[43];
    Line(63); SiteText(frame, kiv::Value(15) + G(newvalign)[2] + kiv::Value(2));
    Line(64); if (Pressed(frame, "festival")) OpenFestival(frame);
    Line(65); Title(frame, t.intro11, t[35]);
}

namespace {

// The counter line before dawn, by the actions taken: a fixed line in
// Japanese, else the count before its words.
kiv::Value Counter(kiv::Frame& frame, const FrameTexts& t) {
    static const char* const kJapanese[] = {
        "[日の出までに実行可能なアクション：残り4回]",
        "[日の出までに実行可能なアクション：残り3回]",
        "[日の出までに実行可能なアクション：残り2回]",
        "[日の出までに実行可能なアクション：残り1回]",
    };
    static const char* const kCounts[] = {"[4 ", "[3 ", "[2 ", "[1 "};
    kiv::Value taken = G(mystery_trigger)[3];
    for (int i = 0; i < 4; ++i) {
        if (!Eq(taken, i)) continue;
        if (Eq(G(language), 1)) return kiv::Value(kJapanese[i]);
        return kiv::Value(kCounts[i]) + t[i == 3 ? 46 : 45] + Str("]");
    }
    return Self(zz);
}

}  // namespace

void kv_festival::LastStage(kiv::Frame& frame, const FrameTexts& t) {
    Line(70); Call(draw_sprite, 198, 7, 0, 0);
              Script(draw_wavy, 0, 0, 198, 12, 1, 0.05, Self(sinus));
              Call(draw_sprite, 198, 8, 0, 0);
    Line(71); if (Lt(G(mystery_trigger)[3], 4)) Call(draw_sprite, 199, 5, 56, 215);
              if (Gt(G(mystery_trigger)[2], 4)) Call(draw_sprite, 199, 6, 450, 179);
              else Call(draw_sprite, 199, 4, 284, 143);
    Line(72); if (Lt(G(mystery_trigger)[3], 4)) Script(clickable, 56, 215, 73, 232, Str("camp"));
              if (Gt(G(mystery_trigger)[2], 4)) Script(clickable, 450, 179, 467, 196, Str("factory"));
              if (Le(G(mystery_trigger)[2], 4) && Lt(G(mystery_trigger)[3], 4)) Script(clickable, 284, 143, 301, 160, Str("forest"));
    Line(73); Self(zz) = Counter(frame, t);
    // Dawn: the camp and the forest are gone for good, only the factory stays.
    Line(74); if (Gt(G(mystery_trigger)[3], 3)) {
                  Self(zz) = Str("[") + t[47] + Str("]");
                  G(mystery_trigger).set(2, 5);
              }
    Line(75); const bool beforeDawn = Lt(G(mystery_trigger)[3], 4);
              kiv::Value trips = G(mystery_trigger)[2];
              if (beforeDawn && Over(frame, 56, 215, 73, 232)) Self(text_shown) = t[49];
              else if (beforeDawn && Over(frame, 284, 143, 301, 160)) Self(text_shown) = t[36];
              else if (Gt(trips, 4) && Over(frame, 450, 179, 467, 196)) Self(text_shown) = t[50];
              else if (Gt(trips, 4)) Self(text_shown) = t[51];
              else if (Gt(trips, 2)) Self(text_shown) = t[52];
              else if (Gt(trips, 0)) Self(text_shown) = t[53];
              else if (Eq(trips, 0)) Self(text_shown) = t[54];
    Line(76); Script(text_init, 2, 16777215, 1, 1);
              Script(draw_text_hext, 303, G(newvalign)[2] + kiv::Value(15), Self(zz) + Str("#") + Self(text_shown), Self(sep), 390);
    Line(77); Title(frame, t.intro11, t[35]);
    // The camp is the rest of the earlier stages; its rolls and texts are
    // taken only when it is pressed, and it uses up no action.
    Line(78); if (Pressed(frame, "camp")) {
                  kiv::Value s = Call(choose, 0, 1, 1);
                  kiv::Value r = Call(choose, 0, 1, 1);
                  Rest(frame, s, r, ReadRestTexts(frame));
              }
    Line(79); if (Pressed(frame, "forest")) {
                  Script(thing);
                  Script(draw_card_inv, 5);
                  G(mystery_trigger).set(2, G(mystery_trigger)[2] + kiv::Value(1));
                  G(mystery_trigger).set(3, G(mystery_trigger)[3] + kiv::Value(1));
              }
    // The factory ends the night: captured before dawn, the morning after.
    Line(80); if (Pressed(frame, "factory")) {
                  const int32_t next = Gt(G(mystery_trigger)[3], 3) ? kv_object::q010_factorymorning : kv_object::q010_endcaptured;
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, next);
              }
}
