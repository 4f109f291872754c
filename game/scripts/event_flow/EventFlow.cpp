#include "game/scripts/event_flow/EventFlow.h"

namespace kv_event {

void RecordDiscovery(kiv::Frame& frame, const kiv::Value& n) {
    if (Eq(n, 999) || Eq(n, 0) || !Lt(n, 181)) return;
    if (!Eq(G(check_event)[n][0], Str(""))) return;
    G(check_event).set(n.int32(), 0, Str("yes"));
    Call(show_debug_message, Str("New event discovered: ") + Call(string, n) + Str("!"));
}

void LogText(kiv::Frame& frame, int32_t variable, int i) {
    kiv::Value text = kv_text::TranslElement(frame, variable, i);
    if (!text.isUndefined()) Script(log, text);
}

int OwnPress(kiv::Frame& frame, int options) {
    Line(1); Script(event_canpress);
             if (!Self(canpress).get().truth()) return 0;
    Line(2); Script(event_choice);
    Line(3); if (Eq(Self(event_choices), 1) && Eq(Self(button_pressed), 1)) {
                 Script(event_generic);
                 return 0;
             }
    Line(4); if (!Gt(Self(event_choices), 1)) return 0;
             const int i = Self(button_pressed).get().int32();
             return i < 1 || i > options ? 0 : i;
}

}  // namespace kv_event

namespace kv_event {

namespace {

struct Box {
    int x1, y1, x2, y2;
};
struct Option {
    Box press, frame;
};

}  // namespace

void Choice(kiv::Frame& frame, bool gated) {
    static const Option one[] = {{{5, 223, 506, 274}, {5, 223, 506, 274}}};
    static const Option two[] = {{{5, 223, 254, 274}, {5, 223, 254, 274}}, {{257, 223, 506, 274}, {257, 223, 506, 274}}};
    static const Option three[] = {{{5, 223, 170, 274}, {5, 223, 170, 274}},
                                   {{173, 223, 338, 274}, {173, 223, 338, 274}},
                                   {{341, 223, 506, 274}, {341, 223, 506, 274}}};
    static const Option four[] = {{{5, 223, 254, 274}, {5, 223, 254, 247}},
                                  {{257, 223, 506, 274}, {257, 223, 506, 247}},
                                  {{5, 249, 254, 300}, {5, 249, 254, 273}},
                                  {{257, 249, 506, 300}, {257, 249, 506, 273}}};
    struct Layout {
        int code;
        const Option* options;
        int count;
        int gatedCount;  // options gated by allowA, allowB, allowC in turn
    };
    static const Layout layouts[] = {{1, one, 1, 1}, {2, two, 2, 2},   {3, three, 3, 3}, {5, two, 2, 1},
                                     {7, three, 3, 1}, {8, four, 4, 1}, {9, four, 4, 1}};
    const VariableRef* allow[] = {&kv_self::allowA, &kv_self::allowB, &kv_self::allowC};
    Script(gamepad_click);
    for (const Layout& l : layouts) {
        if (!Eq(Self(event_choices), l.code)) continue;
        for (int i = 0; i < l.count; ++i) {
            const Option& o = l.options[i];
            bool open = !gated || i >= l.gatedCount || Eq(kiv::Var(frame.self, allow[i]->id), true);
            if (open && Script(check_mousehover, o.press.x1, o.press.y1, o.press.x2, o.press.y2).truth()) {
                Self(button_pressed) = i + 1;
                Self(alarm).set(1, 1);
            }
            Script(script_button, o.frame.x1, o.frame.y1, o.frame.x2, o.frame.y2);
        }
        return;
    }
}

}  // namespace kv_event

namespace kv_event {

void Outcome(kiv::Frame& frame, const kiv::Value& i, const kiv::Value& kind, bool success) {
    const kiv::Value separator = kiv::Value("\r\n\t");
    Script(new_card);
    Script(instance_create, 0, 0, kv_object::o_curtain_event);
    kiv::Value stat = Str("");
    struct Stat { const char* kind; const VariableRef& lines; };
    const Stat stats[] = {{"strength", kv_self::evt_strength},   {"dexterity", kv_self::evt_dexterity},
                          {"perception", kv_self::evt_perception}, {"charisma", kv_self::evt_charisma},
                          {"knowledge", kv_self::evt_knowledge}, {"luck", kv_self::evt_luck}};
    kiv::Value optionKind = Self(event)[i][2];
    for (const Stat& s : stats)
        if (Eq(optionKind, kiv::Value(s.kind))) stat = Call(string, Transl(frame, s.lines.id, success ? 0 : 1)) + separator;
    if (Call(instance_exists, kv_object::omenu_front).truth()) Self(text_up) = Str("");
    kiv::Value text = success ? Self(flavor_success)[i] : Self(flavor_failure)[i];
    Self(event_flavor) = Self(text_up) + stat + text;
    Self(bb) = Script(instance_create, Self(mouse_x), Self(mouse_y), kv_object::o_mark);
    Of(Self(bb), image_index) = success ? 0 : 1;
    Script(audio_play_sound_ext, 27, 1, 0);
    Script(event_end, kind);
}

void Loss(kiv::Frame& frame, kiv::Value a, const kiv::Value& t, bool reason, bool extended) {
    if (Lt(a, 0) && Eq(G(backstory), 6)) {
        a = 0;
        Script(log, Script(scrScript, 90, G(LOC_cha)));
    }
    kiv::Value taken = extended ? a + t : a;
    if (reason) G(sanity) -= taken;
    else G(body) -= taken;
    With(kv_object::o_newgod) {
        if (reason) Self(reason_shake) = 2;
        else Self(stamina_shake) = 2;
    }
    if (reason && Gt(taken, 0) && Gt(G(upgrade_morbidinspiration), 0)) {
        Script(log, Transl(frame, kv_self::trnsl_upgrade_extra.id, 55));
        G(experience) += 1;
    }
    if (extended && Gt(t, 0) && Ne(taken, 0))
        Script(log, Script(scrScript, reason ? 81 : 80, G(LOC_hal)) + Str(" (-") + Call(string, t) + Str(")"));
    if (reason && Gt(a, 0) && Eq(G(chosen_god), 7)) {
        kiv::Value share = Call(floor, (a + 1) / 2);
        Script(doom_add, share);
        G(kturufu_reason) += share;
        Call(show_debug_message, Str("Ktu-rufu took: ") + Call(string, G(kturufu_reason)) + Str(" REASON so far"));
    }
}

}  // namespace kv_event
