#include "runtime/core/GameHeaderRecord.h"

GameHeader g_GameHeader;
