// The rows of event cards 096 to 109 and of the first two cards of the
// perfect form, and the steps of their own: the petty thief's picture in
// the seed word's variant, the cult's hand-over, the substitute teacher's
// scare, the sleeping nurse's threat, the drifting classroom's music and
// its curse, the dead man's float's fight, the fish heads' place and the
// next move's wait for the card to settle.
#include "game/Known.h"
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;

// Card 97: in the seed word's variant 2 the thief is another face; the
// reveal has not begun, so the picture shows so from its first band. A run
// continued from its save has no seed word: the plain variant.
void PettyThiefSetUp096(kiv::Frame& frame) {
    Line(10); if (!Eq(kv_known::Known(kv_global::seedcode, 0), 2)) return;
              Self(event_image) = 133;
              Self(aimage).set(0, 133);
}
const Hooks kPettyThief096{PettyThiefSetUp096, nullptr, nullptr, nullptr};

// Card 98: its one button hands the run back itself, then the cult's
// pamphlet costs two stamina, no penalty added.
bool CultClose096(kiv::Frame& frame) {
    Line(3); Script(draw_card, 0);
    Line(4); Script(event_stamina_loss, 2);
    return true;
}
const Hooks kCult096{nullptr, CultClose096, nullptr, nullptr};

// Card 99: the story option stages the scare and leaves the card open, the
// luck test still on offer under a die rolled anew, the story's button a
// dead white label.
void SubstituteSetUp096(kiv::Frame& frame) {
    Line(10); Self(angle) = 0;
    Line(11); Self(trigger) = 0;
}
bool SubstituteOption096(kiv::Frame& frame, int i) {
    if (i != 2) return false;
    Line(6); if (!Eq(Self(event)[2][0], kv_event::Transl(frame, evt099.id, 3))) return true;
    Line(7); Script(instance_create, 0, 0, kv_object::o_curtain_event);
    Line(8); Script(new_card);
    Line(9); Call(io_clear);
    Line(10); Self(targ) = Call(choose, 0, 1, 2);
    Line(11); for (int k = 0; k < 20; ++k) {
                  Self(a) = Script(instance_create, 0, 0, kv_object::o_glitch);
                  Of(Self(a).get(), target) = Self(targ).get();
              }
    Line(12); Self(trigger) = 1;
    Line(13); Script(new_card);
    Line(14); Self(event_flavor) = Self(text_up).get() + Self(flavor_success)[2];
    Line(15); Self(bb) = Script(instance_create, Self(mouse_x), Self(mouse_y), kv_object::o_mark);
              Of(Self(bb).get(), image_index) = 0;
    Line(16); Script(audio_play_sound_ext, 27, 1, 0);
    Line(17); Script(event_reason_loss_ext, 2);
    Line(18); Script(audio_play_sound_ext, 58, 1, 0);
    Line(19); Self(event_choices) = 5;
    Line(20); Self(event).set(1, 0, kv_event::Transl(frame, evt099.id, 2));
              Self(event).set(2, 0, kv_event::Transl(frame, evt099.id, 7));
    return true;
}
const Hooks kSubstitute096{SubstituteSetUp096, nullptr, nullptr, SubstituteOption096};

bool FirstAid096(kiv::Frame&) { return Ne(G(upgrade_firstaid), 0); }
bool ShovelCarried096(kiv::Frame&) { return Ne(G(item_shovel), 0); }
bool AnatomyClass096(kiv::Frame&) { return Gt(G(upgrade_anatomyclass), 0); }

// Card 100: the hospital's own threat (place 3) eases or rises a level,
// within 0 to 3.
void ThreatEases096(kiv::Frame& frame) {
    Line(7); if (Gt(G(map_threat)[3], 0)) G(map_threat).set(3, G(map_threat)[3] - kiv::Value(1));
}
void ThreatRises096(kiv::Frame& frame) {
    Line(7); if (Lt(G(map_threat)[3], 3)) G(map_threat).set(3, G(map_threat)[3] + kiv::Value(1));
}

// Card 102: the float answers on its one button with the fight's label;
// the next press throws the card away, adds a doom and calls the bloated
// teacher in.
bool FloatClose096(kiv::Frame& frame) {
    Line(3); if (Eq(Self(event)[1][0], kv_event::Transl(frame, evt102.id, 2))) {
                 Script(event_success, 1, kv_event::Transl(frame, evt_resolve.id, 3));
                 return true;
             }
    Line(4); Call(instance_destroy);
    Line(5); Script(doom_add, 1);
    Line(6); Call(io_clear);
    Line(7); Script(instance_create, 0, 0, kv_object::nenm_028_bloatedteacher);
    return true;
}
const Hooks kFloat096{nullptr, FloatClose096, nullptr, nullptr};

// Card 103: the experience comes before the outcome, and a failure pays
// more for the curse it leaves. Closing brings the mystery music back and
// stops the classroom's drone before the hand-over.
bool DriftingOption096(kiv::Frame& frame, int i) {
    Line(6); Script(event_test, i);
    Line(7); if (Self(passed).get().truth()) {
                 G(experience) += 10;
                 Script(event_success, i, Str("resolve"));
             }
    Line(8); if (!Self(passed).get().truth()) {
                 G(experience) += 20;
                 Script(newcard_injury, kv_object::stat_020_cursedsigns);
                 Script(event_failure, i, Str("resolve"));
             }
    return true;
}
bool DriftingClose096(kiv::Frame& frame) {
    Line(3); Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
    Line(4); Call(audio_stop_sound, 33);
    Line(5); Script(event_generic);
    return true;
}
const Hooks kDrifting096{nullptr, DriftingClose096, nullptr, DriftingOption096};

// Card 106 shows the badge of the mystery's special place it is dealt at.
void FishHeadsSetUp096(kiv::Frame& frame) {
    Line(10); Self(event_location) = Of(kv_object::overload, special_location)[1];
}
const Hooks kFishHeads096{FishHeadsSetUp096, nullptr, nullptr, nullptr};

// Card 109 takes an option only once it has settled in; a press before
// that is spent on nothing.
bool NextMoveOption096(kiv::Frame& frame, int) { return !Self(can_click).get().truth(); }
const Hooks kNextMove096{nullptr, nullptr, nullptr, NextMoveOption096};

using kv_global::knowledge, kv_global::charisma, kv_global::strength, kv_global::dexterity,
    kv_global::perception, kv_global::luck;
namespace obj = kv_object;

const Card kCards096[] = {
    {obj::evt_096_rainingblood, "OLD NEWSPAPERS", "apartment", 128, 96, 9, true, 2, 87, &evt096, -1,
     {Stat(2, charisma, "charisma", {4, "resolve", {ReasonExt(-4)}}, {5, "resolve", {ReasonExt(2)}}),
      Stat(3, knowledge, "knowledge", {6, "resolve", {Experience(5)}}, {7, "resolve", {StaminaExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    // One tested option whose button, once answered, closes the card.
    {obj::evt_097_pettythief, "PETTY THIEF", "downtown", 132, 97, 99, true, 1, -1, &evt097, -1,
     {Stat(2, perception, "perception", {3, "resolve", {Experience(5)}}, {4, "resolve", {Funds(-2)}})}, {},
     Write::Button, false, {}, &kPettyThief096},
    {obj::evt_098_cultcard, "CULT OF THE FORGOTTEN", "global", 134, 98, 99, true, 1, -1, &evt098, 0, {}, {},
     Write::Button, false, {}, &kCult096},
    {obj::evt_099_substituteteacher, "SUBSTITUTE TEACHER", "school", 128, 99, 2, true, 2, 23, &evt099, -1,
     {Stat(2, luck, "luck", {5, "resolve", {Experience(5)}}, {6, "resolve", {StaminaExt(2)}}),
      Story(3, {4, "resolve", {}})},
     {}, Write::Button, false, {}, &kSubstitute096},
    {obj::evt_100_sleepingnurse, "SLEEPING NURSE", "hospital", 128, 100, 3, true, 4, 26, &evt100, -1,
     {Stat(2, dexterity, "dexterity", {7, "resolve", {Experience(10)}}, {8, "resolve", {ReasonExt(1)}}),
      Story(3, {9, "resolve", {DoomAdd(2), Own(ThreatEases096)}}),
      Story(4, {10, "resolve", {Experience(10), Own(ThreatRises096)}}), Story(5, {11, "resolve", {Experience(10)}})},
     Opens(FirstAid096, 5, 6), Write::Button, true, {}, nullptr},
    {obj::evt_101_yatsuhakamura, "YATSUHAKA-MURA", "city", 128, 101, 1, true, 4, 27, &evt101, -1,
     {Stat(2, perception, "perception", {7, "resolve", {Experience(5)}}, {8, "resolve", {EventDoom(2)}}),
      Stat(3, charisma, "charisma", {9, "resolve", {Experience(5)}}, {10, "resolve", {StaminaExt(1)}}),
      Story(4, {11, "resolve", {ReasonExt(1)}}), Story(5, {12, "resolve", {Experience(5), Funds(2)}})},
     Opens(ShovelCarried096, 5, 6), Write::Button, false, {}, nullptr},
    {obj::evt_102_deadmansfloat, "DEAD MAN'S FLOAT", "school", 128, 102, 2, true, 1, 31, &evt102, -1,
     {Story(2, {3, "combat", {}})}, {}, Write::Direct, false, {}, &kFloat096},
    {obj::evt_103_driftingclassroom, "DRIFTING CLASSROOM", "otherworld", 128, 103, 99, true, 2, -1, &evt103, -1,
     {Stat(2, dexterity, "dexterity", {4, "resolve", {}}, {5, "resolve", {}}, 1),
      Stat(3, strength, "strength", {6, "resolve", {}}, {7, "resolve", {}}, 1)},
     {}, Write::Direct, false, {}, &kDrifting096},
    {obj::evt_104_gymdoll, "GYM DOLL", "school", 128, 104, 2, true, 2, 36, &evt104, -1,
     {Story(2, {5, "resolve", {Look(37), ReasonExt(2)}}), Story(3, {6, "resolve", {ReasonExt(-2)}})},
     Opens(AnatomyClass096, 3, 4), Write::Direct, true, {}, nullptr},
    {obj::evt_105_crabfeast, "CRAB FEAST", "seaside", 47, 105, 4, true, 2, -1, &evt105, -1,
     {Stat(2, dexterity, "dexterity", {4, "resolve", {Experience(10)}}, {5, "resolve", {StaminaExt(2)}}),
      Story(3, {6, "resolve", {ReasonExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_106_fishheads, "FISH HEADS", "city", 141, 106, 99, true, 1, -1, &evt106, 0, {}, {}, Write::Button,
     false, {Stamina(1), Reason(1)}, &kFishHeads096},
    {obj::evt_107_metrohands, "METRO RIDE", "city", 142, 107, 1, true, 2, -1, &evt107, -1,
     {Stat(2, luck, "luck", {4, "resolve", {EventDoom(-2)}}, {5, "resolve", {Picture(143), ReasonExt(2)}}),
      Story(3, {6, "resolve", {DoomAdd(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_108_sunsetbreak, "SUNSET BREAK", "hospital", 140, 108, 3, true, 2, -1, &evt108, -1,
     {Story(2, {4, "resolve", {Experience(10), ReasonExt(2)}}), Story(3, {5, "resolve", {ReasonExt(-1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_109_nextmove, "NEXT MOVE", "apartment", 136, 109, 9, true, 2, -1, &evt109, -1,
     {Stat(2, strength, "strength", {4, "resolve", {Experience(10)}}, {5, "resolve", {Stamina(2)}}),
      Story(3, {6, "resolve", {DoomAdd(1)}})},
     {}, Write::Button, false, {}, &kNextMove096},
    // The first two steps towards the perfect form, dealt from the old
    // god's own deck: the hand-over, then a stat raised and reason spent.
    {obj::evt_127_towardstheperfectforma, "TOWARDS THE PERFECT FORM (A)", "diruzodi", 128, 127, 99, true, 1, 59,
     &evt127, 0, {}, {}, Write::Button, false, {Add(perception, 3), Reason(2)}, nullptr},
    {obj::evt_128_towardstheperfectformb, "TOWARDS THE PERFECT FORM (B)", "diruzodi", 128, 128, 99, true, 1, 60,
     &evt128, 0, {}, {}, Write::Button, false, {Add(strength, 3), Reason(1)}, nullptr},
};

}  // namespace

std::span<const Card> Cards096() { return kCards096; }

}  // namespace kv_eventcards
