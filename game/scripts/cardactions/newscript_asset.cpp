// newscript_asset(kind): the action panel under an open card. Rebuilds the
// card's 27-row action table from its asset kind and the state of the run,
// then draws one live button or empty slot per row and the help line that
// names the action under the pointer.
#include "game/kiv.h"

namespace {

// The rows of the action table, by row number.
enum Row {
    kUse, kEquip, kInspect, kStorage, kThrow, kDiscard, kTalk, kLetgo, kKill, kSendagainst, kCast, kForget,
    kAuraFree, kSurgery, kTreatment, kDiagnose, kTearOff, kBurnOff, kHide, kSell, kBandage, kPrick, kAthyola,
    kMedicalKit, kFreeCurseheal, kStrengthen, kDoubt, kRows
};
constexpr const char* kNames[kRows] = {
    "use",     "equip",  "inspect",   "storage",  "throw",    "discard",    "talk",          "letgo",
    "kill",    "sendagainst", "cast", "forget",   "aura_free", "surgery",   "treatment",     "diagnose",
    "tear off", "burn off", "hide",   "sell",     "bandage",  "prick",      "athyola",       "medical kit",
    "free_curseheal", "strengthen_resolve", "doubt"};

// A place of the panel: its row, button name, button box, empty-slot
// offset, hover box (x1 < 0: none) and help entry of the asset texts (-1:
// a text of its own).
struct Place {
    int row;
    const char* button;
    int x1, y1, x2, y2, sx, sy, hx1, hy1, hx2, hy2, help;
};
constexpr Place kPlaces[] = {
    {kUse, "use", 4, 160, 25, 181, 4, 160, 4, 160, 25, 181, 0},
    {kEquip, "equip", 28, 160, 49, 181, 28, 160, 28, 160, 49, 181, 1},
    {kInspect, "inspect", 52, 160, 73, 181, 52, 160, 52, 160, 76, 181, 2},
    {kStorage, "storage", 76, 160, 97, 181, 76, 160, 76, 160, 97, 181, 3},
    {kThrow, "throw", 4, 184, 25, 205, 4, 184, 4, 184, 25, 205, 4},
    {kDiscard, "discard", 28, 184, 49, 205, 28, 184, 28, 184, 49, 205, 5},
    {kSell, "sell", 52, 184, 73, 205, 52, 184, 52, 184, 73, 205, -1},
    {kTalk, "talk", 105, 160, 126, 181, 105, 160, 105, 160, 126, 181, 8},
    {kLetgo, "letgo", 129, 160, 150, 181, 129, 160, 129, 160, 150, 181, 9},
    {kKill, "kill", 153, 160, 174, 181, 153, 160, 153, 160, 174, 181, 10},
    {kSendagainst, "sendagainst", 177, 160, 199, 181, 177, 160, 177, 160, 199, 181, 11},
    {kCast, "cast", 206, 160, 227, 181, 206, 160, 206, 160, 227, 181, 12},
    {kForget, "forget", 230, 160, 251, 181, 230, 160, 230, 160, 251, 181, 13},
    {kAuraFree, "aura_free", 254, 160, 275, 181, 254, 160, 254, 160, 275, 181, 14},
    {kAthyola, "athyola", 206, 185, 227, 206, 206, 184, 208, 186, 229, 207, 15},
    {kSurgery, "surgery", 283, 160, 304, 181, 283, 160, 283, 160, 304, 181, 17},
    {kTreatment, "treatment", 307, 160, 328, 181, 307, 160, 307, 160, 328, 181, 16},
    {kDiagnose, "diagnose", 331, 160, 352, 181, 331, 160, 331, 160, 352, 181, 18},
    {kTearOff, "tear off", 283, 184, 304, 205, 283, 184, -1, 0, 0, 0, -1},
    {kBurnOff, "burn off", 307, 184, 328, 205, 307, 184, -1, 0, 0, 0, -1},
    {kBandage, "bandage", 331, 184, 352, 205, 331, 184, 331, 184, 352, 205, 19},
    {kPrick, "prick", 355, 184, 376, 205, 355, 184, 355, 184, 376, 205, 20},
    {kMedicalKit, "medicalkit", 355, 160, 376, 184, 355, 160, 355, 160, 376, 184, 21},
    {kFreeCurseheal, "freecurse", 254, 184, 275, 205, 254, 184, 254, 184, 275, 205, 22},
    {kHide, "hide", 389, 160, 410, 180, 389, 160, -1, 0, 0, 0, -1},
    {kStrengthen, "strengthen", 206, 184, 227, 205, 206, 184, 206, 184, 227, 205, -1},
    {kDoubt, "doubt", 230, 184, 251, 205, 230, 184, 230, 184, 251, 205, -1},
};
// The order the help line tests the ordinary places in.
constexpr Row kHelpOrder[] = {kUse, kEquip, kInspect, kStorage, kThrow, kDiscard,
                              kSell,  kTalk, kLetgo, kKill, kSendagainst, kCast, kForget, kAuraFree, kAthyola,
                              kTreatment, kSurgery, kDiagnose, kBandage, kPrick, kMedicalKit, kFreeCurseheal};

const Place& PlaceOf(int row) {
    for (const Place& p : kPlaces)
        if (p.row == row) return p;
    return kPlaces[0];
}

// The availability of each row while the rules run; written to the card as
// its table of [name, available] rows once they are done.
class Table {
public:
    void Set(int row, int v) { live_[row] = v; }
    void On(int row) { live_[row] = 1; }
    void Off(int row) { live_[row] = 0; }
    bool Live(int row) const { return live_[row] == 1; }
    void Store(kiv::Frame& frame) {
        kiv::Value table = Call(array_create, kRows, 0);
        for (int r = 0; r < kRows; ++r) {
            kiv::Value entry = Call(array_create, 2, 0);
            Call(array_set, entry, 0, kiv::Value(kNames[r]));
            Call(array_set, entry, 1, live_[r]);
            Call(array_set, table, r, entry);
        }
        Self(action) = table;
    }

private:
    int live_[kRows] = {};
};

// A text of the asset help table on the text object.
kiv::Value Asset(int entry) { return Of(kv_object::_transl, trnsl_asset)[entry]; }

}  // namespace

KIV_SCRIPT(newscript_asset) {
    Line(1); kiv::Value kind = Arg(0);
             Table t;
             t.Set(kHide, 1);
             t.Set(kPrick, Eq(Self(prickable), false) ? 0 : 1);
    Line(2); bool hospital = Call(instance_exists, kv_object::card_action_treatment).truth() &&
                             Eq(Of(kv_object::card_action_treatment, location), 1);
             auto combat = [&] { return Call(instance_exists, kv_object::parent_newcombat).truth(); };
    Line(3); if (Gt(G(free_spell), 0)) t.On(kAuraFree);
    Line(4); if (Eq(kind, Str("injury_major"))) {
                 if (hospital) t.On(kSurgery);
                 if (Gt(G(item_medicalkit), 0) || Gt(G(free_heal), 0)) t.On(kMedicalKit);
             } else if (Eq(kind, Str("injury_minor")) || Eq(kind, Str("injury_minor_discard"))) {
                 if (hospital) t.On(kTreatment);
                 if (Gt(G(item_bandage), 0) || Gt(G(free_heal), 0)) t.On(kBandage);
                 if (Eq(kind, Str("injury_minor_discard"))) t.On(kDiscard);
             } else if (Eq(kind, Str("curse")) || Eq(kind, Str("curse_discard"))) {
                 if (Gt(G(free_curse), 0)) t.On(kFreeCurseheal);
                 if (Eq(kind, Str("curse_discard"))) t.On(kDiscard);
             } else if (Eq(kind, Str("curse_vazader"))) {
                 t.On(kStrengthen);
                 t.On(kDoubt);
             } else if (Eq(kind, Str("ritual")) || Eq(kind, Str("spell"))) {
                 t.On(kCast);
                 t.On(kForget);
                 if (Eq(G(chosen_god), 3)) t.On(kAthyola);
             } else if (Eq(kind, Str("cassette")) || Eq(kind, Str("usable"))) {
                 t.On(kDiscard);
                 t.On(kInspect);
                 t.On(kStorage);
                 t.On(kUse);
                 if (Eq(kind, Str("usable")) && !combat()) t.On(kSell);
             } else if (Eq(kind, Str("look and store")) || Eq(kind, Str("look and store and discard"))) {
                 t.On(kInspect);
                 t.On(kStorage);
                 if (Eq(kind, Str("look and store and discard"))) t.On(kDiscard);
             } else if (Eq(kind, Str("just_hide"))) {
                 t.On(kHide);
             } else if (Eq(kind, Str("just_discard"))) {
                 t.On(kDiscard);
                 t.Off(kHide);
             } else if (Eq(kind, Str("discard"))) {
                 t.On(kInspect);
                 t.On(kStorage);
                 if (!combat()) {
                     t.On(kSell);
                     t.On(kDiscard);
                 } else {
                     t.On(kThrow);
                 }
             } else if (Eq(kind, Str("equipment-important"))) {
                 t.On(kEquip);
             } else if (Eq(kind, Str("equipment")) || Eq(kind, Str("equipmentusable"))) {
                 if (Eq(kind, Str("equipmentusable"))) t.On(kUse);
                 t.On(kEquip);
                 if (!combat()) {
                     t.On(kDiscard);
                     t.On(kStorage);
                     t.On(kInspect);
                     t.On(kSell);
                 } else {
                     t.On(kInspect);
                     t.On(kStorage);
                     t.On(kThrow);
                 }
             } else if (Eq(kind, Str("follower"))) {
                 if (combat()) {
                     t.On(kSendagainst);
                 } else {
                     t.On(kTalk);
                     if (Eq(G(status_paranoia), 0) && Eq(Self(important), false)) t.On(kLetgo);
                     if (Gt(G(status_paranoia), 0) && Eq(Self(important), false)) t.On(kKill);
                 }
             }
    Line(5); if (Eq(G(vekdemo), 1)) {
                 t.Off(kSell);
                 t.Off(kThrow);
                 t.Off(kDiscard);
             }
    Line(6); if (Eq(Self(opis), Str(""))) t.Off(kInspect);
    Line(7); if (Eq(Self(spell_name), Of(kv_object::_transl, ally22)[0])) t.On(kUse);
             t.Store(frame);

    // The panel, its buttons and slots.
    Line(8); kiv::Value x = Self(x), y = Self(y);
             Call(draw_sprite_ext, 179, 16, x, y, 1, 1, 0, 16777215, 1);
    Line(9); for (const Place& p : kPlaces) {
                 if (!t.Live(p.row)) {
                     if (p.row == kAthyola && t.Live(kStrengthen)) continue;
                     if (p.row == kStrengthen && t.Live(kAthyola)) continue;
                     Call(draw_sprite, 120, 0, x + kiv::Value(p.sx), y + kiv::Value(p.sy));
                 } else {
                     Script(clickable, p.x1, p.y1, p.x2, p.y2, kiv::Value(p.button), x, y);
                 }
             }
    Line(10); kiv::Value faith = Of(kv_object::o_newgod, priest_check_faith);
              kiv::Value strengthen = kiv::Value(3) + faith, doubt = kiv::Value(3) - faith;
    Line(11); auto hover = [&](const Place& p) {
                  return p.hx1 >= 0 && Script(check_mousehover, p.hx1, p.hy1, p.hx2, p.hy2).truth() && t.Live(p.row);
              };
              auto cost = [&](int misc, int row, const kiv::Value& amount) -> kiv::Value {
                  kiv::Value word = Script(scrScript, row, G(LOC_cbt));
                  kiv::Value head = Of(kv_object::_transl, dec_misc)[misc];
                  if (Eq(G(language), 1)) return head + Str(" / ") + word + Str("-") + Call(string, amount);
                  return head + Str(" / -") + Call(string, amount) + Str(" ") + word;
              };
              bool found = false;
              if (hover(PlaceOf(kStrengthen))) {
                  Self(shown) = cost(7, 252, strengthen);
                  found = true;
              } else if (hover(PlaceOf(kDoubt))) {
                  Self(shown) = cost(8, 251, doubt);
                  found = true;
              }
              for (int i = 0; !found && i < (int)(sizeof kHelpOrder / sizeof kHelpOrder[0]); ++i) {
                  const Place& p = PlaceOf(kHelpOrder[i]);
                  if (!hover(p)) continue;
                  found = true;
                  if (p.row != kSell) {
                      Self(shown) = Asset(p.help);
                  } else if (!Eq(Self(illicit), false)) {
                      Self(shown) = Asset(7);
                  } else {
                      kiv::Value n = Call(floor, Self(price).get() / kiv::Value(2));
                      kiv::Value word = Script(scrScript, 112, G(LOC_add));
                      if (Eq(G(language), 1))
                          Self(shown) = Asset(6) + Str(" (") + word + Str(" +") + Call(string, n) + Str(")");
                      else
                          Self(shown) = Asset(6) + Str(" (+") + Call(string, n) + Str(" ") + word + Str(")");
                  }
              }
              if (!found) Self(shown) = Asset(23);
    Line(12); Script(text_init, 2, 0, 0, 0);
    Line(13); Script(draw_text_zel, x + kiv::Value(7), y + kiv::Value(215), Call(string_hash_to_newline, Self(shown)), 0);
    return result;
}
