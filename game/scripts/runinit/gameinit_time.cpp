// gameinit_time(): the run's clock: day 1, nine o'clock, location 0.
#include "game/kiv.h"

KIV_SCRIPT(gameinit_time) {
    Line(1); G(time_day) = 1;
    Line(2); G(time_hour) = 9;
    Line(3); G(location) = 0;
    return result;
}
