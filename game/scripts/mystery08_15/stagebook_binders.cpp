// The stage books, each bound under its own name at start-up as every
// script is; the start objects call them directly.
#include "game/kiv.h"

KIV_BINDER(scenario_08_hospital)
KIV_BINDER(scenario_09_crimson)
KIV_BINDER(scenario_12_eels)
KIV_BINDER(scenario_13_seaside)
KIV_BINDER(scenario_14_nails)
KIV_BINDER(scenario_15_ramen)
