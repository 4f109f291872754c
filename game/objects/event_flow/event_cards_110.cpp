// The rows of event cards 110 to 121, and the steps of their own: the
// flame's spell, the bad feeling that stirs the place last searched, the
// raffle's purse, the lighthouse's two trials of blood settled by a fixed
// threshold, and the seamstress's story with its music, its flash and the
// spook that takes the place of a failure (her step and drawing are in
// evt_119_seamstressstory.cpp).
#include "game/Known.h"
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;

// Card 112: the pillar of flame teaches its own spell.
void FlameSpell112(kiv::Frame& frame) { Line(7); Script(newcard_spell_ext, kv_object::spl_010_flameofithotu); }

// Card 113: the place whose deck was last drawn from grows more dangerous.
// Nothing has drawn from a place deck yet at the start of the program, and a
// deck number past the map's places has no threat of its own: then the
// feeling stirs nothing.
void BadFeeling113(kiv::Frame& frame) {
    Line(4); kiv::Value deck = kv_known::Known(kv_global::investigating_deck, kiv::Value());
             kiv::Value threat = kv_known::Known(kv_global::map_threat, kiv::Value());
             if (!deck.isReal() || !Call(is_array, threat).truth()) return;
             if (Lt(deck, 0) || !Lt(deck, Call(array_length, threat))) return;
             G(map_threat).set(deck, threat[deck.int32()] + kiv::Value(1));
}

// Card 115: the raffle wants a fund to play and two for the ticket; short
// of them, the hidden fourth record tells the player so and it costs reason.
// Option 1 with funds is the row's luck test; option 3 is the row's.
void NoFunds115(kiv::Frame& frame) {
    Script(event_failure, 4, Str("resolve"));
    Script(event_reason_loss_ext, 1);
}
bool RaffleOption115(kiv::Frame& frame, int i) {
    if (i == 1) {
        Line(6); if (Gt(G(funds), 0)) return false;
        Line(7); NoFunds115(frame);
        return true;
    }
    if (i == 2) {
        Line(8); if (!Gt(G(funds), 1)) {
                     NoFunds115(frame);
                     return true;
                 }
        Line(9); G(funds) -= 2;
        Line(10); Script(event_success, 2, Str("resolve"));
        Line(11); G(mystery_trigger).set(4, 1);
        return true;
    }
    return i != 3;  // the hidden record takes no press of its own
}
const Hooks kRaffle115{nullptr, nullptr, nullptr, RaffleOption115};

// Cards 116 and 117: the lighthouse's trials ask no die. The stat as it is
// at the press, above 7, passes; both ends continue the climb. Once the
// outcome has put the climb label on the button, the press climbs on.
bool TrialOfBlood110(kiv::Frame& frame, int32_t texts, const VariableRef& stat) {
    Line(3); if (!Eq(Self(event)[1][0], kv_event::Transl(frame, texts, 2))) return false;
    Line(4); if (Gt(GId(stat.id), 7)) {
                 Script(event_success, 1, Str("continue climbing"));
                 G(experience) += 10;
    Line(5); } else {
                 Script(event_failure, 1, Str("continue climbing"));
                 Script(event_stamina_loss_ext, 3);
             }
    return true;
}
bool KnivesPress116(kiv::Frame& frame) { return TrialOfBlood110(frame, evt116.id, kv_global::dexterity); }
bool AcidPress117(kiv::Frame& frame) { return TrialOfBlood110(frame, evt117.id, kv_global::strength); }
const Hooks kKnives116{nullptr, KnivesPress116, nullptr, nullptr};
const Hooks kAcid117{nullptr, AcidPress117, nullptr, nullptr};

// Card 119: the seamstress's story hushes the mystery music to four tenths
// while the card is open; the closing press brings it back to the setting.
void SeamstressSetUp119(kiv::Frame& frame) {
    Line(10); Self(spook_timer) = 0;
              Self(spook_big) = 25;
              Self(spook) = 0;
              Self(spook_y) = 0;
    Line(11); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.4) * G(volume_ini), 0);
}
bool SeamstressClose119(kiv::Frame& frame) {
    kiv::Value music = G(music_mystery), volume = G(volume_ini);
    Line(3); Script(event_generic);
    Line(4); Call(audio_sound_gain, music, kiv::Value(1) * volume, 0);
    return true;
}
// The flash's sound, lowered; the pitch stays on the sound for its later plays.
void Flash119(kiv::Frame& frame) {
    Script(audio_play_sound_ext, 71, 1, 0);
    Call(audio_sound_pitch, 71, 0.7);
}
// A failure, either option's, is no outcome of the usual kind: the card
// shakes anew, the curtain falls, the spook begins with a longer flash, the
// failure's stamp lands at the pointer, and the button only moves on. The
// flavour stays until the spook's step replaces it.
void Spook119(kiv::Frame& frame) {
    Line(12); Script(new_card);
    Line(13); Self(alfa) = 1;
    Line(14); Script(instance_create, 0, 0, kv_object::o_curtain_event);
    Line(15); Self(spook) = 1;
    Line(16); Flash119(frame);
    Line(17); Self(spook_timer) = Self(spook_big) + kiv::Value(15);
    Line(18); Self(bb) = Script(instance_create, Self(mouse_x), Self(mouse_y), kv_object::o_mark);
              Of(Self(bb), image_index) = 1;
    Line(19); Script(audio_play_sound_ext, 27, 1, 0);
    Line(20); Self(event).set(1, 0, kv_event::Transl(frame, evt_resolve.id, 0));
              Self(event_choices) = 1;
}
bool SeamstressOption119(kiv::Frame& frame, int i) {
    if (i != 1 && i != 2) return false;
    Line(6); Script(event_test, i);
    Line(7); if (!Self(passed).get().truth()) {
                 Spook119(frame);
                 return true;
             }
    Line(8); Script(event_success, i, kiv::Value(i == 1 ? "resolve" : "spell"));
    Line(9); Flash119(frame);
             Self(spook_timer) = Self(spook_big);
             if (i == 1) Script(newcard_item, kv_object::itm_006_sewingkit);
    return true;
}
const Hooks kSeamstress119{SeamstressSetUp119, SeamstressClose119, nullptr, SeamstressOption119};

using kv_global::knowledge, kv_global::charisma, kv_global::strength, kv_global::dexterity,
    kv_global::perception, kv_global::luck;
namespace obj = kv_object;

const Card kCards110[] = {
    {obj::evt_110_petrifiedforest, "PETRIFIED FOREST", "forest", 104, 110, 5, true, 2, -1, &evt110, -1,
     {Stat(2, charisma, "charisma", {4, "resolve", {Experience(10)}}, {5, "resolve", {Picture(105), StaminaExt(2)}}),
      Story(3, {6, "resolve", {ReasonExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_111_agentsofgoizo, "AGENTS OF GOIZO", "gozu", 160, 111, 99, true, 1, -1, &evt111, 0, {}, {},
     Write::Button, false, {ReasonExt(1)}, nullptr},
    // One button: the first press tries the flame, the next moves on.
    {obj::evt_112_pillarofflame, "PILLAR OF FLAME", "ithotu", 159, 112, 99, true, 1, -1, &evt112, -1,
     {Stat(2, dexterity, "dexterity", {3, "resolve", {Own(FlameSpell112)}}, {4, "resolve", {DoomAdd(2)}})}, {},
     Write::Direct, false, {}, nullptr},
    {obj::evt_113_badfeeling, "BAD FEELING", "global", 128, 113, 99, true, 1, 40, &evt113, 0, {}, {},
     Write::Button, false, {Own(BadFeeling113)}, nullptr},
    {obj::evt_114_vitalclue, "VITAL CLUE", "global", 128, 114, 99, true, 1, 39, &evt114, 0, {}, {}, Write::Button,
     false, {DoomAdd(4)}, nullptr},
    // Three buttons; the fourth record, never shown, carries the no-funds outcome.
    {obj::evt_115_blackcoatraffle, "BLACKCOAT RAFFLE", "festival", 128, 115, 99, true, 3, 41, &evt115, -1,
     {Stat(2, luck, "luck", {5, "resolve", {Funds(2)}}, {6, "resolve", {Funds(-1)}}), Story(3, {8, "resolve", {}}),
      Story(4, {9, "resolve", {}}), {Test::Story, kNoText, nullptr, 0, "story", {}, {7, "resolve", {}}}},
     {}, Write::Button, false, {}, &kRaffle115},
    {obj::evt_116_trialofbloodknives, "TRIAL OF BLOOD (KNIVES)", "lighthouse", 128, 116, 99, true, 1, 50, &evt116, -1,
     {{Test::Story, 2, nullptr, 0, "story", {4, "continue climbing", {}}, {3, "continue climbing", {}}}}, {},
     Write::Button, false, {}, &kKnives116},
    {obj::evt_117_trialofbloodacid, "TRIAL OF BLOOD (ACID)", "lighthouse", 128, 117, 99, true, 1, 51, &evt117, -1,
     {Stat(2, strength, "strength", {4, "continue climbing", {}}, {3, "continue climbing", {}})}, {},
     Write::Button, false, {}, &kAcid117},
    {obj::evt_118_toweringeyesprophet, "TOWERING EYE'S PROPHET", "athyola", 145, 118, 99, true, 1, -1, &evt118, 1,
     {}, {}, Write::Button, false, {ReasonExt(2)}, nullptr},
    {obj::evt_119_seamstressstory, "SEAMSTRESS STORY", "mansion", 128, 119, 99, true, 2, 43, &evt119, -1,
     {Stat(2, luck, "luck", {4, "resolve", {}}, Outcome{}), Stat(3, perception, "perception", {5, "spell", {}}, Outcome{})},
     {},
     Write::Button, false, {}, &kSeamstress119},
    // The stone pillars open under the raffle's title; the table's row 0 names them.
    {obj::evt_120_stonepillars, "BLACKCOAT RAFFLE", "mansion", 128, 120, 99, true, 3, 46, &evt120, -1,
     {Stat(2, dexterity, "dexterity", {5, "resolve", {Experience(10)}}, {6, "resolve", {Stamina(2)}}),
      Story(3, {7, "resolve", {Reason(1)}}),
      Stat(4, knowledge, "knowledge", {8, "resolve", {Experience(10)}}, {9, "resolve", {Reason(2)}})},
     {}, Write::Button, false, {}, nullptr},
    // The red inn's mask is handed over whatever the test says.
    {obj::evt_121_redinn, "RED INN", "mansion", 128, 121, 99, false, 1, 49, &evt121, -1,
     {Stat(2, strength, "strength", {3, "resolve", {Item(obj::itm_084_karukosamask)}},
           {4, "resolve", {Item(obj::itm_084_karukosamask), StaminaExt(2)}})},
     {}, Write::Button, false, {}, nullptr},
};

}  // namespace

std::span<const Card> Cards110() { return kCards110; }

}  // namespace kv_eventcards
