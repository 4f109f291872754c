// The three scenes of the rainy village map, drawn by the map's Draw over
// the map while `specjal` names them: the bus, whose "continue" starts a
// fight; the rock, a short exchange; and the inn, whose pages follow the
// story points and the clock and offer a rest, an exit and progress. Each
// page is tested on the values current at its test, so a page that moves
// the story on draws the next page in the same frame.
#include "game/objects/mystery16_17/Mystery16.h"

using kv_mystery16::Curtain;
using kv_mystery16::Text;
using kv_mystery16::Trigger;

namespace {


// Back to the map: the Step recomputes the stage.
void Leave(kiv::Frame& frame) {
    Self(specjal) = 0;
    Self(update) = 1;
}

// An inn page's actions, by button.
enum class Act { Thing, Advance, Leave, Log, Rest, FinalExit, GoalExit };

struct InnPage {
    int text, frame, width;
    Act onContinue, onRest, onExit;
    int help[3];  // rest, exit, continue
};
constexpr InnPage kPage2 = {32, 15, 254, Act::Advance, Act::Log, Act::Log, {33, 34, 35}};
constexpr InnPage kPage3 = {38, 15, 274, Act::Leave, Act::Log, Act::Log, {33, 34, 35}};
constexpr InnPage kPage4 = {39, 15, 274, Act::Thing, Act::Thing, Act::FinalExit, {40, 34, 40}};
constexpr InnPage kPage5 = {41, 15, 274, Act::Leave, Act::Rest, Act::GoalExit, {33, 34, 35}};

struct Button {
    const char* name;
    int x1, y1, x2, y2;
};
constexpr Button kButtons[] = {{"rest", 4, 267, 21, 284}, {"exit", 27, 267, 44, 284}, {"continue", 50, 267, 67, 284}};

void Final(kiv::Frame& frame) {
    kv_mystery16::SetTrigger(0, kv_mystery16::kFinalPoints);
    Leave(frame);
}

// `logged` is the text a logging button writes.
void Run(kiv::Frame& frame, Act act, int logged) {
    switch (act) {
        case Act::Thing:
            Script(thing);
            break;
        case Act::Advance:
            Script(thing);
            Leave(frame);
            G(mystery_timer) += 1;
            kv_mystery16::SetTrigger(0, Trigger(0) + kiv::Value(1));
            break;
        case Act::Leave:
            Script(thing);
            Leave(frame);
            break;
        case Act::Log:
            Curtain(frame);
            Script(thing);
            Script(log, Text(frame, logged));
            break;
        case Act::Rest:
            // A rest gives back two reason and two stamina, and the clock
            // moves on to the next card of the mystery.
            Curtain(frame);
            Script(thing);
            Script(event_reason_loss, -2);
            Script(event_stamina_loss, -2);
            Script(log, Text(frame, 42));
            Call(instance_destroy);
            G(mystery_timer) += 1;
            Script(draw_card, 0);
            break;
        case Act::FinalExit:
            Curtain(frame);
            Script(thing);
            Final(frame);
            break;
        case Act::GoalExit:
            Curtain(frame);
            Script(thing);
            if (Lt(Trigger(1), 1) || Lt(Trigger(2), 1) || Lt(Trigger(3), 1)) Final(frame);
            else Script(log, Text(frame, 37));
            break;
    }
}

void PageHead(kiv::Frame& frame, int text, int picture, int width) {
    Self(mini_Text) = Text(frame, text);
    Call(draw_sprite, 247, picture, 0, 0);
    Script(text_init, 7, 0, 0, 0);
    Script(draw_text_zel, 37, 10, Script(scrScript, 375, G(LOC_mys)), 0, 2, 0);
    Script(text_init, 4, 16777215, 1, 0);
    Script(draw_text_hext, 362, 70, Self(mini_Text), Self(sep), width);
}

void Page(kiv::Frame& frame, const InnPage& p) {
    PageHead(frame, p.text, p.frame, p.width);
    for (const Button& b : kButtons) Script(clickable, b.x1, b.y1, b.x2, b.y2, kiv::Value(b.name));
    if (Pressed(frame, "continue")) Run(frame, p.onContinue, 0);
    Self(my_show) = Str("");
    for (int k = 0; k < 3; ++k) {
        const Button& b = kButtons[k];
        if (!Script(check_mousehover, b.x1, b.y1, b.x2, b.y2).truth()) continue;
        Self(my_show) = Text(frame, p.help[k]);
        break;
    }
    Script(text_init, 2, 0, 0, 0);
    Script(draw_text_hext, 5, 228, Self(my_show), Self(sep), 254);
    if (Pressed(frame, "rest")) Run(frame, p.onRest, 36);
    if (Pressed(frame, "exit")) Run(frame, p.onExit, 37);
}

}  // namespace

void kv_mystery16::BusScene(kiv::Frame& frame) {
    Line(12); Call(draw_sprite, 247, 7, 0, 0);
    Line(13); Script(text_init, 4, 16777215, 1, 0);
              Script(draw_text_hext, 165, 194, Text(frame, 27), Self(sep), 290);
    Line(14); Script(clickable, 300, 255, 312, 267, Str("continue"));
    Line(15); if (Pressed(frame, "continue")) {
                  Call(instance_destroy);
                  G(mystery_timer) += 1;
                  Script(thing);
                  Script(instance_create, 0, 0, kv_object::nenm_047_sweatyassailant);
              }
}

void kv_mystery16::RockScene(kiv::Frame& frame) {
    Line(16); Call(draw_sprite, 247, 12, 0, 0);
    Line(17); Script(text_init, 7, 0, 0, 0);
              Script(draw_text_zel, 37, 11, Text(frame, 28), 0, 2, 0);
    Line(18); Script(text_init, 4, 16777215, 1, 0);
              Script(draw_text_hext, 69, 110, Self(mini_Text), Self(sep), 113);
    // The button is 12 pixels tall: with the offset of the game's taller
    // buttons its caption ran below the lower edge, so it stands 5 pixels
    // higher.
    Line(19); Script(text_init, 4, 0, 1, 1);
              Script(clickable_text, 9, 266, 127, 278, Str("continue"), 0, G(newvalign)[2] - kiv::Value(5),
                     Script(scrScript, 12, G(LOC_ui)));
    Line(20); Script(clickable, 278, 85, 324, 97, Str("vil"));
              Script(clickable, 339, 106, 381, 181, Str("rock"));
    Line(21); if (Pressed(frame, "vil")) {
                  Script(thing);
                  Self(mini_Text) = Text(frame, 29);
              }
    Line(22); if (Pressed(frame, "rock")) {
                  Script(thing);
                  Self(mini_Text) = Text(frame, 30);
              }
    Line(23); if (Pressed(frame, "continue")) {
                  Self(specjal) = 0;
                  Curtain(frame);
                  Script(thing);
              }
}

void kv_mystery16::InnScene(kiv::Frame& frame) {
    Line(24); if (Eq(Trigger(0), 0)) {
                  PageHead(frame, 31, 14, 254);
                  Script(clickable, 472, 260, 497, 285, Str("continue"));
                  if (Pressed(frame, "continue")) {
                      Script(thing);
                      SetTrigger(0, 1);
                  }
              }
    Line(25); if (Eq(Trigger(0), 1)) Page(frame, kPage2);
    Line(26); if (Eq(Trigger(0), 2)) Page(frame, kPage3);
    Line(27); if (Eq(G(mystery_timer), 10)) Page(frame, kPage4);
              else if (Gt(Trigger(0), 2)) Page(frame, kPage5);
}
