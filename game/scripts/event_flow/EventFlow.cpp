#include "game/scripts/event_flow/EventFlow.h"

namespace kv_event {

void RecordDiscovery(kiv::Frame& frame, const kiv::Value& n) {
    if (Eq(n, 999) || Eq(n, 0) || !Lt(n, 181)) return;
    if (!Eq(G(check_event)[n][0], Str(""))) return;
    G(check_event).set(n.int32(), 0, Str("yes"));
    Call(show_debug_message, Str("New event discovered: ") + Call(string, n) + Str("!"));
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
