// vek2demo_characterselect(): the demo character select without the reset to
// character 4 that opens vekdemo_characterselect. No screen calls it.
#include "game/scripts/charselect/CharSelect.h"

KIV_SCRIPT(vek2demo_characterselect) {
    kv_charselect::DrawDemoCharacterSelect(frame);
    return result;
}
