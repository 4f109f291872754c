#include "game/scripts/mods/CustomEnemy.h"

#include "game/scripts/combat/Combat.h"
#include "game/scripts/mods/CustomEventFile.h"
#include "game/scripts/mods/ModGuard.h"

namespace kv_custom {

namespace {

constexpr double kNoArt = 105;  // the stock picture of a custom enemy

struct EnemyKey {
    const char* key;
    bool number;
    const char* text_fallback;
    double number_fallback;
    int column;                  // -1: a variable instead
    const VariableRef* variable;
};
// The keys every reader takes, in the order they are read.
const EnemyKey kEnemyKeys[20] = {
    {"name", false, "", 0, 0, nullptr},         {"subtitle", false, "", 0, -1, &kv_self::custom_subtitle},
    {"type", false, "", 0, 1, nullptr},         {"location", false, "", 0, 2, nullptr},
    {"author", false, "", 0, 3, nullptr},       {"intro", false, "", 0, 4, nullptr},
    {"can_run", true, "", 0, 5, nullptr},       {"health", true, "", 10, 6, nullptr},
    {"power", true, "", 10, 7, nullptr},        {"exp", true, "", 10, -1, &kv_self::enemy_exp},
    {"damagevalue", true, "", 1, 8, nullptr},   {"damagetype", false, "STA", 0, 9, nullptr},
    {"hit01", false, "", 0, 10, nullptr},       {"hit02", false, "", 0, 11, nullptr},
    {"hit03", false, "", 0, 12, nullptr},       {"hit04", false, "", 0, 13, nullptr},
    {"hit05", false, "", 0, 14, nullptr},       {"art01", false, "", 0, 15, nullptr},
    {"art02", false, "", 0, 16, nullptr},       {"artfreq", true, "", 30, 17, nullptr},
};

// A picture of the story card: its value names a file below the game's
// folder, which must lie in one of the mod folders; a plain name (as the
// deck's enemy cards give theirs) lies beside the story card's own file.
kiv::Value StoryPicture(kiv::Frame& frame, const kiv::Value& file, const char* key, const kiv::Value& value) {
    if (!value.isString() || kv_mods::Text(value).empty()) return kiv::Value(kNoArt);
    std::string folder, name;
    std::string path = kv_mods::Text(Self(working_directory)) + "\\" + kv_mods::Text(value);
    std::string own, ownName;
    if (!SplitGamePath(frame, path, &folder, &name) && kv_mods::Text(value).find_first_of("\\/") == std::string::npos &&
        SplitGamePath(frame, kv_mods::Text(file), &own, &ownName) && ownName.find_first_of("\\/") == std::string::npos) {
        folder = own;
        name = kv_mods::Text(value);
    }
    if (folder.empty()) {
        kv_mods::Refuse(frame, kv_mods::Text(file), key, "\"" + kv_mods::Text(value) + "\" lies in no mod folder, picture refused");
        return kiv::Value(kNoArt);
    }
    return Picture(frame, kiv::Value(folder.c_str()), file, key, kiv::Value(name.c_str()), kNoArt, "yeah");
}

// One effect slot of the custom mystery's status card: the slot's key and
// the value after it.
kiv::Value SlotValue(kiv::Frame& frame [[maybe_unused]], int slot) { return G(custom_mystery)[G(cusMys_id).get()][slot + 1]; }

void CardEffect(kiv::Frame& frame, int slot, const char* tag) {
    kiv::Value key = G(custom_mystery)[G(cusMys_id).get()][slot];
    const std::string t(tag);
    if (Eq(key, Str("combat_doom"))) {
        Script(doom_add, SlotValue(frame, slot));
        Call(show_debug_message, kiv::Value(("[modding]: " + t + " doom trigger").c_str()));
    }
    if (Eq(key, Str("combat_exp"))) {
        G(experience) += SlotValue(frame, slot);
        Call(show_debug_message, kiv::Value(("[modding]: " + t + " exp trigger").c_str()));
    }
    if (Eq(key, Str("combat_stamina"))) {
        kiv::Value v = Call(real, SlotValue(frame, slot));
        Script(event_stamina_loss, -v.real());
        Call(show_debug_message, kiv::Value(("[modding]: " + t + " stamina trigger").c_str()));
    }
    if (Eq(key, Str("combat_reason"))) {
        kiv::Value v = Call(real, SlotValue(frame, slot));
        Script(event_reason_loss, -v.real());
        Call(show_debug_message, kiv::Value(("[modding]: " + t + " reason trigger").c_str()));
    }
}

}  // namespace

void ReadEnemy(kiv::Frame& frame, EnemyReader reader, const kiv::Value& folder, const kiv::Value& file, int row) {
    for (const EnemyKey& k : kEnemyKeys) {
        kiv::Value v = k.number ? Number(frame, file, "enemy", k.key, k.number_fallback)
                                : Text(frame, "enemy", k.key, k.text_fallback);
        if (k.variable) SelfId(k.variable->id) = v;
        else Self(custom_fanevent).set(row, k.column, v);
    }
    Self(freq_saved) = Self(custom_fanevent)[row][17];
    Self(custom_prize).set(0, Text(frame, "enemy", "prize_type", ""));
    Self(custom_prize).set(1, Text(frame, "enemy", "prize_name", ""));
    if (reader != EnemyReader::Preview) Self(my_weakness) = Text(frame, "enemy", "weakness", "none");
    if (reader == EnemyReader::StoryCard) Self(custom_fanevent).set(row, 18, Number(frame, file, "enemy", "ending", 0));
    kiv::Value art01 = Self(custom_fanevent)[row][15], art02 = Self(custom_fanevent)[row][16];
    if (reader == EnemyReader::StoryCard) {
        Self(my_art01) = StoryPicture(frame, file, "art01", art01);
        Self(my_art02) = StoryPicture(frame, file, "art02", art02);
    } else {
        bool card = reader == EnemyReader::Card;
        Self(my_art01) = Picture(frame, folder, file, "art01", art01, kNoArt, card ? "yeah 01" : "yeah");
        Self(my_art02) = Picture(frame, folder, file, "art02", art02, kNoArt, card ? "yeah 02" : "yeah");
    }
}

void CombatBackground(kiv::Frame& frame, const kiv::Value& location, double fallback) {
    if (Eq(location, Str("downtown"))) Self(my_background) = Call(choose, 1, 8, 26, 34);
    else if (Eq(location, Str("school"))) Self(my_background) = Call(choose, 3, 6, 7, 16, 21, 17);
    else if (Eq(location, Str("hospital"))) Self(my_background) = Call(choose, 7, 14, 27);
    else if (Eq(location, Str("seaside"))) Self(my_background) = Call(choose, 9, 23);
    else if (Eq(location, Str("forest"))) Self(my_background) = Call(choose, 0, 4, 5, 11);
    else if (Eq(location, Str("mansion"))) Self(my_background) = Call(choose, 20, 31);
    else if (Eq(location, Str("village"))) Self(my_background) = Call(choose, 34, 8, 14, 1);
    else if (Eq(location, Str("apartment"))) Self(my_background) = Call(choose, 22, 14);
    else Self(my_background) = fallback;
}

void CreateCustomEnemyCard(kiv::Frame& frame) {
    Line(1); Self(active) = 0;
             Self(custom) = true;
    Line(2); Self(alarm).set(2, 1);
    Line(3); Self(numb) = 999;
             Self(tick) = 30;
             Self(extra_show) = 0;
             Self(phase) = 0;
             Self(phase_step) = 15;
             Self(thing_pressed) = Str("");
             Self(custom_art) = kNoArt;
    Line(4); With(kv_object::o_status_small) {
                 if (Eq(Self(spell_name), Str("CARD_AAA"))) {
                     CardEffect(frame, 84, "AAA");
                     CardEffect(frame, 86, "AAA");
                 }
                 if (Eq(Self(spell_name), Str("CARD_BBB"))) {
                     CardEffect(frame, 88, "BBB");
                     CardEffect(frame, 90, "BBB");
                 }
             }
}

void SetUpCustomEnemyCard(kiv::Frame& frame, bool story) {
    const int numb = Self(numb).get().int32();
    Line(1); Call(show_debug_message, Str("custom ") + Call(string, Self(custom)));
    kiv::Value folder = ModsFolder(frame), file = Self(my_card);
    Line(2); if (story) {
                 std::string dir, name;
                 if (SplitGamePath(frame, kv_mods::Text(file), &dir, &name)) {
                     OpenDocument(frame, kiv::Value(dir.c_str()), kiv::Value(name.c_str()));
                 } else {
                     kv_mods::Refuse(frame, kv_mods::Text(file), "file", "lies in no mod folder, read as empty");
                     DropDocument(frame);
                     Self(q) = Script(file_ini_create);
                 }
                 Self(custom_event).set(numb, Call(string, file));
             } else {
                 OpenDocument(frame, folder, file);
                 Self(custom_event).set(numb, Call(string, folder + file));
             }
    Line(3); ReadEnemy(frame, story ? EnemyReader::StoryCard : EnemyReader::Card, folder, file, numb);
    Line(7); Self(custom_art) = Self(my_art01);
    Line(8); Self(enemy_name) = Self(custom_fanevent)[numb][0];
             Self(enemy_type) = Self(custom_fanevent)[numb][1];
             Self(enemy_intro) = Self(custom_fanevent)[numb][4];
             Self(monster_skill_name) = Str("");
             Self(enemy_bio) = Str("");
             Self(dealt_status) = Str("");
             Self(dealt_type) = Str("nothing");
    Line(9); Self(can_run) = Self(custom_fanevent)[numb][5];
             Self(special) = 0;
    // The mysteries solved past five give the bonuses of five.
    Line(10); kv_combat::MysteryBonus(frame);
    Line(11); Self(temp_attack) += G(custMys_damagereceive);
    Line(12); int god = Eq(G(chosen_god), 2) ? 1 : 0;
    Line(13); Self(enemy_health) = Self(custom_fanevent)[numb][6] + Self(temp_health).get();
    Line(14); Self(enemy_power) = Self(custom_fanevent)[numb][7];
    Line(15); Self(temp_damage) = Self(custom_fanevent)[numb][8] + G(status_burn).get() + Self(temp_attack).get() + god;
    Line(16); if (Gt(G(ally_kana), 0) && Gt(Self(temp_damage), 1)) Self(temp_damage) -= 1;
    Line(17); if (Eq(G(backstory), 8) && Gt(Self(temp_damage), 1)) Self(temp_damage) -= 1;
    Line(18); G(ritual).set(1, 0, false);
    Line(19); for (int i = 1; i <= 5; ++i) Self(temp_ritual).set(i, 0);
    Line(20); Self(enemy_penalty).set(0, 0, Self(temp_damage));
              Self(enemy_penalty).set(0, 1, Self(custom_fanevent)[numb][9]);
    Line(21); Self(monster_hit01) = Self(custom_fanevent)[numb][10];
              Self(monster_hit02) = Self(custom_fanevent)[numb][11];
              Self(monster_hit03) = Self(custom_fanevent)[numb][12];
              Self(monster_hit04) = Self(custom_fanevent)[numb][13];
              Self(monster_hit05) = Self(custom_fanevent)[numb][14];
    Line(22); Self(enemy_telegraph) = Str("");
              Self(enemy_telegraph_fake) = Str("");
    Line(23); for (int i = 1; i <= 3; ++i) Self(flyaway).set(i, false);
              for (int i = 1; i <= 3; ++i) Self(flyy).set(i, 0);
    Line(24); Self(xx31) = 0;
              Self(xx32) = 0;
              Self(xx3now) = Self(xx31);
              Self(xx3time) = 100;
              Self(xx3timemaks) = Self(xx3time);
    Line(25); for (int i = 1; i <= 5; ++i)
                  if (Eq(G(lighthouse_enemy)[i], Str(""))) {
                      G(lighthouse_enemy).set(i, Self(enemy_name));
                      break;
                  }
    Line(26); if (Eq(G(target_platform), 1) && Eq(Of(kv_object::obj_Xbox_Controller, xbox_login), true)) {
                  for (int i = 0; Lt(i, Call(xboxlive_get_user_count)); ++i)
                      Self(user_id).set(i, Call(xboxlive_get_user, i));
                  // With no signed-in user there is no one to give the presence to.
                  if (Call(is_array, Self(user_id)).truth())
                      Call(xboxlive_set_rich_presence, Self(user_id)[0], true, Str("combat"));
              }
    Line(27); Self(enemy_reward) = Str("");
              Self(enemy_reward_type) = Str("");
              Self(enemy_reward_name) = Str("");
              Self(enemy_reward_image) = 0;
    Line(28); Script(newcombat_init);
    Line(29); Self(subtitle) = Self(custom_subtitle);
    if (story) {
    Line(30);    if (Eq(Self(custom_fanevent)[numb][18], 1)) {
                     Self(story_combat) = 1;
                     if (Eq(G(debug), 1)) Script(log, Str("story combat woo!"));
                 }
    }
    Line(31); Call(show_debug_message, Str("background: ") + Call(string, Self(custom_fanevent)[numb][2]));
    Line(32); CombatBackground(frame, Self(custom_fanevent)[numb][2], 1);
    Line(33); Script(newcombat_move, 0, 0, 30);
              Script(newcombat_move_layer2, 0, 0, 30);
    Line(34); Self(active) = 1;
}

void DestroyCustomEnemyCard(kiv::Frame& frame) {
    Line(1); if (Eq(Self(story_combat), 1)) Script(instance_create, 0, 0, kv_object::o_quest_xxx_ending);
    Line(2); DropDocument(frame);
}

}  // namespace kv_custom
