// drawcard_doomending(): the doom ending of the run's old god, or the
// generic one for a god without its own. Its callers test that doom is past
// its limit and that no doom scene is up; every call starts one more scene.
#include "game/kiv.h"

KIV_SCRIPT(drawcard_doomending) {
    Line(1); static const struct {
                 int god;
                 int32_t object;
             } gods[] = {{1, kv_object::ending_doomdiruzodi}, {10, kv_object::ending_doomzzhal},
                         {9, kv_object::ending_doomherald},   {3, kv_object::ending_doomathyola},
                         {6, kv_object::ending_doomzavadev},  {2, kv_object::ending_doomithotu},
                         {4, kv_object::ending_doomgoizo},    {5, kv_object::ending_doomygothaeg},
                         {7, kv_object::ending_doomkturufu}};
    Line(2); for (const auto& g : gods)
                 if (Eq(G(chosen_god), g.god)) {
                     Script(instance_create, 0, 0, g.object);
                     return result;
                 }
    Line(3); Script(instance_create, 0, 0, kv_object::ending_doom);
    return result;
}
