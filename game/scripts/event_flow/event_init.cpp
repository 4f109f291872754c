// event_init(name, location, image, number, card_pack, choices): the card's
// identity, look and picture; during a run its discovery, the bite that may
// turn into an infected wound, the experience it gives (more with the
// compass) and the lasting conditions' side effects.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_init) {
    Line(1); Self(tutorial_event) = 0;
    Line(2); if (kv_event::DuringRun(frame)) Script(cassette_test);
    Line(3); Self(thing_pressed) = Str("");
    Line(4); Self(event_look) = Call(choose, 0, 1, 2, 3, 4, 22, 58);
    Line(5); Self(event_name) = Arg(0);
             Call(show_debug_message, Call(string, Arg(0)));
    Line(6); Self(event_location) = Arg(1);
             Self(event_image) = Arg(2);
    Line(7); Script(pc88_image_init, 0, 93, Self(event_image), 195, 164, 45, 16, 53, 9);
    Line(8); Self(numer) = Arg(3);
             Self(card_pack) = Arg(4);
             Self(event_choices) = Arg(5);
    Line(9); if (!kv_event::DuringRun(frame)) return result;
    Line(10); kv_event::RecordDiscovery(frame, Self(numer));
    Line(11); if (Gt(G(status_bite), 0) && Eq(Call(choose, 0, 0, 0, 0, 1), 1)) {
                  kiv::Value bite = Of(kv_object::_transl, trnsl_bite);
                  With(kv_object::o_status_small) {
                      if (Eq(Self(spell_name), bite[0])) {
                          Script(newcard_injury, 729);
                          Call(instance_destroy);
                          Script(log, bite[3]);
                      }
                  }
              }
    Line(12); kiv::Value compass = Of(kv_object::_transl, trnsl_compass);
              if (Eq(G(item_sml_name), compass[0])) {
                  G(experience) += 2;
                  G(temp_achievement).set(0, G(temp_achievement)[0] + 1);
                  if (Eq(Call(choose, 0, 0, 0, 0, 1), 1)) Script(log, compass[3]);
                  if (Gt(G(temp_achievement)[0], 19) && Eq(G(achiev)[2][1], Str(""))) Script(achievement_unlock, 2, 1);
              }
    Line(13); G(experience) += 2;
    Line(14); Script(miniscript_event_start);
    return result;
}
