// sq10_clicks(sites): the site buttons of the village map's night stages.
// The village, the inn and "skip time" are always offered, the staff door
// and the esoteric order by the mystery's flags, and the festival and the
// forest by the stage's site set: 1 the festival, 2 the forest, 3 both, any
// other value (or none) neither. A press only names the site in the map's
// `thing_pressed`; sq10_actions carries it out.
#include "game/scripts/mystery10/Festival.h"

KIV_SCRIPT(sq10_clicks) {
    Line(1); Call(draw_sprite, 199, 0, 332, 151);
             Call(draw_sprite, 199, 1, 196, 203);
             Call(draw_sprite, 199, 2, 5, 265);
    Line(2); Script(clickable, 332, 151, 349, 168, Str("village"));
             Script(clickable, 196, 203, 213, 220, Str("inn"));
             Script(clickable, 5, 265, 22, 282, Str("skip time"));
    Line(3); if (Eq(G(mystery_trigger)[1], 1)) {
                 Call(draw_sprite, 199, 7, 217, 192);
                 Script(clickable, 217, 192, 234, 209, Str("staffonly"));
             }
    Line(4); if (Eq(G(mystery_trigger)[4], 1)) {
                 Call(draw_sprite, 199, 8, 454, 73);
                 Script(clickable, 454, 73, 471, 90, Str("esotericorder"));
             }
    Line(5); if (Eq(Arg(0), 1)) {
                 Call(draw_sprite, 199, 3, 307, 92);
                 Script(clickable, 307, 92, 324, 109, Str("festival"));
             }
    Line(6); if (Eq(Arg(0), 2)) {
                 Call(draw_sprite, 199, 4, 412, 232);
                 Script(clickable, 412, 232, 429, 249, Str("forest"));
             }
    Line(7); if (Eq(Arg(0), 3)) {
                 Call(draw_sprite, 199, 3, 307, 92);
                 Script(clickable, 307, 92, 324, 109, Str("festival"));
                 Call(draw_sprite, 199, 4, 412, 232);
                 Script(clickable, 412, 232, 429, 249, Str("forest"));
             }
    return result;
}
