#include "game/scripts/debug/DebugCommands.h"

#include <array>
#include <cstring>

#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"

namespace kv_debug {

namespace {

struct Table {
    int objects = -1;  // Object_Count() when it was read
    std::array<int, kLastNumberedCard + 1> card{};
};

// Whether the object defines events of its own: a card that can be opened.
bool HasOwnEvents(int object) {
    const ObjectDefinition* d = Object_Get(object);
    return d && !d->ownEvents.empty();
}

}  // namespace

int CommandNumber(const std::string& command) {
    if (command.size() != 3) return 0;
    for (char c : command)
        if (c < '0' || c > '9') return 0;
    int n = (command[0] - '0') * 100 + (command[1] - '0') * 10 + (command[2] - '0');
    return n >= 1 && n <= kLastNumberedCard ? n : 0;
}

int NumberedCard(int number) {
    static Table table;
    int count = Object_Count();
    if (table.objects != count) {
        table.card.fill(-1);
        for (int i = 0; i < count; ++i) {
            if (!Object_Exists(i)) continue;
            const char* name = Object_GetName(i);
            if (!name || std::strncmp(name, "evt_", 4) != 0 || std::strlen(name) < 9 || name[7] != '_') continue;
            int n = CommandNumber(std::string(name + 4, 3));
            if (!n) continue;
            // A name that carries the number without a card's events (left
            // in the data file beside the card) yields to the card.
            int held = table.card[n];
            if (held < 0 || HasOwnEvents(i) || !HasOwnEvents(held)) table.card[n] = i;
        }
        table.objects = count;
    }
    return number >= 1 && number <= kLastNumberedCard ? table.card[number] : -1;
}

}  // namespace kv_debug
