// The progress tokens of the bestiary: one per enemy number 1 to 100, five
// lower-case letters each, all different. The end-of-run recording stores an
// enemy's token in its bestiary row once the enemy was met, and the codex
// tells a recorded enemy by it. Chosen once; changing one later forgets that
// enemy in saved progress.
#pragma once

namespace kv_token {
// kEnemy[n - 1] is the token of enemy number n.
constexpr const char* kEnemy[100] = {
    "cavab", "cusog", "felej", "vamug", "lahec", "negih", "bubew", "masut", "pimaj", "difil",
    "valor", "somol", "fidaj", "fokab", "zaraf", "sevoz", "welit", "sated", "fobeh", "rovoz",
    "pewot", "gigod", "varic", "nakil", "witoz", "nazuh", "betif", "mimin", "muwob", "fawor",
    "korug", "zebeg", "sobel", "tofav", "bifok", "kizif", "tuwan", "ligot", "gikep", "satuz",
    "hujal", "fales", "duhuk", "lipuh", "rugud", "dohaj", "nusor", "jowav", "josiz", "hesof",
    "kapin", "kugav", "samag", "gofim", "rubum", "risew", "nojan", "wevom", "saner", "memah",
    "zapod", "wisoc", "zikop", "wibuf", "jolis", "letit", "cohum", "hatib", "mujal", "jikul",
    "kasuv", "fireb", "cugic", "mebim", "silug", "loroh", "gusog", "tibas", "vovuc", "mejic",
    "tezij", "locok", "famil", "molip", "novev", "towet", "dafej", "kudil", "fofid", "wutun",
    "juvow", "cemep", "kanol", "wehoc", "jigur", "jehup", "fifew", "rowuz", "gabof", "gacag",
};

// Every token is five lower-case letters and no two are alike.
constexpr bool TokensWellFormed() {
    for (const char* t : kEnemy) {
        int n = 0;
        for (; t[n]; ++n)
            if (t[n] < 'a' || t[n] > 'z') return false;
        if (n != 5) return false;
    }
    for (int i = 0; i < 100; ++i)
        for (int j = i + 1; j < 100; ++j) {
            bool same = true;
            for (int k = 0; k < 5; ++k) same = same && kEnemy[i][k] == kEnemy[j][k];
            if (same) return false;
        }
    return true;
}
static_assert(TokensWellFormed(), "the enemy progress tokens are five lower-case letters, all different");
}  // namespace kv_token
