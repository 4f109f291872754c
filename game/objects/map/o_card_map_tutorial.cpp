// o_card_map_tutorial: the tutorial mystery's map: it opens with the map's
// curtain and runs the side quest's check while it lives; it draws nothing
// and offers no button.
#include "game/objects/map/MapObjects.h"

KIV_EVENT(o_card_map_tutorial, Create_0) {
    Line(1); Call(audio_sound_pitch, G(music_mystery), 1);
    Line(2); Script(instance_create, Self(x), 288, kv_object::o_curtain);
    Line(3); Self(additional_quest_goal) = KV_OVERLOAD(additional_quest_goal);
    Line(4); Self(alarm).set(0, 1);
    Line(5); if (Eq(KV_OVERLOAD(additional_quest_type), Str("spell")) &&
                 Ge(KV_OVERLOAD(additional_quest_progress), Self(additional_quest_goal))) {
                 G(sidequest) = 1;
                 Script(sidequest_check);
             }
}

KIV_EVENT(o_card_map_tutorial, Alarm_0) {
    Line(1); Script(sidequest_check);
    Line(2); Self(additional_quest_goal) = KV_OVERLOAD(additional_quest_goal);
    Line(3); if (Eq(KV_OVERLOAD(additional_quest_type), Str("item"))) Self(alarm).set(0, 15);
}
