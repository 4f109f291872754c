// The end-of-run screen's summary: the values of the finished run, kept on
// the hub each frame, the heading and the summary blocks in the layout of
// the ending that closed the run (a mystery closed, a saved run, the good
// ending, every other end).
#pragma once

#include "game/kiv.h"
#include "game/scripts/save/RunKeys.h"
#include "game/scripts/text/TranslText.h"

namespace kv_endings {

// The value of the developers' `vormelin[8]` that shows the summary's counts
// as a fixed sample. The start-up stores 0 there, so a player never sees it.
constexpr double kSampleCounts = 730416;

inline kiv::Value Entry(kiv::Frame& frame, int n) { return kv_text::Transl(frame, kv_self::trnsl_ending.id, n); }

// A count's text: its words for none and for one, else the count between
// the words before and after it.
inline kiv::Value Count(kiv::Frame& frame, const kiv::Value& n, int first) {
    if (Eq(n, 0)) return Entry(frame, first);
    if (Eq(n, 1)) return Entry(frame, first + 1);
    return Entry(frame, first + 2) + Str(" ") + Call(string, n) + Str(" ") + Entry(frame, first + 3);
}

// A summary value an earlier frame may have kept, "" before any frame did.
inline kiv::Value Kept(kiv::Frame& frame, const VariableRef& ref) {
    return kiv::TargetVar(Self(id).get(), ref.id).getOr(Str(""));
}

inline kiv::Value Join(std::initializer_list<kiv::Value> parts) {
    kiv::Value out = Str("");
    for (const kiv::Value& p : parts) out = out + p;
    return out;
}

inline void Summary(kiv::Frame& frame) {
    const kiv::Value NL = Str("\r\n\t");
    Line(1); kiv::Value solved = G(mystery_solved).get();
             Self(temp_mysterysolved) = solved[1] + solved[2] + solved[3] + solved[4] + solved[5];
    Line(2); const kiv::Value ds = G(death_screen).get();
             if (Eq(ds, 0)) {
                 if (Lt(G(body), 1)) Self(temp_death) = Entry(frame, 0);
                 else if (Lt(G(sanity), 1)) Self(temp_death) = Entry(frame, 1);
                 else if (Gt(G(doom), 99)) Self(temp_death) = Entry(frame, 3);
                 else Self(temp_death) = Entry(frame, 2);
             } else if (Ge(ds, 1) && Le(ds, 6) && Eq(ds, Call(round, ds))) {
                 Self(temp_death) = Entry(frame, 3 + ds.int32());
             } else if (Ge(ds, 9) && Le(ds, 13) && Eq(ds, Call(round, ds))) {
                 Self(temp_death) = Entry(frame, 1 + ds.int32());
             } else if (Eq(ds, 14)) {
                 Self(temp_death) = Entry(frame, 19);
             } else if (Eq(ds, 15)) {
                 Self(temp_death) = Entry(frame, 42);
             } else if (Eq(ds, 16)) {
                 Self(temp_death) = Entry(frame, 51);
             } else if (Eq(ds, 17)) {
                 Self(temp_death) = Script(scrScript, 161, G(LOC_chl));
             } else if (Eq(ds, 18)) {
                 Self(temp_death) = Script(scrScript, 97, G(LOC_ichi));
             } else if (Eq(ds, 19)) {
                 Self(temp_death) = kv_text::Transl(frame, kv_self::oldgod_endingc.id, 7);
             }
    Line(3); Self(temp_slota) = Eq(G(item_eq_name), Str("No Weapon")) ? Str("-") : G(item_eq_name).get();
             Self(temp_slotb) = Eq(G(item_acc_name), Str("Nothing")) ? Str("-") : G(item_acc_name).get();
             Self(temp_slotc) = Eq(G(item_sml_name), Str("Nothing")) ? Str("-") : G(item_sml_name).get();
    Line(4); Self(temp_timeline) = Entry(frame, 15) + Str(": ") +
                                   (Eq(G(timeline), 0) ? Str("A") : Eq(G(timeline), 1) ? Str("B") : Entry(frame, 16));
    Line(5); if (Eq(G(townaction_selected), 0)) Self(temp_townaction) = Str("");
             else
                 Self(temp_townaction) = Join({Entry(frame, 17), Str(": "),
                                               Eq(G(townaction_selected), 1) ? Entry(frame, 18) : Entry(frame, 16),
                                               Str("\r\n\t("), G(townaction_quene).get(), Str(")")});
    Line(6); if (Eq(G(vormelin).get()[8], kSampleCounts)) {
                 Self(temp_mysterysolved) = 1;
                 Self(temp_newachievements) = 0;
                 Self(temp_newevents) = 0;
                 Self(temp_newenemies) = 0;
             }
    Line(7); Self(temp_endc) = Count(frame, Self(temp_mysterysolved), 20);
             Self(temp_endd) = Count(frame, Self(temp_newachievements), 24);
             Self(temp_enda) = Count(frame, Self(temp_newevents), 28);
             Self(temp_endb) = Count(frame, Self(temp_newenemies), 32);
    Line(8); Self(temp_diff) = Kept(frame, kv_self::temp_diff);
             static const int difficulties[5] = {118, 105, 117, 119, 120};
             for (int d = 0; d < 5; ++d)
                 if (Eq(G(difficulty), d)) Self(temp_diff) = Script(scrScript, difficulties[d], G(LOC_ui));
    Line(9); Self(temp_sec) = Lt(Call(round, Self(my_second)), 10) ? Str("0") : Str("");
             Self(temp_min) = Lt(Self(my_minute), 10) ? Str("0") : Str("");
    // A challenge outside the seven has no name, so no challenge line.
    Line(10); kiv::Value challenge = Str("");
              static const int rows[6] = {17, 7, 10, 14, 20, 163};
              if (Eq(G(challenge), 0)) challenge = Call(string_hash_to_newline, Str(""));
              for (int c = 1; c <= 6; ++c)
                  if (Eq(G(challenge), c)) challenge = Script(scrScript, rows[c - 1], G(LOC_chl));
              if (Eq(G(challenge), 7)) challenge = kv_text::Transl(frame, kv_self::trnsl_december.id, 1);
    Line(11); const kiv::Value challengeLine =
                  Eq(challenge, Str("")) ? Str("") : Entry(frame, 54) + Str(": ") + challenge;
              const kiv::Value label43 = Call(string_hash_to_newline, Entry(frame, 43));
              const kiv::Value label44 = Call(string_hash_to_newline, Entry(frame, 44));
              const kiv::Value doomText = Call(string, G(doom)) + Call(string, G(ouioui)) + Str("%");
              const kiv::Value difficultyLine = Entry(frame, 45) + Str(": ") + Self(temp_diff);
              const kiv::Value time = Join({Self(temp_min).get(), Call(string, Self(my_minute)), Str(":"),
                                            Self(temp_sec).get(), Call(string, Call(round, Self(my_second)))});
    // A run the town's save could not write ends as any other run does,
    // and the line under its summary says it was not saved.
    const bool unsaved = Eq(ds, 7) && Eq(G(continue_refused), run_keys::kRefusedRunSaveFailed);
    Line(12); Self(message_top) = Entry(frame, Eq(ds, 99) ? 47 : unsaved ? 50 : Eq(ds, 7) ? 48 : Eq(ds, 8) ? 49 : 50);
    Line(13); const kiv::Value top = Self(message_top).get();
              Script(draw_text_zel, Eq(ds, 8) ? 232 : 248, 30, top, 0);
    const kiv::Value slots = Join({label43, Str(": "), Self(temp_slota).get(), Str(" / "), Self(temp_slotb).get(),
                                   Str(" / "), Self(temp_slotc).get()});
    const kiv::Value character = Join({Entry(frame, 60), Str(": "), Call(string, G(level)), Str(" / "), difficultyLine});
    const kiv::Value background = Join({Entry(frame, 56), Str(": ["), G(backstory_saved).get()[0], Str("]\r\n\t")});
    const kiv::Value god = Join({Entry(frame, 57), Str(": "), G(god_name).get(), label44, Str(": "), doomText});
    Line(14); if (Eq(ds, 8)) {
                  Script(draw_text_zel, 233, 30,
                         Join({top, slots, challengeLine, label44, Str(": "), doomText, Str("\r\n\t-----\r\n\t"),
                               Entry(frame, 59), Str(": "), time, NL, Entry(frame, 62)}),
                         0);
              } else if (Eq(ds, 7)) {
                  Script(draw_text_hext, 249, 30,
                         Join({top, NL, character, slots, Str("\r\n\t---\r\n\t"), background, god, NL,
                               Self(temp_timeline).get(), Str("#"), Self(temp_townaction).get(),
                               Str("\r\n\t-----\r\n\t"), Entry(frame, 59), Str(": "), time, NL,
                               unsaved ? Script(scrScript, 226, G(LOC_ni)) : Entry(frame, 63)}),
                         12, 430);
              } else {
                  const bool good = Eq(ds, 99);
                  if (!good) Call(draw_set_halign, 1);
                  kiv::Value centre = Join({top, NL});
                  if (!good) centre = Join({centre, Entry(frame, 61), Str(": "), Kept(frame, kv_self::temp_death), NL});
                  centre = Join({centre, character, slots, Str("\r\n\t------######------\r\n\t"), Entry(frame, 59),
                                 Str(": "), time, Str("\r\n\t\r\n\t"), Entry(frame, 58)});
                  if (good)
                      centre = Join({centre, Str(":#"), Self(temp_endc).get(), Str("#"), Self(temp_enda).get(), Str("#"),
                                     Self(temp_endb).get(), Str("#"), Self(temp_endd).get()});
                  else
                      centre = Join({centre, Eq(G(language), 1) ? NL : Str(":\r\n\t"), Self(temp_endc).get(), NL,
                                     Self(temp_enda).get(), NL, Self(temp_endb).get(), NL, Self(temp_endd).get()});
                  Script(draw_text_hext, 249, 30, centre, 12, 500);
                  Call(draw_set_halign, 0);
                  Script(draw_text_hext, 43, 30,
                         Call(string_hash_to_newline, Join({Str("####\r\n\t"), background, god})), 12, 500);
                  if (good) Script(draw_text_hext, 42, 30, Str("#####") + Entry(frame, 56), 12, 500);
                  else
                      Script(draw_text_hext, 42, 30, Call(string_hash_to_newline, Str("####\r\n\t") + Entry(frame, 56)),
                             12, 500);
                  Call(draw_set_halign, 2);
                  Script(draw_text_hext, 456, 30,
                         Call(string_hash_to_newline, Join({Str("####\r\n\t"), Self(temp_timeline).get(), NL,
                                                            Self(temp_townaction).get(), challengeLine})),
                         12, 500);
              }
}

}  // namespace kv_endings
