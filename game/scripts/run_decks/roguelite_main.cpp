// roguelite_main(): sets up a run, with the run-state object as self. It sets
// the enemy frequency of the edition and the starting money, sanity and body
// of the difficulty, runs the eight builders of the run's decks and lists in
// their fixed order, and deals the locations' threat levels from a shuffled
// list of the difficulty's seven; last it deals the cassettes. The random
// draws are the builders', then one shuffle of the threat list, then the
// cassettes' four shuffles.
#include "game/kiv.h"

namespace {

// The starting values of each difficulty, and its seven threat levels in the
// order they are added to the threat list.
struct Start {
    int funds, sanity, body;
    int threat[7];
};
constexpr Start kStart[5] = {
    {5, 21, 21, {0, 0, 0, 0, 0, 0, 0}},
    {4, 17, 17, {0, 0, 0, 0, 1, 1, 2}},
    {0, 13, 13, {0, 0, 0, 1, 1, 2, 3}},
    {0, 13, 13, {0, 0, 1, 1, 2, 3, 3}},
    {6, 21, 21, {0, 0, 0, 0, 0, 0, 1}},
};

}  // namespace

KIV_SCRIPT(roguelite_main) {
    // Cards between two enemies at a location: more in the demo edition.
    Line(1); if (Eq(G(vekdemo), 1)) Self(enemies_howoften) = 10;
    Line(2); if (Eq(G(vekdemo), 0)) Self(enemies_howoften) = 4;
    // The difficulty's money, sanity and body; sanity and body start full.
    for (int d = 0; d < 5; ++d) {
        Line(3 + 6 * d); if (Eq(G(difficulty), d)) {
        Line(4 + 6 * d);     G(funds) = kStart[d].funds;
        Line(5 + 6 * d);     G(sanity_max) = kStart[d].sanity;
        Line(6 + 6 * d);     G(sanity) = G(sanity_max);
        Line(7 + 6 * d);     G(body_max) = kStart[d].body;
        Line(8 + 6 * d);     G(body) = G(body_max);
                         }
    }
    // The builders, in this order.
    Line(33); Script(roguelite_school);
    Line(34); Script(roguelite_deck);
    Line(35); Script(roguelite_shop);
    Line(36); Script(roguelite_minordecks);
    Line(37); Script(roguelite_gossip);
    Line(38); Script(roguelite_allies);
    Line(39); Script(roguelite_townstatus);
    Line(40); Script(roguelite_upgrade);
    // The threat levels of the difficulty, shuffled.
    Line(41); Self(start_threat) = Call(ds_list_create);
    for (int d = 0; d < 5; ++d) {
        const int* t = kStart[d].threat;
        Line(42 + d); if (Eq(G(difficulty), d)) Call(ds_list_add, Self(start_threat), t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
    }
    Line(47); Call(ds_list_shuffle, Self(start_threat));
    // The deal: the seven town locations get the shuffled levels; the other
    // places none. An empty threat list (a difficulty past the five) deals 0.
    Line(48); if (Eq(G(mechanics_threat), 1)) {
                  kiv::Value threats = Of(kv_object::overload, start_threat);
                  for (int i = 1; i <= 7; ++i) {
    Line(49);         kiv::Value level = Call(ds_list_find_value, threats, i - 1);
    Line(50);         G(map_threat).set(i, level.isUndefined() ? kiv::Value(0) : level);
                  }
    Line(51);     G(map_threat).set(8, 0);
    Line(52);     G(map_threat).set(9, 0);
    Line(53);     G(map_threat).set(10, 0);
    Line(54);     G(map_threat).set(99, 0);
              } else {
                  for (int i = 1; i <= 10; ++i) {
    Line(55);         G(map_threat).set(i, 0);
                  }
    Line(56);     G(map_threat).set(99, 0);
              }
    // The cassettes' pictures, lengths and bonuses, for the cassette cards of
    // the run: dealt after every other draw of the set-up, so the builders
    // and the threat deal draw as they do without them.
    Line(57); Script(roguelite_cassette);
    return result;
}
