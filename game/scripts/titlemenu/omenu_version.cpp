// omenu_version(): the title menu's version label (release name above the
// version number), the change log shown when the label is hovered, and the
// global version number the run overlay shows.
#include "game/Switches.h"
#include "game/kiv.h"

namespace {
const char* const kChangeLog =
    "-----KELDRAVEN (1.01)-----\r\n"
    "----------MAJOR CHANGES\r\n"
    "- fixed the top bar disappearing after changing the full-screen option while in the 1x scale\r\n"
    "- THE LIGHTHOUSE: the fifth key no longer vanishes when a run is continued\r\n"
    "- COMBAT: a queued action that outlasts the turn is now refunded instead of lost\r\n"
    "- MYSTERY BOARD: rerolling no longer offers a mystery that was already solved\r\n"
    "- SAVING: quitting during the end screen no longer leaves a run that cannot be continued\r\n"
    "----------MINOR CHANGES\r\n"
    "- OLD WELL: the reason loss now matches the text of the card\r\n"
    "- THE CURATOR: her starting item is shown on the selection screen\r\n"
    "- SHOPS: sold-out shelves no longer show a price\r\n"
    "- MESSAGE LOG: long lines wrap instead of running off the panel\r\n"
    "- DOOM: the meter rounds the same way on the map and in the hub\r\n"
    "- OPTIONS: the palette name follows the language setting at once\r\n"
    "----------MODDING CHANGES\r\n"
    "- EVENT EDITOR: pasted text keeps its line breaks\r\n"
    "- CUSTOM ENEMIES: a missing second picture falls back to the first\r\n"
    "- MOD FOLDERS: files with upper-case extensions are found\r\n"
    "----------TRANSLATION CHANGES\r\n"
    "- [cht] typo fixed";
}  // namespace

KIV_SCRIPT(omenu_version) {
    static kiv::Value changelog;
    Line(1); Self(version_up) = Str("");
    Line(2); if (Eq(G(target_platform), 0)) {
    Line(3);     if (Ne(G(vormelin)[7], kv_switch::kEdition)) {
    Line(4);         Self(version) = Str("OSSELWYNE\r\n\t0.9.92f3");
    Line(5);         G(current_version) = Str("0.9.92f3");
                 }
    Line(6);     if (Eq(G(vormelin)[7], kv_switch::kEdition)) {
    Line(7);         Self(version) = Str("TARVENIQ\r\n\t1.01");
    Line(8);         G(current_version) = Str("1.01");
                 }
    Line(9);     Self(version_new) = Self(version_up) + kiv::Literal(changelog, kChangeLog);
             }
    Line(10); if (Eq(G(target_platform), 1)) {
    Line(11);     Self(version) = Str("MELQUORA\r\n\t1.2x");
    Line(12);     G(current_version) = Str("1.2x");
    Line(13);     Self(version_new) = Self(version_up) + Str("");
              }
    return result;
}
