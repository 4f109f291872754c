#include "runtime/rooms/RoomsUpcalls.h"

RoomsUpcalls g_RoomsUpcalls;
