// The Create and the global left press every numbered event card shares,
// and the cards' rows. The Create sets the card up as its row says; the
// press runs the closing button first (so the press that picks an option
// never also closes the card), then the option hit.
#include "game/objects/event_flow/EventCards.h"
#include "game/scripts/event_flow/EventFlow.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;

bool SecondSight(kiv::Frame&) { return Ne(G(upgrade_secondsight), 0); }
bool HotBath(kiv::Frame&) { return Ne(G(upgrade_hotbath), 0); }
bool FolkloreStudies(kiv::Frame&) { return Ne(G(upgrade_folklorestudies), 0); }
bool Paranoid(kiv::Frame&) { return Ne(G(status_paranoia), 0); }
bool ParanoidNow(kiv::Frame&) { return Gt(G(status_paranoia), 0); }
bool OccultSigns(kiv::Frame&) { return Gt(G(upgrade_occultsigns), 0); }
bool YakuzaCard(kiv::Frame&) { return Gt(G(upgrade_yakuzacard), 0); }
bool HolyCandle(kiv::Frame&) { return Gt(G(item_holycandle), 0); }
bool CameraCarried(kiv::Frame&) { return Ne(G(item_camera), 0); }
bool ArcaneGrasp(kiv::Frame&) { return Gt(G(upgrade_arcanegrasp), 0); }
bool RobeWorn(kiv::Frame& frame) {
    return Eq(G(item_sml_name), kv_event::Transl(frame, kv_self::trnsl_ritualrobe.id, 0));
}
bool EmptyBottle(kiv::Frame&) { return Ne(G(item_emptybottle), 0); }
bool TinyKey(kiv::Frame&) { return Ne(G(item_tinykey), 0); }
bool Voded(kiv::Frame&) { return Gt(G(ally_voded), 0); }
bool HotBathNow(kiv::Frame&) { return Gt(G(upgrade_hotbath), 0); }

// Card 4: one spell may be cast for nothing while the statues stand, with
// the hub on its spells; closing withdraws the free cast.
void StoneStatuesSetUp(kiv::Frame& frame) {
    Line(10); G(free_spell) = 1;
              OfQuiet(kv_object::o_newgod, tab) = Str("SPELLS");
}
bool StoneStatuesClose(kiv::Frame& frame) {
    Line(3); Script(draw_card, 0);
             if (Eq(G(debug_events), 1)) Call(instance_destroy);
             G(free_spell) = 0;
    return true;
}
const Hooks kStoneStatues{StoneStatuesSetUp, StoneStatuesClose, nullptr, nullptr};

// Cards 7 and 8 under the meme: the card deepens it and opens on its
// closing button, with a picture and a flavour of their own.
void PaintingSetUp(kiv::Frame& frame) {
    Line(10); if (Eq(G(status_meme), 0)) return;
              G(status_meme) += 1;
              Script(pc88_update, 0, 93, 124);
              Self(event_flavor) = Self(card).get()[5];
              Script(event_button, 1, kv_event::Transl(frame, kv_self::evt_resolve.id, 0), 12, Str("story"));
}
const Hooks kPainting{PaintingSetUp, nullptr, nullptr, nullptr};

void PackageSetUp(kiv::Frame& frame) {
    Line(10); if (Eq(G(status_meme), 0)) return;
              G(status_meme) += 1;
              Script(pc88_update, 0, 93, 123);
              Self(event_choices) = 1;
              Self(event_flavor) = Self(card).get()[7];
              Self(event).set(1, 0, kv_event::Transl(frame, kv_self::evt_resolve.id, 0));
              Self(event).set(1, 1, 12);
              Self(event).set(1, 2, Str("story"));
}
const Hooks kPackage{PackageSetUp, nullptr, nullptr, nullptr};

// Card 10 is set in a larger font in the languages whose texts fit it.
void AppointmentSetUp(kiv::Frame& frame) {
    Line(10); if (Eq(G(language), 0) || Eq(G(language), 5) || Eq(G(language), 6)) Self(my_font) = 4;
}
const Hooks kAppointment{AppointmentSetUp, nullptr, nullptr, nullptr};

// Card 13's light shows a spell, but the trade-show edition gives
// experience instead.
bool MarkingsOption(kiv::Frame& frame, int i) {
    if (i != 2) return false;
    Line(6); if (Ne(G(vekdemo), 0)) {
                 Script(event_success, 2, Str("resolve"));
                 G(experience) += 10;
             } else {
                 Script(event_success, 2, Str("spell"));
             }
    return true;
}
const Hooks kMarkings{nullptr, nullptr, nullptr, MarkingsOption};

// Card 16: the ghost's fight begins at the closing press of the option
// that calls it out.
void BathroomAfterClosing(kiv::Frame& frame) {
    Line(4); if (FightCalled(frame)) StartFight(frame, kv_object::nenm_013_toiletghost);
}
const Hooks kBathroom{nullptr, nullptr, BathroomAfterClosing, nullptr};

// Card 21: its own draw of one in five decides whether the smoke brings on
// the coughing blood (only for a player free of it).
void SmokeBreakSetUp(kiv::Frame& frame) {
    Line(10); Self(roll) = Call(choose, 1, 2, 3, 4, 5);
    Line(11); if (Eq(Self(roll), 1) && Eq(G(status_coughingblood), 0)) {
                  Self(a) = Script(instance_create, Of(kv_object::o_newgod, x) + kiv::Value(57), 0,
                                   kv_object::o_status_small);
                  kiv::TargetVar(Self(a).get(), kv_self::spell_name.id) =
                      kv_event::Transl(frame, kv_self::trnsl_coughingblood.id, 0);
                  kiv::TargetVar(Self(a).get(), kv_self::spell_type.id) = Str("injury");
                  kv_event::LogText(frame, kv_self::trnsl_cigarettes.id, 6);
    Line(12); } else {
                  kv_event::LogText(frame, kv_self::trnsl_cigarettes.id, 5);
              }
}
const Hooks kSmokeBreak{SmokeBreakSetUp, nullptr, nullptr, nullptr};

// Card 23: the paid option's success is two elements joined.
void FriendSetUp(kiv::Frame& frame) {
    Line(10); Self(flavor_success).set(2, Self(card).get()[8] + Self(card).get()[9]);
}
const Hooks kFriend{FriendSetUp, nullptr, nullptr, nullptr};

// Card 27: the bottle's option fills the first empty bottle met with
// sludge; any others stay empty.
bool SludgeOption(kiv::Frame& frame, int i) {
    if (i != 3) return false;
    Line(6); Script(event_success, 3, Str("resolve"));
    Line(7); G(temp_destroyed) = false;
    Line(8); kiv::Value bottle = kv_event::Transl(frame, kv_self::trnsl_emptybottle.id, 0);
             With(kv_object::o_item_small) {
                 if (Eq(Self(spell_name), bottle) && !G(temp_destroyed).get().truth()) {
                     Call(instance_destroy);
                     Script(newcard_item, kv_object::itm_036_bottlesludge);
                     G(temp_destroyed) = true;
                 }
             }
    return true;
}
const Hooks kSludge{nullptr, nullptr, nullptr, SludgeOption};

// Card 28: the tiny key opens the case; every key held goes into the lock.
bool TrophyOption(kiv::Frame& frame, int i) {
    if (i != 3) return false;
    Line(6); Script(event_success, 3, Str("resolve"));
    Line(7); kiv::Value key = kv_event::Transl(frame, kv_self::trnsl_tinykey.id, 0);
             With(kv_object::o_item_small) {
                 if (Eq(Self(spell_name), key)) Call(instance_destroy);
             }
    Line(8); Script(newcard_item, kv_object::itm_073_goblet);
    return true;
}
const Hooks kTrophy{nullptr, nullptr, nullptr, TrophyOption};

// Card 29's wave starts still.
void NonEuclidanSetUp(kiv::Frame& frame) { Line(10); Self(sinus) = 0; }
const Hooks kNonEuclidan{NonEuclidanSetUp, nullptr, nullptr, nullptr};

// Card 31: the dead officer's revolver comes with one to five rounds.
bool DeadCopOption(kiv::Frame& frame, int i) {
    if (i != 1) return false;
    Line(6); Script(event_success, 1, Str("resolve"));
    Line(7); G(ammo) += Call(irandom, 4) + kiv::Value(1);
    Line(8); Script(newcard_item, kv_object::itm_016_msixty);
    Line(9); Script(event_reason_loss_ext, 3);
    return true;
}
const Hooks kDeadCop{nullptr, nullptr, nullptr, DeadCopOption};

// Card 32: the artist is paid for with experience, whatever the die says.
void ArtistSetUp(kiv::Frame& frame) { Line(10); if (Eq(G(timeline), 0)) Self(event_look) = 89; }
bool ArtistOption(kiv::Frame& frame, int i) {
    if (i != 1) return false;
    Line(6); Script(event_test, 1);
    Line(7); Self(passed) = Ge(G(experience), 15);
    Line(8); if (Self(passed).get().truth()) {
                 Script(event_success, 1, Str("resolve"));
                 G(funds) += 2;
                 G(experience) -= 15;
             } else {
                 Script(event_failure, 1, Str("resolve"));
                 Script(event_reason_loss_ext, 1);
             }
    return true;
}
const Hooks kArtist{ArtistSetUp, nullptr, nullptr, ArtistOption};

// Card 34: the visitor's dexterity test takes a die drawn at the press.
bool VisitorOption(kiv::Frame& frame, int i) {
    if (i != 1) return false;
    Line(6); Script(new_card);
    Line(7); Script(event_test, 1);
    Line(8); if (Self(passed).get().truth()) {
                 Script(event_success, 1, Str("resolve"));
                 Self(event_look) = 86;
                 G(experience) += 5;
             } else {
                 Script(event_failure, 1, Str("resolve"));
                 Self(event_look) = 86;
                 Script(event_reason_loss_ext, 2);
             }
    return true;
}
const Hooks kVisitor{nullptr, nullptr, nullptr, VisitorOption};

// Card 41: the post's lowest rolls bring a letter of their own, whatever
// the test said; the rest pay or cost two funds.
void MailSetUp(kiv::Frame& frame) {
    Line(10); Self(event).set(3, 1, 12);
              Self(event).set(3, 2, Str("story"));
              Self(flavor_failure).set(3, Self(card).get()[7]);
}
bool MailOption(kiv::Frame& frame, int i) {
    if (i != 1) return false;
    Line(6); Script(event_test, 1);
    Line(7); if (Le(Self(roll), 3)) {
                 Script(event_failure, 3, Str("resolve"));
                 Script(pc88_update, 0, 93, 121);
                 G(status_meme) += 1;
    Line(8); } else if (Self(passed).get().truth()) {
                 Script(event_success, 1, Str("resolve"));
                 G(funds) += 2;
             } else {
                 Script(event_failure, 1, Str("resolve"));
                 G(funds) -= 2;
             }
    return true;
}
const Hooks kMail{MailSetUp, nullptr, nullptr, MailOption};

// Card 44: one button that rolls against the player's luck as it is at the
// press; once answered it bears the closing label and closes.
bool ElevatorClose(kiv::Frame& frame) {
    Line(3); if (!Eq(Self(event)[1][0], Self(card).get()[4])) return false;
    Line(4); Script(new_card);
    Line(5); if (Le(Self(roll), G(luck))) {
                 Script(event_success, 1, Str("resolve"));
                 Script(pc88_update, 0, 93, 72);
             } else {
                 Script(event_failure, 1, Str("resolve"));
                 Script(pc88_update, 0, 93, 62);
                 Script(event_reason_loss_ext, 3);
                 G(time_hour) += 2;
             }
    return true;
}
const Hooks kElevator{nullptr, ElevatorClose, nullptr, nullptr};

using kv_global::knowledge, kv_global::charisma, kv_global::strength, kv_global::dexterity,
    kv_global::perception, kv_global::luck;
namespace obj = kv_object;

const Card kCards[] = {
    {obj::evt_001_gruesomealtar, "GRUESOME ALTAR", "city", 128, 1, 1, false, 3, 88, &evt001, -1,
     {Stat(2, knowledge, "knowledge", {5, "spell", {ReasonExt(1)}}, {6, "resolve", {ReasonExt(2)}}),
      Stat(3, charisma, "charisma", {7, "resolve", {Funds(2), Picture(125)}}, {8, "resolve", {DoomAdd(3), Picture(125)}}),
      Story(4, {9, "resolve", {StaminaExt(1)}}), Story(11, {12, "resolve", {Experience(10), StaminaExt(1)}})},
     Opens(SecondSight, 11, 10), Write::Button, false, {}, nullptr},
    {obj::evt_002_exhausted, "EXHAUSTED", "city", 2, 2, 1, false, 3, -1, &evt002, -1,
     {Story(2, {5, "resolve", {ReasonExt(-1), StaminaExt(-1), EventDoom(2)}}),
      Pay(3, "funds", {6, "resolve", {Funds(-1)}}, {7, "resolve", {ReasonExt(1)}}),
      Stat(4, strength, "strength", {8, "resolve", {ReasonExt(-1)}}, {9, "resolve", {StaminaExt(1)}}),
      Story(10, {12, "resolve", {ReasonExt(-2), StaminaExt(-2)}})},
     Opens(HotBath, 10, 11), Write::Button, false, {}, nullptr},
    {obj::evt_003_weirdfuneral, "WEIRD FUNERAL", "village", 12, 3, 7, true, 3, -1, &evt003, -1,
     {Story(2, {7, "resolve", {StaminaExt(1)}}),
      Stat(3, strength, "strength", {8, "resolve", {Experience(10)}}, {9, "resolve", {Grant("injury")}}),
      Stat(4, charisma, "charisma", {10, "resolve", {Experience(10)}}, {11, "resolve", {StaminaExt(2)}}),
      Story(5, {12, "resolve", {Experience(10)}})},
     Opens(FolkloreStudies, 5, 6), Write::Button, false, {}, nullptr},
    {obj::evt_004_stonestatues, "STONE STATUES", "city", 17, 4, 1, true, 1, -1, &evt004, 2, {}, {}, Write::Button,
     false, {}, &kStoneStatues},
    {obj::evt_005_silentstreet, "SILENT STREET", "city", 18, 5, 1, true, 1, -1, &evt005, 0, {}, {}, Write::Button,
     false, {ReasonExt(1)}, nullptr},
    // The third option is open to the paranoid, yet acts plain too.
    {obj::evt_006_oldnewspapers, "OLD NEWSPAPERS", "school", 20, 6, 2, true, 2, -1, &evt006, -1,
     {Stat(2, knowledge, "knowledge", {4, "resolve", {EventDoom(-3), Experience(10)}}, {5, "resolve", {EventDoom(5)}}, 1),
      Story(3, {6, "resolve", {StaminaExt(1)}}), Story(7, {9, "resolve", {ReasonExt(2), DoomAdd(-5)}})},
     Opens(Paranoid, 7, 8, true), Write::Button, false, {}, nullptr},
    {obj::evt_007_unfinishedpainting, "UNFINISHED PAINTING", "apartment", 3, 7, 9, true, 1, -1, &evt007, -1,
     {Stat(2, charisma, "charisma", {3, "resolve", {Experience(5)}}, {4, "resolve", {ReasonExt(2)}})}, {},
     Write::Button, false, {}, &kPainting},
    {obj::evt_008_metropackage, "ODDLY SHAPED PACKAGE", "city", 4, 8, 1, true, 2, -1, &evt008, -1,
     {Stat(2, dexterity, "dexterity", {4, "resolve", {Experience(8), Picture(5)}}, {5, "resolve", {ReasonExt(2), Picture(5)}}, 1),
      Story(3, {6, "resolve", {StaminaExt(1)}})},
     {}, Write::Direct, false, {}, &kPackage},
    {obj::evt_009_movingcompany, "MOVING COMPANY", "city", 6, 9, 1, true, 2, -1, &evt009, -1,
     {Stat(2, strength, "strength", {5, "resolve", {Experience(5)}}, {6, "resolve", {StaminaExt(2)}}),
      Story(3, {7, "resolve", {Grant("magicitem")}})},
     Opens(LightCarried, 3, 4), Write::Direct, false, {}, nullptr},
    {obj::evt_010_appointment, "PROFESSOR TAKEUCHI", "village", 1, 10, 7, true, 3, -1, &evt010, -1,
     {Stat(2, knowledge, "knowledge", {6, "resolve", {Experience(10)}}, {7, "resolve", {Grant("injury")}}),
      Stat(3, perception, "perception", {8, "resolve", {Grant("searchroom")}}, {9, "resolve", {StaminaExt(2)}}),
      Story(5, {10, "resolve", {Grant("magicitem")}})},
     Opens(OccultSigns, 5, 4), Write::Button, false, {}, &kAppointment},
    {obj::evt_011_illusionshattered, "ILLUSION SHATTERED", "village", 128, 11, 7, true, 2, 12, &evt011, -1,
     {Story(2, {4, "resolve", {Grant("curse")}}), Story(3, {5, "otherworld", {}})}, {}, Write::Button, false, {},
     nullptr},
    {obj::evt_012_forestritual, "FOREST RITUAL", "forest", 27, 12, 5, true, 2, -1, &evt012, -1,
     {Stat(2, strength, "strength", {5, "resolve", {Experience(5)}}, {6, "resolve", {StaminaExt(2)}}),
      Story(3, {7, "resolve", {EventDoom(-3)}})},
     Opens(RobeWorn, 3, 4), Write::Button, false, {}, nullptr},
    {obj::evt_013_strangemarkings, "STRANGE MARKINGS", "forest", 28, 13, 5, true, 1, -1, &evt013, -1,
     {Stat(2, knowledge, "knowledge", {5, "resolve", {Experience(5)}}, {6, "resolve", {}}),
      Story(3, {7, "spell", {}})},
     Opens(LightCarried, 3, 4), Write::Button, false, {}, &kMarkings},
    {obj::evt_014_curiousbookstore, "CURIOUS BOOKSTORE", "village", 31, 14, 7, true, 3, -1, &evt014, -1,
     {Pay(2, "story", {7, "spell", {Funds(-2)}}, {8, "resolve", {}}, 1),
      Pay(3, "story", {7, "resolve", {Grant("magicitem"), Funds(-3)}}, {8, "resolve", {}}, 2),
      Story(4, {9, "resolve", {}}), Story(5, {10, "resolve", {ReasonExt(2), Funds(4)}})},
     Opens(YakuzaCard, 5, 6), Write::Button, false, {}, nullptr},
    {obj::evt_015_paranoidpatient, "PARANOID PATIENT", "hospital", 33, 15, 3, true, 2, -1, &evt015, -1,
     {Stat(2, charisma, "charisma", {5, "resolve", {Ally()}}, {6, "resolve", {StaminaExt(2)}}),
      Story(3, {7, "resolve", {Ally(), EventDoom(2)}})},
     Opens(ParanoidNow, 3, 4), Write::Button, false, {}, nullptr},
    {obj::evt_016_schoolbathroom, "SCHOOL BATHROOM", "school", 7, 16, 2, true, 2, -1, &evt016, -1,
     {Story(2, {6, "combat", {Picture(8)}}), Story(3, {7, "resolve", {ReasonExt(2)}}),
      Story(4, {8, "resolve", {EventDoom(-3), Add(kv_global::achiev_purify, 1)}})},
     Opens(HolyCandle, 4, 5), Write::Button, false, {}, &kBathroom},
    {obj::evt_017_cadavertheater, "CADAVER THEATER", "mansion", 129, 17, 6, true, 1, 14, &evt017, 0, {}, {},
     Write::Button, false, {ReasonExt(2)}, nullptr},
    {obj::evt_018_coldtrail, "COLD TRAIL", "mansion", 40, 18, 6, true, 2, -1, &evt018, -1,
     {Stat(2, dexterity, "dexterity", {4, "resolve", {Experience(10)}}, {5, "resolve", {EventDoom(2)}}, 1),
      Story(3, {6, "resolve", {Grant("searchroom")}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_019_airforce, "AIR FORCE", "seaside", 46, 19, 4, true, 1, -1, &evt019, 0, {}, {}, Write::Button,
     false, {EventDoom(4), ReasonExt(-2)}, nullptr},
    {obj::evt_020_carvings, "CARVINGS", "forest", 49, 20, 5, true, 2, -1, &evt020, -1,
     {Stat(2, knowledge, "knowledge", {5, "resolve", {Experience(5)}}, {6, "resolve", {EventDoom(2)}}, 1),
      Story(3, {7, "resolve", {Experience(10)}})},
     Opens(CameraCarried, 3, 4), Write::Button, false, {}, nullptr},
    {obj::evt_021_smokebreak, "SMOKE BREAK", "item", 128, 21, 0, true, 1, 8, &evt021, 0, {}, {}, Write::Button,
     false, {Reason(-1)}, &kSmokeBreak},
    {obj::evt_022_psychward, "PSYCH WARD", "hospital", 34, 22, 3, true, 2, -1, &evt022, -1,
     {Story(5, {6, "resolve", {DoomAdd(4)}}), Story(3, {7, "resolve", {DoomAdd(-2)}})},
     Opens(ArcaneGrasp, 3, 4), Write::Direct, true, {}, nullptr},
    {obj::evt_023_friend, "OLD FRIEND", "city", 128, 23, 1, true, 2, 84, &evt023, -1,
     {Stat(2, charisma, "charisma", {6, "resolve", {Experience(5), ReasonExt(1)}}, {7, "resolve", {ReasonExt(-1)}}),
      Pay(3, "story", {8, "resolve", {Funds(-1), Experience(7)}}, {10, "resolve", {ReasonExt(2)}})},
     {}, Write::Button, false, {}, &kFriend},
    {obj::evt_024_cursedgrimoire, "CURSED GRIMOIRE", "mansion", 26, 24, 6, true, 3, -1, &evt024, -1,
     {Stat(2, knowledge, "knowledge", {5, "resolve", {Experience(10)}}, {6, "resolve", {DoomAdd(2), Grant("curse")}}),
      Story(3, {7, "resolve", {DoomAdd(-3)}}), Story(4, {8, "resolve", {Grant("injury"), Grant("book")}})},
     {}, Write::Button, true, {}, nullptr},
    {obj::evt_025_floods, "FLOODS", "village", 51, 25, 7, true, 2, -1, &evt025, -1,
     {Story(2, {5, "resolve", {EventDoom(3)}}), Story(3, {6, "resolve", {Experience(5)}})},
     Opens(MapAtHand, 3, 4), Write::Button, false, {}, nullptr},
    {obj::evt_026_hillsidethicket, "HILLSIDE THICKET", "forest", 52, 26, 5, true, 1, -1, &evt026, 0, {}, {},
     Write::Direct, false, {ReasonExt(2)}, nullptr},
    {obj::evt_027_blacksludge, "BLACK SLUDGE", "school", 53, 27, 2, true, 2, -1, &evt027, -1,
     {Story(2, {5, "resolve", {EventDoom(2)}}),
      Stat(3, perception, "perception", {6, "resolve", {Experience(5)}}, {7, "resolve", {Grant("injury")}}),
      Story(4, {8, "resolve", {}})},
     Opens(EmptyBottle, 4, 9), Write::Button, false, {}, &kSludge},
    {obj::evt_028_trophycase, "TROPHY CASE", "school", 55, 28, 2, true, 2, -1, &evt028, -1,
     {Stat(2, luck, "luck", {4, "resolve", {Experience(5)}}, {5, "resolve", {ReasonExt(2)}}),
      Story(3, {6, "resolve", {StaminaExt(1), Funds(1)}}), Story(8, {9, "resolve", {}})},
     Opens(TinyKey, 8, 7), Write::Button, false, {}, &kTrophy},
    {obj::evt_029_noneuclidan, "NON-EUCLIDAN 101", "school", 56, 29, 2, true, 2, -1, &evt029_n, -1,
     {Story(2, {5, "resolve", {ReasonExt(1)}}), Story(3, {6, "resolve", {ReasonExt(-1)}})},
     Opens(Voded, 3, 4), Write::Button, false, {}, &kNonEuclidan},
    {obj::evt_030_computerroom, "COMPUTER ROOM", "school", 57, 30, 2, true, 2, -1, &evt030, -1,
     {Stat(2, knowledge, "knowledge", {4, "resolve", {DoomAdd(-2)}}, {5, "resolve", {Picture(58), ReasonExt(2)}}),
      Story(3, {6, "resolve", {StaminaExt(2)}})},
     {}, Write::Direct, false, {}, nullptr},
    {obj::evt_031_deadcop, "410 BILLION", "city", 59, 31, 1, true, 3, -1, &evt031, -1,
     {Story(2, {5, "resolve", {}}), Story(3, {6, "resolve", {Experience(15)}}),
      Story(4, {7, "resolve", {ReasonExt(-2)}})},
     {}, Write::Button, false, {}, &kDeadCop},
    {obj::evt_032_strugglingartist, "STRUGGLING ARTIST", "apartment", 60, 32, 9, true, 3, -1, &evt032, -1,
     {{Test::Story, 2, nullptr, 0, "story", {4, "resolve", {}}, {5, "resolve", {}}}, Story(3, {6, "resolve", {}}),
      Story(7, {8, "resolve", {Look(0), Add(kv_global::status_meme, 1), Picture(139)}})},
     {}, Write::Direct, false, {}, &kArtist},
    {obj::evt_033_hilltopshrine, "HILLTOP SHRINE", "village", 128, 33, 7, true, 2, 16, &evt033, -1,
     {Stat(2, strength, "strength", {4, "resolve", {Experience(5)}}, {5, "resolve", {Stamina(2)}}),
      Story(3, {6, "resolve", {Experience(5), DoomAdd(2)}})},
     {}, Write::Direct, false, {}, nullptr},
    {obj::evt_034_visitor, "VISITOR", "apartment", 128, 34, 9, true, 2, 85, &evt034, -1,
     {Stat(2, dexterity, "dexterity", {4, "resolve", {}}, {5, "resolve", {}}), Story(3, {6, "resolve", {DoomAdd(3)}})},
     {}, Write::Direct, false, {}, &kVisitor},
    {obj::evt_035_iceup, "ICE UP", "seaside", 63, 35, 4, true, 1, -1, &evt035, -1,
     {Stat(2, strength, "strength", {3, "resolve", {Experience(5)}}, {4, "resolve", {Stamina(2)}}),
      Story(6, {7, "resolve", {Experience(20), DoomAdd(2)}})},
     Opens(ArcaneGrasp, 6, 5), Write::Direct, false, {}, nullptr},
    {obj::evt_036_hiddencults, "HIDDEN CULTS", "global", 64, 36, 0, true, 1, -1, &evt036, 0, {}, {}, Write::Direct,
     false, {Grant("curse")}, nullptr},
    {obj::evt_037_towerwindow, "TOWER WINDOW", "mansion", 67, 37, 6, true, 2, -1, &evt037, -1,
     {Stat(2, charisma, "charisma", {4, "resolve", {ReasonExt(1), Experience(1)}}, {5, "otherworld", {ReasonExt(1)}}),
      Story(3, {6, "otherworld", {ReasonExt(-1)}}), Story(8, {9, "resolve", {ReasonExt(-2), Experience(5)}})},
     Opens(QuickThinking, 8, 7), Write::Button, false, {}, nullptr},
    {obj::evt_038_bath, "BATH", "mansion", 41, 38, 6, true, 1, -1, &evt038, -1,
     {Story(2, {6, "resolve", {ReasonExt(-1)}}), Story(3, {7, "resolve", {Add(kv_global::doom, -3)}}),
      Story(5, {8, "resolve", {StaminaExt(-1), ReasonExt(-1)}})},
     Opens(HotBathNow, 5, 4), Write::Button, false, {}, nullptr},
    {obj::evt_039_invisiblewatcher, "INVISIBLE WATCHER", "seaside", 38, 39, 4, true, 1, -1, &evt039, 0, {}, {},
     Write::Direct, false, {ReasonExt(2)}, nullptr},
    {obj::evt_040_lighthouserumor, "LIGHTHOUSE RUMOR", "seaside", 36, 40, 99, true, 1, -1, &evt040, 0, {}, {},
     Write::Direct, false, {Add(kv_global::ending_ufo, 1), Stamina(1)}, nullptr},
    {obj::evt_041_mail, "MAIL DAY", "apartment", 11, 41, 9, true, 2, -1, &evt041, -1,
     {Stat(2, luck, "luck", {4, "resolve", {}}, {5, "resolve", {}}), Story(3, {6, "resolve", {StaminaExt(1)}})},
     {}, Write::Button, false, {}, &kMail},
    {obj::evt_042_faceinthewindow, "FACE IN THE WINDOW", "seaside", 14, 42, 4, true, 1, -1, &evt042, 0, {}, {},
     Write::Direct, false, {DoomAdd(2)}, nullptr},
    {obj::evt_043_eyesinthedark, "EYES IN THE DARK", "mansion", 15, 43, 6, true, 1, -1, &evt043, -1,
     {Story(2, {5, "resolve", {ReasonExt(2)}}),
      Story(3, {6, "resolve", {Add(kv_global::doom, -3), Add(kv_global::achiev_purify, 1)}})},
     Opens(HolyCandle, 3, 4), Write::Button, false, {}, nullptr},
    {obj::evt_044_elevatorride, "ELEVATOR RIDE", "hospital", 16, 44, 3, true, 1, -1, &evt044, -1,
     {Stat(4, luck, "luck", {2, "resolve", {}}, {3, "resolve", {}})}, {}, Write::Button, false, {}, &kElevator},
    {obj::evt_045_schoolkitchen, "SCHOOL KITCHEN", "school", 54, 45, 2, true, 3, -1, &evt045, -1,
     {Stat(2, perception, "perception", {5, "resolve", {Item(kv_object::itm_001_steakknife)}}, {6, "resolve", {ReasonExt(2)}}),
      Stat(3, knowledge, "knowledge", {7, "resolve", {StaminaExt(-2)}}, {8, "resolve", {}}),
      Story(4, {9, "resolve", {ReasonExt(3)}})},
     {}, Write::Button, false, {}, nullptr},
};

int OptionCount(const Card& c) {
    int n = 0;
    while (n < 4 && c.options[n].test != Test::Absent) ++n;
    return n;
}

// The open and the closed layout of a card with n options.
int OpenLayout(int n) { return n == 4 ? 8 : n; }
int ClosedLayout(int n) { return n == 4 ? 9 : n == 3 ? 7 : 5; }

void Apply(kiv::Frame& frame, const Effect (&effects)[4]) {
    for (const Effect& e : effects) {
        switch (e.what) {
            case Do::End: return;
            case Do::ReasonExt: Script(event_reason_loss_ext, e.n); break;
            case Do::Reason: Script(event_reason_loss, e.n); break;
            case Do::StaminaExt: Script(event_stamina_loss_ext, e.n); break;
            case Do::Stamina: Script(event_stamina_loss, e.n); break;
            case Do::EventDoom: Script(event_doom, e.n); break;
            case Do::DoomAdd: Script(doom_add, e.n); break;
            case Do::Funds: G(funds) += kiv::Value(e.n); break;
            case Do::Experience: G(experience) += kiv::Value(e.n); break;
            case Do::Grant: Script(newcard_random, kiv::Value(e.word)); break;
            case Do::Picture: Script(pc88_update, 0, 93, e.n); break;
            case Do::Ally: Script(script_newally); break;
            case Do::Add: GId(e.counter->id) += kiv::Value(e.n); break;
            case Do::Look: Self(event_look) = e.n; break;
            case Do::Item: Script(newcard_item, e.n); break;
            case Do::Own: e.own(frame); break;
            case Do::Sound: Script(audio_play_sound_ext, e.n, 1, 0); break;
            case Do::Spawn: Script(instance_create, 0, 0, e.n); break;
        }
    }
}

void Resolve(kiv::Frame& frame, const Card& c, int i, bool success) {
    const Outcome& o = success ? c.options[i - 1].success : c.options[i - 1].failure;
    if (success) Script(event_success, i, kiv::Value(o.kind));
    else Script(event_failure, i, kiv::Value(o.kind));
    Apply(frame, o.effects);
}

kiv::Value Element(kiv::Frame& frame, int k) { return k == kNoText ? Str("") : Self(card).get()[k]; }

// Option i answered: its test (or payment) decides the outcome.
void Answer(kiv::Frame& frame, const Card& c, int i) {
    switch (c.options[i - 1].test) {
        case Test::Stat:
            Script(event_test, i);
            Resolve(frame, c, i, Self(passed).get().truth());
            break;
        case Test::Funds: Resolve(frame, c, i, Gt(G(funds), c.options[i - 1].minus)); break;
        case Test::Above: Resolve(frame, c, i, Gt(GId(c.options[i - 1].stat->id), c.options[i - 1].minus)); break;
        case Test::Story: Resolve(frame, c, i, true); break;
        case Test::Absent: break;
    }
}

// A one-button card whose button bears its own label (read afresh from the
// text object): the first press answers that option; once the outcome has
// put a closing label on the button, the press closes the card.
bool AnswersOnItsButton(kiv::Frame& frame, const Card& c) {
    if (c.closing >= 0 || c.layout != 1 || c.gate.open || OptionCount(c) != 1) return false;
    return Eq(Self(event)[1][0], kv_event::Transl(frame, c.texts->id, c.options[0].label));
}

}  // namespace

const Card* Find(int object) {
    for (std::span<const Card> table : {std::span<const Card>(kCards), Cards046(), Cards065(), Cards081(), Cards096(),
                                            Cards110(), Cards122(), Cards141(), Cards150(), Cards165()})
        for (const Card& c : table)
            if (c.object == object) return &c;
    return nullptr;
}

}  // namespace kv_eventcards

using kv_eventcards::Card;
using kv_eventcards::Test;

KIV_EVENT(o_event, CardCreate) {
    const Card* c = kv_eventcards::Find(Self(object_index).get().int32());
    if (!c) return;
    const int n = kv_eventcards::OptionCount(*c);
    Line(1); Script(event_status_ini);
    Line(2); Script(event_threat_ini, c->threat);
    Line(3); if (c->cardview) Script(event_cardview_ini, c->number);
    Line(4); Script(event_init,
                    c->titleText >= 0 ? kv_event::Transl(frame, c->texts->id, c->titleText) : kiv::Value(c->title),
                    kiv::Value(c->location), c->image, c->number, Str("zovar"), c->layout);
    Line(5); if (c->look >= 0) Self(event_look) = c->look;
    Line(6); Self(card) = kiv::TargetVar(kv_object::_transl, c->texts->id).get();
             Self(event_name) = Self(card).get()[0];
             Self(event_flavor) = Self(card).get()[1];
    Line(7); if (c->closing >= 0)
                 Script(event_button, 1, kv_event::Transl(frame, kv_self::evt_resolve.id, c->closing), 12, Str("story"));
             for (int i = 1; i <= n; ++i) {
                 const kv_eventcards::Option& o = c->options[i - 1];
                 if (c->gate.open && i == n) continue;
                 kiv::Value value = 12;
                 if (o.test == Test::Stat) value = GId(o.stat->id).get() - kiv::Value(o.minus);
                 if (c->write == kv_eventcards::Write::Direct) {
                     Self(event).set(i, 0, kv_eventcards::Element(frame, o.label));
                     Self(event).set(i, 1, value);
                     Self(event).set(i, 2, kiv::Value(o.word));
                 } else {
                     Script(event_button, i, kv_eventcards::Element(frame, o.label), value, kiv::Value(o.word));
                 }
             }
    Line(8); if (c->gate.open) {
                 const bool open = c->gate.open(frame);
                 Self(event_choices) = open ? kv_eventcards::OpenLayout(n) : kv_eventcards::ClosedLayout(n);
                 kiv::Value label = Self(card).get()[open ? c->gate.openLabel : c->gate.closedLabel];
                 if (c->write == kv_eventcards::Write::Direct) {
                     Self(event).set(n, 0, label);
                     Self(event).set(n, 1, 12);
                     Self(event).set(n, 2, Str("story"));
                 } else {
                     Script(event_button, n, label, 12, Str("story"));
                 }
             }
    Line(9); for (int i = 1; i <= 4; ++i) {
                 const bool has = i <= n;
                 Self(flavor_success).set(i, has ? kv_eventcards::Element(frame, c->options[i - 1].success.text) : Str(""));
                 Self(flavor_failure).set(i, has ? kv_eventcards::Element(frame, c->options[i - 1].failure.text) : Str(""));
             }
    if (c->hooks && c->hooks->setUp) c->hooks->setUp(frame);
}

KIV_EVENT(o_event, CardPress) {
    const Card* c = kv_eventcards::Find(Self(object_index).get().int32());
    if (!c) return;
    const int n = kv_eventcards::OptionCount(*c);
    Line(1); Script(event_canpress);
             if (!Self(canpress).get().truth()) return;
    Line(2); Script(event_choice);
    Line(3); if (Eq(Self(event_choices), 1) && Eq(Self(button_pressed), 1)) {
                 if (c->hooks && c->hooks->closingPress && c->hooks->closingPress(frame)) return;
                 if (kv_eventcards::AnswersOnItsButton(frame, *c)) {
                     kv_eventcards::Answer(frame, *c, 1);
                     return;
                 }
                 Script(event_generic);
                 if (c->hooks && c->hooks->afterClosing) c->hooks->afterClosing(frame);
                 for (const kv_eventcards::Effect& e : c->closingEffects) {
                     if (e.what == kv_eventcards::Do::End) break;
                     const kv_eventcards::Effect one[4] = {e};
                     kv_eventcards::Apply(frame, one);
                 }
                 return;
             }
    Line(4); if (!Gt(Self(event_choices), 1)) return;
             const int i = Self(button_pressed).get().int32();
             if (i < 1 || i > n) return;
             if (c->gate.open && i == n && !c->gate.runsClosed &&
                 !Eq(Self(event_choices), kv_eventcards::OpenLayout(n)))
                 return;
    Line(5); if (c->freshDie) Script(new_card);
             if (c->hooks && c->hooks->optionPress && c->hooks->optionPress(frame, i)) return;
    Line(6); kv_eventcards::Answer(frame, *c, i);
}
