// o_quest_xxx_custom: the quest object of a mystery read from a mod file
// (its row `cusMys_id` of `custom_mystery`). Its creation starts the mystery
// as the built-in quest objects do, with the file's values: the name, the
// music (a theme pair, two music files of the game's "mystery" folder, or
// the default pair), the picture and up to four intro pages, the ten-stage
// book, the stage count (the stages before the first empty one from stage
// 2, at most 9), the solution place and card, and the mod's status cards
// that come at the start.
//
// The music names come from the mod file: a name holding a path separator
// or "..", or a stream that cannot be made, is refused with a console line
// and the default pair plays instead, so a file never reaches outside the
// folder nor leaves the mystery without music.
#include "game/scripts/mystery/Mystery.h"

namespace {

using kv_mystery::Column;

struct Theme {
    const char* name;
    int exploration, combat;
};
const Theme kThemes[] = {
    {"computer", 22, 23}, {"forest", 13, 14}, {"investigation", 7, 8}, {"paleroom", 2, 4},
    {"school", 9, 10},    {"seaside", 11, 12}, {"theme", 21, 20},       {"demon", 6, 5},
};

// A music file's name is a plain file name inside the folder: a text, not
// empty, with no path separator and no "..".
bool PlainName(kiv::Frame& frame, const kiv::Value& name) {
    return name.isString() && Ne(name, Str("")) && Eq(Call(string_pos, Str("/"), name), 0) &&
           Eq(Call(string_pos, Str("\\"), name), 0) && Eq(Call(string_pos, Str(".."), name), 0);
}

// The stream of `name` in the game's "mystery" folder, or -1 (with the
// reason on the console) when the name is refused or the file cannot be
// streamed.
kiv::Value Stream(kiv::Frame& frame, const kiv::Value& name) {
    if (!PlainName(frame, name)) {
        Call(show_debug_message, Str("Custom mystery music refused (not a plain file name): ") + Call(string, name));
        return kiv::Value(-1);
    }
    kiv::Value stream = Call(audio_create_stream, Call(string, Self(working_directory)) + Str("mystery") + Str("/") + name);
    if (Call(is_real, stream).truth() && Ge(stream, 0)) return stream;
    Call(show_debug_message, Str("Custom mystery music cannot be streamed: mystery/") + name);
    return kiv::Value(-1);
}

// The two music files, started as a soundtrack starts its loops; false
// (and nothing left open) when either cannot be had.
bool StreamMusic(kiv::Frame& frame, const kiv::Value& row) {
    kiv::Value exploration = Stream(frame, Column(frame, row, 67));
    kiv::Value combat = Lt(exploration, 0) ? kiv::Value(-1) : Stream(frame, Column(frame, row, 68));
    if (Lt(exploration, 0) || Lt(combat, 0)) {
        if (Ge(exploration, 0)) Call(audio_destroy_stream, exploration);
        return false;
    }
    kv_mystery::ReleaseStreams(frame);
    G(music_mystery) = exploration;
    G(music_combat) = combat;
    G(mystery_streams).set(1, combat);
    G(mystery_streams).set(0, exploration);
    Call(audio_play_sound, G(music_mystery), 1, 1);
    Call(audio_play_sound, G(music_combat), 1, 1);
    Call(audio_sound_gain, G(music_combat), kiv::Value(0) * G(volume_ini), 0);
    Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
    Call(audio_sound_pitch, G(music_mystery), 0.8);
    return true;
}

// The first status card given at the start: an entry of the side panel.
void StatusCard(kiv::Frame& frame, const char* name) {
    Self(a) = Script(instance_create, Of(kv_object::o_newgod, x).getOr(0) + kiv::Value(57), 0, kv_object::o_status_small);
    Of(Self(a).get(), spell_name) = kiv::Value(name);
    OfQuiet(kv_object::o_newgod, tab) = Str("STATUS");
}

}  // namespace

KIV_EVENT(o_quest_xxx_custom, Create_0) {
    kiv::Value row = G(cusMys_id);
    Line(1); Call(show_debug_message, Str("myId: ") + Call(string, row));
    Line(2); Script(mystery_init_ext, 0, Column(frame, row, 0), 0, Str("mod"));
    Line(3); Script(mystery_length, 8, Str("nothing"));
    Line(4); Call(audio_stop_sound, G(music_mystery));
             Call(audio_stop_sound, G(music_combat));
    Line(5); {
                 kiv::Value a = Column(frame, row, 67), b = Column(frame, row, 68);
                 bool chosen = false;
                 for (const Theme& t : kThemes)
                     if (Eq(a, kiv::Value(t.name)) && Eq(b, kiv::Value(t.name))) {
                         Script(mystery_soundtrack, t.exploration, t.combat);
                         chosen = true;
                         break;
                     }
                 if (!chosen && Ne(a, Str("")) && Ne(b, Str(""))) chosen = StreamMusic(frame, row);
                 if (!chosen) Script(mystery_soundtrack, 9, 10);
             }
    Line(6); if (Ne(Column(frame, row, 5), Str(""))) Self(quest_image).set(0, Column(frame, row, 6));
             else Self(quest_image).set(0, 95);
    // Every page up to the last one the file gives is set, an empty text
    // as an empty page, and a file that gives none (cut short, or written
    // without its [intro]) still has its first page: the card types and
    // draws its pages by index and cannot run with none.
    Line(7); {
                 int last = 0;
                 for (int page = 0; page <= 3; ++page)
                     if (Ne(Column(frame, row, 7 + page), Str(""))) last = page;
                 for (int page = 0; page <= last; ++page) {
                     kiv::Value text = Column(frame, row, 7 + page);
                     if (!text.isString()) text = Str("");
                     Script(mystery_text, page, Self(quest_image)[0], text);
                 }
             }
    Line(8); G(gossip_mystery) = Str("");
    Line(9); G(mystery_name) = Column(frame, row, 0);
    Line(10); for (int k = 1; k <= 10; ++k) Script(script_mystery_custom, k, Column(frame, row, 3 * k + 8), Column(frame, row, 3 * k + 9));
    Line(11); {
                  int count = 9;
                  for (int k = 2; k <= 10; ++k)
                      if (Eq(Column(frame, row, 3 * k + 8), Str("")) || Eq(Column(frame, row, 3 * k + 9), Str(""))) {
                          count = k - 1;
                          break;
                      }
                  OfQuiet(kv_object::overload, event_max) = count;
              }
    Line(12); Call(show_debug_message, Str("length: ") + Call(string, Of(kv_object::overload, event_max)));
    Line(13); OfQuiet(kv_object::overload, quest_solution_place) = Column(frame, row, 50);
              OfQuiet(kv_object::overload, quest_solution_card) = kv_object::o_quest_xxx_ending;
    Line(14); G(mystery_end_choice) = 0;
    Line(15); for (int s : {2, 4, 6}) kv_mystery::OverloadSet(frame, kv_self::intro_visible, s, 0, false);
    Line(16); if (Eq(Column(frame, row, 92), Str("start"))) StatusCard(frame, "CARD_AAA");
    Line(17); if (Eq(Column(frame, row, 98), Str("start"))) StatusCard(frame, "CARD_BBB");
}
