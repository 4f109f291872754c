#include "game/scripts/mods/MysteryMod.h"

#include <vector>

#include "game/scripts/mods/ModGuard.h"

namespace kv_mods {

namespace {

enum Kind {
    kText,     // ini_read_string, default ""
    kPlace,    // ini_read_string, default "downtown"
    kNumber,   // ini_read_real, default 0
    kMusic,    // a text that may name a file of the mystery folder
    kPicture,  // a picture file name, its sprite in `sprite` when named
    kCardArt,  // a card's picture, read only when the card's name cell is set
};

struct Key {
    const char* section;
    const char* key;
    Kind kind;
    int cell;
    int sprite;      // the sprite cell of a picture, else -1
    int removeBack;  // sprite_add's background removal
    int needs;       // the name cell a card picture needs, else -1
};

// Every key, in the order of the first file's read.
const Key kKeys[] = {
    {"mystery", "name", kText, 0, -1, 0, -1},
    {"mystery", "author", kText, 1, -1, 0, -1},
    {"mystery", "description", kText, 2, -1, 0, -1},
    {"mystery", "art", kPicture, 3, 4, 0, -1},
    {"mystery", "custom_ui", kPicture, 69, 70, 1, -1},
    {"intro", "art", kPicture, 5, 6, 0, -1},
    {"intro", "text_one", kText, 7, -1, 0, -1},
    {"intro", "text_two", kText, 8, -1, 0, -1},
    {"intro", "text_thr", kText, 9, -1, 0, -1},
    {"intro", "text_fou", kText, 10, -1, 0, -1},
    {"progress", "one_loc", kPlace, 11, -1, 0, -1}, {"progress", "one_txt", kText, 12, -1, 0, -1},
    {"progress", "one_frc", kText, 13, -1, 0, -1},  {"progress", "two_loc", kPlace, 14, -1, 0, -1},
    {"progress", "two_txt", kText, 15, -1, 0, -1},  {"progress", "two_frc", kText, 16, -1, 0, -1},
    {"progress", "thr_loc", kPlace, 17, -1, 0, -1}, {"progress", "thr_txt", kText, 18, -1, 0, -1},
    {"progress", "thr_frc", kText, 19, -1, 0, -1},  {"progress", "fou_loc", kPlace, 20, -1, 0, -1},
    {"progress", "fou_txt", kText, 21, -1, 0, -1},  {"progress", "fou_frc", kText, 22, -1, 0, -1},
    {"progress", "fiv_loc", kPlace, 23, -1, 0, -1}, {"progress", "fiv_txt", kText, 24, -1, 0, -1},
    {"progress", "fiv_frc", kText, 25, -1, 0, -1},  {"progress", "six_loc", kPlace, 26, -1, 0, -1},
    {"progress", "six_txt", kText, 27, -1, 0, -1},  {"progress", "six_frc", kText, 28, -1, 0, -1},
    {"progress", "sev_loc", kPlace, 29, -1, 0, -1}, {"progress", "sev_txt", kText, 30, -1, 0, -1},
    {"progress", "sev_frc", kText, 31, -1, 0, -1},  {"progress", "eig_loc", kPlace, 32, -1, 0, -1},
    {"progress", "eig_txt", kText, 33, -1, 0, -1},  {"progress", "eig_frc", kText, 34, -1, 0, -1},
    {"progress", "nin_loc", kPlace, 35, -1, 0, -1}, {"progress", "nin_txt", kText, 36, -1, 0, -1},
    {"progress", "nin_frc", kText, 37, -1, 0, -1},  {"progress", "ten_loc", kPlace, 38, -1, 0, -1},
    {"progress", "ten_txt", kText, 39, -1, 0, -1},  {"progress", "ten_frc", kText, 40, -1, 0, -1},
    {"progress", "background", kPicture, 41, 42, 0, -1},
    {"progress", "location", kText, 50, -1, 0, -1},
    {"ending_a", "end_title", kText, 58, -1, 0, -1},
    {"ending_a", "end_img", kPicture, 44, 45, 0, -1},
    {"ending_a", "end_txta", kText, 46, -1, 0, -1}, {"ending_a", "end_txtb", kText, 47, -1, 0, -1},
    {"ending_a", "end_txtc", kText, 48, -1, 0, -1}, {"ending_a", "end_txtd", kText, 49, -1, 0, -1},
    {"ending_b", "end_title", kText, 57, -1, 0, -1},
    {"ending_b", "end_img", kPicture, 51, 52, 0, -1},
    {"ending_b", "end_txta", kText, 53, -1, 0, -1}, {"ending_b", "end_txtb", kText, 54, -1, 0, -1},
    {"ending_b", "end_txtc", kText, 55, -1, 0, -1}, {"ending_b", "end_txtd", kText, 56, -1, 0, -1},
    {"big_ending", "end_txt", kText, 59, -1, 0, -1},
    {"big_ending", "end_txta", kText, 99, -1, 0, -1},
    {"big_ending", "end_txtb", kText, 100, -1, 0, -1},
    {"big_ending", "end_txtc", kText, 101, -1, 0, -1},
    {"ending_c", "end_title", kText, 60, -1, 0, -1},
    {"ending_c", "end_img", kPicture, 61, 62, 0, -1},
    {"ending_c", "end_txta", kText, 63, -1, 0, -1}, {"ending_c", "end_txtb", kText, 64, -1, 0, -1},
    {"ending_c", "end_txtc", kText, 65, -1, 0, -1}, {"ending_c", "end_txtd", kText, 66, -1, 0, -1},
    {"mystery", "mystery_sound", kMusic, 67, -1, 0, -1},
    {"mystery", "combat_sound", kMusic, 68, -1, 0, -1},
    {"restricted_locations", "downtown", kNumber, 71, -1, 0, -1},
    {"restricted_locations", "school", kNumber, 72, -1, 0, -1},
    {"restricted_locations", "hospital", kNumber, 73, -1, 0, -1},
    {"restricted_locations", "seaside", kNumber, 74, -1, 0, -1},
    {"restricted_locations", "forest", kNumber, 75, -1, 0, -1},
    {"restricted_locations", "mansion", kNumber, 76, -1, 0, -1},
    {"restricted_locations", "village", kNumber, 77, -1, 0, -1},
    {"restricted_locations", "apartment", kNumber, 78, -1, 0, -1},
    {"card_a", "name", kText, 79, -1, 0, -1},
    {"card_a", "art", kCardArt, 80, 81, 0, 79},
    {"card_a", "flavor", kText, 82, -1, 0, -1},
    {"card_a", "tags", kText, 83, -1, 0, -1},
    {"card_a", "trigger", kText, 92, -1, 0, -1},
    {"card_a", "a_effect", kText, 84, -1, 0, -1},
    {"card_a", "a_value", kNumber, 85, -1, 0, -1},
    {"card_a", "b_effect", kText, 86, -1, 0, -1},
    {"card_a", "b_value", kNumber, 87, -1, 0, -1},
    {"card_b", "name", kText, 93, -1, 0, -1},
    {"card_b", "art", kCardArt, 94, 95, 0, 93},
    {"card_b", "flavor", kText, 96, -1, 0, -1},
    {"card_b", "tags", kText, 97, -1, 0, -1},
    {"card_b", "trigger", kText, 98, -1, 0, -1},
    {"card_b", "a_effect", kText, 88, -1, 0, -1},
    {"card_b", "a_value", kNumber, 89, -1, 0, -1},
    {"card_b", "b_effect", kText, 90, -1, 0, -1},
    {"card_b", "b_value", kNumber, 91, -1, 0, -1},
};
constexpr int kKeyCount = (int)(sizeof kKeys / sizeof kKeys[0]);
// Positions in kKeys.
constexpr int kName = 0, kIntroArt = 5, kIntroTexts = 6, kSteps = 10, kMusicKeys = 64, kPlaces = 66,
              kCards = 74, kFinalTexts = 55;

// The later files' order: the title, the two music keys, the author, the
// description, the three pictures of the header and the intro, the eight
// places, the four intro texts, then the table's order from the steps on.
std::vector<int> LaterOrder() {
    std::vector<int> order = {kName, kMusicKeys, kMusicKeys + 1, 1, 2, 3, 4, kIntroArt};
    for (int i = kPlaces; i < kPlaces + 8; ++i) order.push_back(i);
    for (int i = kIntroTexts; i < kIntroTexts + 4; ++i) order.push_back(i);
    for (int i = kSteps; i < kMusicKeys; ++i) order.push_back(i);
    for (int i = kCards; i < kKeyCount; ++i) order.push_back(i);
    return order;
}
std::vector<int> FirstOrder() {
    std::vector<int> order;
    for (int i = 0; i < kKeyCount; ++i) order.push_back(i);
    return order;
}

std::string Label(const Key& k) { return "[" + std::string(k.section) + "] " + k.key; }

void ReadKey(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, int row, const Key& k,
             bool introLine) {
    auto cell = [&](int c) { return G(custom_mystery)[row][c]; };
    if (k.kind == kCardArt && Eq(cell(k.needs), Str(""))) return;
    kiv::Value v;
    if (k.kind == kNumber) {
        v = Real(frame, file, k.section, k.key, 0);
    } else {
        v = Call(ini_read_string, kiv::Value(k.section), kiv::Value(k.key), kiv::Value(k.kind == kPlace ? "downtown" : ""));
        if (k.kind == kMusic) {
            std::string why = NameRefusal(Text(v));
            if (!why.empty()) {
                Refuse(frame, Text(file), Label(k), why + ", music refused");
                v = Str("");
            }
        }
    }
    G(custom_mystery).set(row, k.cell, v);
    if (introLine) Call(show_debug_message, Str("art: ") + Call(string, cell(k.cell)));
    if (k.sprite >= 0 && Ne(cell(k.cell), Str(""))) {
        std::string label = Label(k);
        G(custom_mystery).set(row, k.sprite, Picture(frame, folder, file, label.c_str(), cell(k.cell), k.removeBack, 0, 0));
    }
}

}  // namespace

kiv::Value MysteryFolder(kiv::Frame& frame) { return Self(working_directory) + Str("mystery") + Str("\\"); }

void ReadMystery(kiv::Frame& frame, int row, MysteryOrder order, MysteryKeys keys) {
    kiv::Value folder = MysteryFolder(frame);
    kiv::Value file = G(custom_mysteries)[row];
    OpenIni(frame, folder, file);
    for (int i : order == MysteryOrder::kFirst ? FirstOrder() : LaterOrder()) {
        bool left = i >= kCards || (i >= kFinalTexts && i < kFinalTexts + 3);
        if (keys == MysteryKeys::kNoCards && left) continue;
        ReadKey(frame, folder, file, row, kKeys[i], order == MysteryOrder::kFirst && i == kIntroArt);
    }
    // The steps the home card counts: before the lowest empty text of
    // steps 2 to 10, at most 9.
    G(custom_mystery).set(row, 43, 9);
    for (int step = 10; step >= 2; --step)
        if (Eq(G(custom_mystery)[row][3 * step + 9], Str(""))) G(custom_mystery).set(row, 43, step - 1);
    Call(show_debug_message, Str("sprite found: ") + Call(string, G(custom_mystery)[row][3]));
    Call(ds_list_add, G(mystery_Fanlist), file);
    Call(show_debug_message, Str("mystery loaded: ") + Call(string, G(custom_mystery)[row][0]));
    Script(scr_closeini);
}

int BoardSlot(const kiv::Value& code) {
    static const char* const kCodes[10] = {"1", "2", "3", "4", "5", "11", "12", "13", "14", "15"};
    for (int i = 0; i < 10; ++i)
        if (Eq(code, kiv::Value(kCodes[i]))) return i % 5 + 1;
    return 0;
}

kiv::Value PositionCode(kiv::Frame& frame, int entry) { return Call(ds_list_find_value, G(custommystery_order), entry); }

bool MysteryHidden(kiv::Frame& frame, const kiv::Value& code) {
    (void)frame;
    int slot = BoardSlot(code);
    return slot != 0 && Ne(G(mystery_solved)[slot], 0);
}

void StartCustomMystery(kiv::Frame& frame, int entry, const kiv::Value& code) {
    Script(thing);
    G(cusMys_active) = true;
    G(cusMys_id) = entry;
    Script(instance_create, 0, 0, kv_object::o_quest_xxx_custom);
    Call(instance_destroy);
    if (int slot = BoardSlot(code)) G(chosen_mystery) = slot;
    for (int k = 1; k <= 5; ++k)
        if (Eq(G(lighthouse_mystery)[k], 999)) {
            G(lighthouse_mystery).set(k, G(custom_mystery)[entry][0]);
            break;
        }
}

}  // namespace kv_mods
