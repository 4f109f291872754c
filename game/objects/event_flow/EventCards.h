// The numbered event cards as records: one row per card says how its Create
// sets it up and what each of its options does when pressed, and one shared
// Create and one shared global left press run the row (event_cards.cpp).
// What a row cannot say, a card's own function does at the named place.
#pragma once

#include <cstdint>
#include <span>

#include "game/kiv.h"
#include "game/scripts/event_flow/EventFlow.h"

namespace kv_eventcards {

// One effect of an outcome, run after the outcome call, in row order.
enum class Do : uint8_t {
    End,         // no more effects
    ReasonExt,   // event_reason_loss_ext(n): n plus the card's threat penalty
    Reason,      // event_reason_loss(n)
    StaminaExt,  // event_stamina_loss_ext(n)
    Stamina,     // event_stamina_loss(n)
    EventDoom,   // event_doom(n)
    DoomAdd,     // doom_add(n)
    Funds,       // funds += n
    Experience,  // experience += n
    Grant,       // newcard_random(word)
    Picture,     // pc88_update(0, 93, n)
    Ally,        // script_newally()
    Add,         // the global `counter` += n
    Look,        // event_look = n
    Item,        // newcard_item(n): the item card object n
    Own,         // the card's own step `own`, in its place among the effects
    Sound,       // audio_play_sound_ext(n, 1, 0)
    Spawn,       // instance_create(0, 0, n): an effect object over the card
};

struct Effect {
    Do what = Do::End;
    double n = 0;
    const char* word = nullptr;
    const VariableRef* counter = nullptr;
    void (*own)(kiv::Frame&) = nullptr;
};

constexpr Effect ReasonExt(double n) { return {Do::ReasonExt, n, nullptr, nullptr}; }
constexpr Effect Reason(double n) { return {Do::Reason, n, nullptr, nullptr}; }
constexpr Effect StaminaExt(double n) { return {Do::StaminaExt, n, nullptr, nullptr}; }
constexpr Effect EventDoom(double n) { return {Do::EventDoom, n, nullptr, nullptr}; }
constexpr Effect DoomAdd(double n) { return {Do::DoomAdd, n, nullptr, nullptr}; }
constexpr Effect Funds(double n) { return {Do::Funds, n, nullptr, nullptr}; }
constexpr Effect Experience(double n) { return {Do::Experience, n, nullptr, nullptr}; }
constexpr Effect Grant(const char* kind) { return {Do::Grant, 0, kind, nullptr}; }
constexpr Effect Picture(double n) { return {Do::Picture, n, nullptr, nullptr}; }
constexpr Effect Ally() { return {Do::Ally, 0, nullptr, nullptr}; }
constexpr Effect Add(const VariableRef& counter, double n) { return {Do::Add, n, nullptr, &counter}; }
constexpr Effect Stamina(double n) { return {Do::Stamina, n, nullptr, nullptr}; }
constexpr Effect Look(double n) { return {Do::Look, n, nullptr, nullptr}; }
constexpr Effect Item(double object) { return {Do::Item, object, nullptr, nullptr}; }
constexpr Effect Own(void (*step)(kiv::Frame&)) { return {Do::Own, 0, nullptr, nullptr, step}; }
constexpr Effect Sound(double sound) { return {Do::Sound, sound, nullptr, nullptr}; }
constexpr Effect Spawn(double object) { return {Do::Spawn, object, nullptr, nullptr}; }

constexpr int kNoText = -1;  // an outcome the option cannot have, or a label never shown: the empty string

// An outcome: its text (an element of the card's array), the closing kind
// handed to event_success / event_failure, then its effects.
struct Outcome {
    int text = kNoText;
    const char* kind = "resolve";
    Effect effects[4] = {};
};

// How an option resolves: a stat test, a narrative choice that cannot fail,
// a payment the card checks itself (success while funds exceed the
// option's `minus`), or a stat the card weighs itself at the press, with no
// die (success while the stat is above the option's `minus`).
enum class Test : uint8_t { Absent, Story, Stat, Funds, Above };

struct Option {
    Test test = Test::Absent;
    int label = 0;                       // element of the card's array, or kNoText
    const VariableRef* stat = nullptr;   // Test::Stat: the global tested, read at set-up
    double minus = 0;                    // the tested value is the stat less this; a payment's floor
    const char* word = "story";          // the option's stat word
    Outcome success, failure;
};

// The conditional last option: open (layout 2, 3 or 8) while `open` holds,
// otherwise closed (layout 5, 7 or 9) with another label; a closed option
// takes no press unless `runsClosed`.
struct Gate {
    bool (*open)(kiv::Frame&) = nullptr;
    int openLabel = 0;
    int closedLabel = 0;
    bool runsClosed = false;
};

// How the card's options are written: through event_button (the luck rule
// applies) or straight into the option table.
enum class Write : uint8_t { Button, Direct };

struct Card {
    int object;
    const char* title;     // event_init's fallback title
    const char* location;  // the place badge
    int image;             // picture of slot 0
    int number;
    int threat;            // event_threat_ini's index
    bool cardview;         // calls event_cardview_ini(number)
    int layout;            // passed to event_init
    int look;              // a fixed look, or -1 for event_init's random one
    const VariableRef* texts;
    int closing;           // >= 0: a one-button card opening on evt_resolve[closing]
    Option options[4];
    Gate gate;             // on the last option
    Write write;
    bool freshDie;         // every option press first calls new_card
    Effect closingEffects[3];  // after event_generic on the closing press
    const struct Hooks* hooks;  // the card's own steps, or null
    int titleText = -1;    // >= 0: event_init's title is this element of texts instead of title
};

// A card's own steps, each at its place in the shared events: after the
// set-up; in place of the closing press (true when it took the press);
// after event_generic on the closing press; in place of option i's press
// (true when it took the press).
struct Hooks {
    void (*setUp)(kiv::Frame&) = nullptr;
    bool (*closingPress)(kiv::Frame&) = nullptr;
    void (*afterClosing)(kiv::Frame&) = nullptr;
    bool (*optionPress)(kiv::Frame&, int) = nullptr;
};

// Row builders for the card tables.
constexpr Option Stat(int label, const VariableRef& stat, const char* word, Outcome success, Outcome failure,
                      double minus = 0) {
    return {Test::Stat, label, &stat, minus, word, success, failure};
}
constexpr Option Story(int label, Outcome success) {
    return {Test::Story, label, nullptr, 0, "story", success, Outcome{}};
}
// A payment: success while funds are above `floor`.
constexpr Option Pay(int label, const char* word, Outcome success, Outcome failure, double floor = 0) {
    return {Test::Funds, label, nullptr, floor, word, success, failure};
}
// A stat weighed at the press: success while it is above `threshold`.
constexpr Option Above(int label, const VariableRef& stat, double threshold, Outcome success, Outcome failure) {
    return {Test::Above, label, &stat, threshold, "story", success, failure};
}
constexpr Gate Opens(bool (*open)(kiv::Frame&), int openLabel, int closedLabel, bool runsClosed = false) {
    return {open, openLabel, closedLabel, runsClosed};
}

// Gates and steps more than one card's row uses.
// A map at hand: the map worn as the small item, or a map card carried.
inline bool MapAtHand(kiv::Frame& frame) {
    return Eq(G(item_sml_name), kv_event::Transl(frame, kv_self::trnsl_map.id, 0)) || Gt(G(item_map), 0);
}
inline bool QuickThinking(kiv::Frame&) { return Ne(G(upgrade_quickthinking), 0); }
// A light carried: a flashlight or torch held or in hand.
inline bool LightCarried(kiv::Frame& frame) { return Script(checkfor_lightsource).truth(); }

// The otherworld cards: the mystery music falls silent and the otherworld's
// own starts, slowed and quieter, while the card lies covered; closing
// brings the mystery music back before the next card is drawn.
inline void OtherworldSetUp(kiv::Frame& frame) {
    Line(10); Self(intro) = 0;
    Line(11); if (Eq(G(debug), 1)) Call(audio_stop_sound, 56);
    Line(12); Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
    Line(13); Call(audio_play_sound, G(music_otherworld), 1, 1);
    Line(14); Call(audio_sound_gain, G(music_otherworld), kiv::Value(0.6) * G(volume_ini), 0);
    Line(15); Call(audio_sound_pitch, G(music_otherworld), 0.8);
    Line(16); Self(sinus) = 0;
              G(location) = 0;
}
inline bool OtherworldClose(kiv::Frame& frame) {
    Line(3); Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
    Line(4); Script(event_generic);
    return true;
}

// A card whose closing button bears the fight's label ("combat") starts
// the fight itself: the press is spent, the card goes and the enemy's card
// takes its place.
inline bool FightCalled(kiv::Frame& frame) {
    return Eq(Self(event)[1][0], kv_event::Transl(frame, kv_self::evt_resolve.id, 3));
}
inline void StartFight(kiv::Frame& frame, int enemy) {
    Call(io_clear);
    Call(instance_destroy);
    Script(instance_create, 0, 0, enemy);
}

// The card tables by range, each in a file of its own (event_cards_NNN.cpp).
std::span<const Card> Cards046();  // cards 046-064
std::span<const Card> Cards065();  // cards 065-080
std::span<const Card> Cards081();  // cards 081-095
std::span<const Card> Cards096();  // cards 096-109
std::span<const Card> Cards110();  // cards 110-121
std::span<const Card> Cards122();  // cards 122-140
std::span<const Card> Cards141();  // cards 141-164 but for those of Cards150
std::span<const Card> Cards150();  // cards 150, 151, 159, 161, 162, 166, 169, 171, 177, 180, 181
std::span<const Card> Cards165();  // cards 165-183 but for those of Cards150

// The row of a card object, or null for an object that has none.
const Card* Find(int object);

}  // namespace kv_eventcards
