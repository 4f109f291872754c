// q020_bulletin_preboss: mystery 20's solution scene, pages 0 to 7 in
// `frame`. Page 0 asks its picture question; "yes" types page 1, whose
// buttons (from its 241st draw) start the fight or, with the side quest
// done, lead to the question of pages 3 and 4; "no" types page 2, the way
// to the normal ending. Page 4's three answers close the mystery (A) or
// start the fight at a price of five stamina (B) or five reason (C). Each
// page block runs when `frame` holds its number as it is reached, so a press
// draws the new page in the same frame. The music plays at half volume and
// a lower pitch throughout.
#include "game/scripts/mystery19_22/Mysteries1922.h"

namespace {

// The typed part of `text[i]`: its first `characters[k]` characters.
kiv::Value Typed(kiv::Frame& frame, int i, int k) {
    return Call(string_copy, Self(text)[i], 0, Self(characters)[k]);
}

// length[k] = string_length(text[i]).
void Measure(kiv::Frame& frame, int k, int i) { Self(length).set(k, Call(string_length, Self(text)[i])); }

// characters[k] += step while it is below length[k], with a typing tick
// when `tick`; whether it was below.
bool Type(kiv::Frame& frame, int k, double step, bool tick = true) {
    if (!Lt(Self(characters)[k], Self(length)[k])) return false;
    Self(characters).set(k, Self(characters)[k] + kiv::Value(step));
    if (tick) Script(audio_play_sound_ext, 41, 1, 0);
    return true;
}

// characters[k] = length[k] when it is below: the press completes the text.
bool Complete(kiv::Frame& frame, int k) {
    if (!Lt(Self(characters)[k], Self(length)[k])) return false;
    Self(characters).set(k, Self(length)[k]);
    return true;
}

// A captioned button of the scene.
void Button(kiv::Frame& frame, int x1, int y1, int x2, int y2, const char* name, const kiv::Value& caption) {
    Script(clickable_text, x1, y1, x2, y2, kiv::Value(name), 0, G(newvalign)[2], caption);
}


// Up to four points a text is drawn at, to thicken or outline it.
struct Points {
    int n;
    int xy[4][2];
};

// A text drawn at each of the points, with the scene's separation.
void At(kiv::Frame& frame, const kiv::Value& text, const Points& points, int width) {
    for (int i = 0; i < points.n; ++i) Script(draw_text_hext, points.xy[i][0], points.xy[i][1], text, Self(sep), width);
}

// A way out into the fight: the music back at its pitch and the fight's card.
void ToTheFight(kiv::Frame& frame) {
    Call(instance_destroy);
    Call(audio_sound_pitch, G(music_mystery), 1);
    Script(instance_create, 0, 0, kv_object::nenm_063_together);
    G(mystery_end_choice) = 1;
}

// Pages 1 and 2: the two typed texts, and from the 241st draw the buttons.
void Branch(kiv::Frame& frame, bool gate, int page) {
    const int first = page == 1 ? 0 : 2;
    Script(draw_wavy, 0, 0, 219, 0, 0.5, 0.1, Self(sinus) / kiv::Value(4));
    Script(text_init, 2, kv_m1922::kWhite, 1, 0);
    Self(timer).set(0, Self(timer)[0] + kiv::Value(1));
    Measure(frame, 0, first);
    Measure(frame, 1, first + 1);
    if (Gt(Self(timer)[0], 30)) Type(frame, 0, 0.2);
    if (Gt(Self(timer)[0], 120)) Type(frame, 1, 0.5);
    if (Gt(Self(timer)[0], 240)) {
        Call(draw_sprite, 219, 2, 0, 0);
        Script(text_init, 2, kv_m1922::kWhite, 1, 1);
        if (page == 1) {
            if (gate) Button(frame, 3, 259, 252, 285, "b_yes", Self(text)[17]);
            if (gate && Eq(G(sidequest), 1)) Button(frame, 259, 259, 508, 285, "b_no", Self(text)[18]);
            else if (gate) Button(frame, 259, 259, 508, 285, "b_lock", Str("- - -"));
            if (Pressed(frame, "b_no")) {
                Script(thing);
                Script(instance_create, 0, 0, kv_object::o_curtain_white);
                Self(frame) = 3;
                Self(timer).set(0, 0);
                Self(characters).set(0, 0);
                Script(instance_create, 0, 0, kv_object::o_curtain_event);
            }
            if (Pressed(frame, "b_yes")) {
                Script(thing);
                ToTheFight(frame);
            }
        } else {
            if (gate) Button(frame, 3, 259, 252, 285, "b_end", Script(scrScript, 12, G(LOC_ui)));
            if (gate) Button(frame, 259, 259, 508, 285, "b_lock", Str("- - -"));
            G(mystery_end_choice) = 2;
            if (Pressed(frame, "b_end")) {
                Script(thing);
                Call(instance_destroy);
                Call(audio_sound_pitch, G(music_mystery), 1);
                G(mystery_end_choice) = 2;
                Script(instance_create, 0, 0, kv_object::q020_bulletin_endnormal);
            }
        }
    }
    Script(text_init, 2, kv_m1922::kWhite, 1, 0);
    Script(draw_text_zel, 256, 92, Typed(frame, first, 0), 1);
    Script(draw_text_zel, 256, 152, Typed(frame, first + 1, 1), 1);
}

// The opening of pages 3 to 7: the backdrop, the white text and the count.
void Backdrop(kiv::Frame& frame) {
    Call(draw_sprite_ext, 219, 4, 0, 0, 1, 1, 0, kv_m1922::kWhite, 1);
    Script(text_init, 2, kv_m1922::kWhite, 1, 0);
    Self(timer).set(0, Self(timer)[0] + kiv::Value(1));
}

// The answers' pages 5 to 7: their layout and where each leaves to.
struct Answer {
    int first;                   // text[first], text[first + 1]
    Points black, white, second;  // the first text in black, then white; the second text
};

void AnswerPage(kiv::Frame& frame, int page) {
    static const Answer kAnswers[3] = {
        {11, {4, {{256, 49}, {256, 51}, {255, 50}, {257, 50}}}, {1, {{256, 50}}}, {2, {{256, 160}, {257, 160}}}},
        {13, {2, {{256, 51}, {256, 49}}}, {2, {{256, 50}, {257, 50}}}, {1, {{256, 160}}}},
        {15, {2, {{256, 51}, {256, 49}}}, {2, {{256, 50}, {257, 50}}}, {1, {{256, 140}}}},
    };
    const Answer& a = kAnswers[page - 5];
    Backdrop(frame);
    Measure(frame, 0, a.first);
    Measure(frame, 1, a.first + 1);
    if (!Type(frame, 0, 2)) Type(frame, 1, 2);
    Script(text_init, 2, 0, 1, 0);
    At(frame, Typed(frame, a.first, 0), a.black, 400);
    Script(text_init, 2, kv_m1922::kWhite, 1, 0);
    At(frame, Typed(frame, a.first, 0), a.white, 400);
    At(frame, Typed(frame, a.first + 1, 1), a.second, 300);
    Script(clickable_hidden, 0, 0, 512, 288, Str("c_continue"));
    if (!Pressed(frame, "c_continue")) return;
    Script(thing);
    if (Complete(frame, 0) || Complete(frame, 1)) return;
    if (page == 5) {
        G(mystery_end_choice) = 0;
        Call(instance_destroy);
        Script(instance_create, 0, 0, kv_object::q020_bulletin_END);
        Script(instance_create, 0, 0, kv_object::o_curtain_event);
        return;
    }
    if (page == 6) {
        Script(event_stamina_loss, 5);
        G(stamina_multiplier) += 0.15;
    } else {
        Script(event_reason_loss, 5);
        G(reason_multiplier) += 0.15;
    }
    Script(thing);
    ToTheFight(frame);
}

}  // namespace

KIV_EVENT(q020_bulletin_preboss, Create_0) {
    Line(1); Self(frame) = 0;
             for (int i = 0; i <= 2; ++i) Self(wait).set(i, 0);
             Self(thing_pressed) = Str("");
    Line(2); Self(sinus) = 0;
             Self(characters) = 0;
             Self(hh) = 0;
             Self(img) = 0;
             Self(freq) = 0;
             Self(amp_mix) = 0;
             Self(death) = 0;
    Line(3); Script(click_init);
    Line(4); Script(pc88_image_init, 0, 219, 1, 512, 288, 40, 0, 0, 12);
    Line(5); Self(text).set(0, kv_m1922::T(frame, kv_self::trn_mystery20_end_normal, 0));
             Self(timer).set(0, 0);
             for (int i = 1; i <= 18; ++i) Self(text).set(i, kv_m1922::T(frame, kv_self::trn_mystery20_end_normal, i));
    Line(6); Self(characters).set(0, 0);
             Self(characters).set(1, 0);
    Line(7); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(8); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
    Line(9); Call(audio_sound_pitch, G(music_mystery), 0.7);
}

KIV_EVENT(q020_bulletin_preboss, Step_0) {
    Line(1); Self(sinus) += 0.1;
    Line(2); Self(img) += 0.2;
    Line(3); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.02;
                 Self(amp_mix) += 0.02;
             }
    Line(4); Script(click_load);
}

KIV_EVENT(q020_bulletin_preboss, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); const bool gate = !(Call(instance_exists, 212).truth() || Call(instance_exists, 214).truth() ||
                                 Call(instance_exists, 215).truth() || Call(instance_exists, kv_object::o_cardupgrade).truth());
    Line(2); if (Eq(Self(frame), 0)) {
                 Script(draw_wavy, 0, 0, 219, 0, 0.5, 0.1, Self(sinus) / kiv::Value(4));
                 Script(pc88_image_draw, 0);
                 if (gate) {
                     Script(clickable, 127, 215, 251, 229, Str("yes"));
                     Script(clickable, 254, 214, 378, 228, Str("no"));
                 }
                 if (Pressed(frame, "yes")) {
                     Script(thing);
                     Self(frame) = 1;
                     Script(instance_create, 0, 0, kv_object::o_curtain_event);
                 }
                 if (Pressed(frame, "no")) {
                     Script(thing);
                     Self(frame) = 2;
                     Script(instance_create, 0, 0, kv_object::o_curtain_event);
                 }
                 Script(text_init, 4, kv_m1922::kWhite, 1, 0);
                 if (!Eq(G(language), 1))
                     Script(draw_text_hext, 256, 262, kv_m1922::T(frame, kv_self::trn_mystery20_sub, 0), Self(sep), 512);
             }
    Line(3); if (Eq(Self(frame), 1)) Branch(frame, gate, 1);
    Line(4); if (Eq(Self(frame), 2)) Branch(frame, gate, 2);
    Line(5); if (Eq(Self(frame), 3)) {
                 Backdrop(frame);
                 Measure(frame, 0, 4);
                 Type(frame, 0, 2);
                 Script(draw_text_hext, 256, 70, Typed(frame, 4, 0), Self(sep), 500);
                 if (gate) Script(clickable_hidden, 0, 0, 512, 288, Str("c_continue"));
                 if (Pressed(frame, "c_continue")) {
                     Script(thing);
                     if (!Complete(frame, 0)) {
                         Self(frame) = 4;
                         Self(timer).set(0, 0);
                         Self(characters).set(0, 0);
                         Self(characters).set(1, 0);
                         Script(instance_create, 0, 0, kv_object::o_curtain_event);
                     }
                 }
             }
    Line(6); if (Eq(Self(frame), 4)) {
                 Backdrop(frame);
                 Measure(frame, 0, 5);
                 Measure(frame, 1, 6);
                 Type(frame, 0, 2);
                 Type(frame, 1, 2, false);
                 Script(text_init, 2, 0, 1, 0);
                 At(frame, Typed(frame, 5, 0), {4, {{256, 49}, {256, 52}, {255, 50}, {257, 50}}}, 500);
                 Script(text_init, 2, kv_m1922::kWhite, 1, 0);
                 At(frame, Typed(frame, 5, 0), {1, {{256, 50}}}, 500);
                 At(frame, Typed(frame, 6, 1), {1, {{256, 51}}}, 500);
                 if (Lt(Self(characters)[0], Self(length)[0])) {
                     Script(clickable_hidden, 0, 0, 512, 288, Str("c_continue"));
                     if (Pressed(frame, "c_continue")) {
                         Script(thing);
                         Complete(frame, 0);
                     }
                 } else {
                     Call(draw_sprite_ext, 219, 3, 0, 0, 1, 1, 0, kv_m1922::kWhite, 1);
                     Script(text_init, 2, 0, 1, 0);
                     Call(draw_text, 255, 243, Self(text)[7]);
                     Script(text_init, 2, kv_m1922::kWhite, 1, 0);
                     Call(draw_text, 256, 243, Self(text)[7]);
                     Call(draw_text, 257, 243, Self(text)[7]);
                     Script(text_init, 4, kv_m1922::kWhite, 1, 1);
                     if (gate) {
                         Button(frame, 3, 259, 171, 285, "c_answera", Self(text)[8]);
                         Button(frame, 173, 259, 338, 285, "c_answerb", Self(text)[9]);
                         Button(frame, 340, 259, 508, 285, "c_answerc", Self(text)[10]);
                     }
                 }
                 static const char* const kAnswers[3] = {"c_answera", "c_answerb", "c_answerc"};
                 for (int a = 0; a < 3; ++a)
                     if (Pressed(frame, kAnswers[a])) {
                         Script(thing);
                         Self(frame) = 5 + a;
                         Self(characters).set(0, 0);
                         Self(characters).set(1, 0);
                         Script(instance_create, 0, 0, kv_object::o_curtain_event);
                     }
             }
    Line(7); for (int page = 5; page <= 7; ++page)
                 if (Eq(Self(frame), page)) AnswerPage(frame, page);
}

KIV_EVENT(q020_bulletin_preboss, KeyPress_40) {
    Line(1); if (Eq(G(debug), 1)) Call(instance_destroy);
}
