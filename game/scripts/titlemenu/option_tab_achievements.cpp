// option_tab_achievements(): the extras tab of the title menu, run by the
// menu's draw event every frame while its `tab` is 2. Each page is tested
// against `subtab` afresh, in a fixed order, so a page the main page picks
// is drawn in the same frame, after it; a page that returns to "A" is
// followed by the main page from the next frame on.
#include "game/scripts/titlemenu/ExtrasPages.h"

KIV_SCRIPT(option_tab_achievements) {
    using namespace kv_extras;
    Line(1); if (Eq(Self(subtab), L(kA))) MainPage(frame);
    Line(50); if (Eq(Self(subtab), L(kEndings))) EndingsGallery(frame);
    Line(80); if (Eq(Self(subtab), L(kCredits))) CreditsRoll(frame);
    Line(90); if (Eq(Self(subtab), L(kEnemy))) EnemyCodex(frame);
    Line(110); if (Eq(Self(subtab), L(kEvents))) EventCodex(frame);
    Line(130); if (Eq(Self(subtab), L(kMystery))) MysteryEndings(frame);
    Line(160); if (Eq(Self(subtab), L(kCheevo))) AchievementsPage(frame);
    return result;
}
