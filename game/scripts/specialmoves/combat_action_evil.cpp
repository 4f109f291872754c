// combat_action_evil(name): the offerings of the evil fight. Stamina or
// reason is given to advance one of two counters: the first offering of each
// loses 2 through the usual loss and counts one; the second gives up all of
// the stat above 3 for two (refused at 3 or less); the third gives the whole
// stat. "EVIL_ENCOUNTER" ends the fight with no reward and takes 10 doom.
#include "game/scripts/specialmoves/SpecialMoves.h"

namespace {

using namespace kv_moves;

// The flash and the blood that follow each offering.
void Bleed(kiv::Frame& frame) {
    Effect(frame, kv_object::o_curtain_white);
    Effect(frame, kv_object::o_effect_bloodsplat);
}

// The first offering loses 2 through the usual loss (with its meter's
// shake and its own rules) and counts one.
void First(kiv::Frame& frame, bool stamina, kiv::Var counter) {
    Line(2); Sound(frame, 27);
    Line(3); if (stamina) Script(event_stamina_loss, 2);
             else Script(event_reason_loss, 2);
    Line(4); Bleed(frame);
    Line(5); LogRow(frame, 165);
    Line(6); counter += 1;
}
void FirstStamina(kiv::Frame& frame) { First(frame, true, Self(something_progressa)); }
void FirstReason(kiv::Frame& frame) { First(frame, false, Self(something_progressb)); }

// `stat` is the player's stamina or reason, `counter` its offerings;
// `refused` the row logged when the stat is 3 or less.
void Second(kiv::Frame& frame, kiv::Var stat, kiv::Var counter, int refused) {
    Line(22); Sound(frame, 27);
    Line(23); if (Gt(stat.get(), 3)) {
                  counter += 2;
                  stat = 3;
                  LogRow(frame, 165);
              } else {
                  LogRow(frame, refused);
              }
    Line(24); Bleed(frame);
}
void SecondStamina(kiv::Frame& frame) { Second(frame, G(body), Self(something_progressa), 166); }
void SecondReason(kiv::Frame& frame) { Second(frame, G(sanity), Self(something_progressb), 168); }

void Third(kiv::Frame& frame, kiv::Var stat) {
    Line(32); Sound(frame, 27);
    Line(33); LogRow(frame, 167);
    Line(34); stat = 0;
    Line(35); Bleed(frame);
}
void ThirdStamina(kiv::Frame& frame) { Third(frame, G(body)); }
void ThirdReason(kiv::Frame& frame) { Third(frame, G(sanity)); }

// The achievement once, the meme cleared and its sound stopped, the fight's
// end with no reward and 10 doom taken away.
void Encounter(kiv::Frame& frame) {
    Line(42); if (Eq(G(achiev)[9][6], Str(""))) Script(achievement_unlock, 9, 6);
    Line(43); G(status_meme) = 0;
    Line(44); Call(audio_stop_sound, 14);
    Line(45); StoryWin(frame);
    Line(46); Script(doom_add, -10);
}

}  // namespace

KIV_SCRIPT(combat_action_evil) {
    Line(1); kv_moves::RunMove(frame, Arg(0),
                               {{"EVIL_STAMINA1", FirstStamina}, {"EVIL_STAMINA2", SecondStamina},
                                {"EVIL_STAMINA3", ThirdStamina}, {"EVIL_REASON1", FirstReason},
                                {"EVIL_REASON2", SecondReason}, {"EVIL_REASON3", ThirdReason},
                                {"EVIL_ENCOUNTER", Encounter}});
    return result;
}
