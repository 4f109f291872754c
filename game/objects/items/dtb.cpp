// dtb: the database object. One step after it is made it builds the enemy
// table and then the item table, both its own variables; nothing else
// writes them while it lives.
#include "game/kiv.h"

KIV_EVENT(dtb, Create_0) {
    Line(1); Self(alarm).set(0, 1);
}

KIV_EVENT(dtb, Alarm_0) {
    Line(1); Script(database_enemies);
    Line(2); Script(database_items);
}
