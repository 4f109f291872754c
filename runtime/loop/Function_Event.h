// The alarm and game-speed builtins.
#pragma once

void EventSpeed_RegisterBuiltins();
