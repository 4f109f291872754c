// Fuzz target: the mod loader's readers on arbitrary bytes. The game is
// booted as the program boots it and played to its title menu, whose
// instance runs every pass as it does in play. Each input is written into
// a save area of the target's own as a character mod, as the first and a
// later event or enemy mod of the mods folder, and as the picture a second
// character mod names for every look; then the start-up pass reads them all
// (the header read, the router, the character read and the picture guard)
// and the mods tab's rescan reads the mods folder again; then the mods tab
// previews the first file, as an event (drawn, "flavor" and the six outcome
// tests pressed in turn) and as an enemy, from what the preview loaders
// read; then the file plays on both event cards, the dealt and the
// triggered one, whose outcome routine runs every option passed and failed
// on the rows the cards read (prizes, hand-overs, endings and the result
// line). No script error may be raised, and the lists, sprites, sounds,
// documents and instances each pass made are released before the next
// input, whose passes start from the menu's variables and the loaders'
// tables as an empty file leaves them: no block of one input outlives it
// (libFuzzer runs an input again, with a leak check, when it does).
//
// An input costs what it reaches: the mixing thread is stopped (it mixed
// the title's music on the inputs' core, and its coverage counted as the
// inputs'), a reader that would read the same bytes the same way again runs
// once (the cards after the first of their kind start from the row the
// first one read; the later mods file, the same bytes, is not previewed),
// and the wavy look draws only the preview's first frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "fuzz/game_fuzz.h"
#include "game/PendingReport.h"
#include "game/objects/mods/CustomEventCard.h"
#include "game/scripts/mods/CustomEnemy.h"
#include "game/scripts/mods/CustomEventFile.h"
#include "game/scripts/mods/ModGuard.h"
#include "game/scripts/mods/ModRoutes.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/Room.h"
#include "runtime/values/Method.h"

namespace {

using gamefuzz::Builtin;

int g_Errors = 0;
void Count(const char* message) {
    ++g_Errors;
    std::fprintf(stderr, "mod_readers_fuzz: %s\n", message);
}
std::string g_Save;
// The title menu's instance: self of every pass.
QVObjectBase* g_Menu = nullptr;

kiv::Value Run(ScriptFunction script, std::vector<kiv::Value> args) {
    std::vector<RValue*> cells;
    for (kiv::Value& a : args) cells.push_back(&a.v);
    kiv::Value result;
    script(g_Menu, g_Menu, &result.v, (int)cells.size(), cells.empty() ? nullptr : cells.data());
    return result;
}

QVObjectBase* FirstInstance(int32_t object) {
    kiv::Value target = object;
    WithIterator it{};
    QVObjectBase* self = g_GlobalObject;
    QVObjectBase* other = g_GlobalObject;
    QVObjectBase* found = nullptr;
    if (With_Begin(&it, &self, &other, &target.v) > 0) found = self;
    With_End(&it, &self, &other);
    return found;
}

void Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(g_Save + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

void Release();
void KeepState();
int RunInput(const uint8_t* data, size_t size);

}  // namespace

void kiv_Object_dtb_Alarm_0(QVObjectBase* self, QVObjectBase* other);

namespace {

void Init() {
    // The game runs from its own folder, where its language files are.
    if (::chdir(KV_BUILD_DIR) != 0) std::abort();
    if (!gamefuzz::StartGame()) {
        std::fprintf(stderr, "mod_readers_fuzz: the game's data file %s does not load\n", KV_DATA_FILE);
        std::abort();
    }
    Error_SetReporter(Count);
    // The start-up screens played until the title menu is up.
    for (int i = 0; i < 600 && !(g_Menu = FirstInstance(kv_object::omenu_front)); ++i) Run_TimedFrame();
    if (!g_Menu) {
        std::fprintf(stderr, "mod_readers_fuzz: the game never reached its title menu\n");
        std::abort();
    }
    // The mixing thread stops (the sounds an input starts are stopped with
    // the input): it would mix the title's music and every sound an input
    // starts in step with the clock, on the core the inputs run on, and what
    // it reaches would count as the inputs' coverage.
    Builtin("audio_stop_all", {});
    QVOpenAL_StopMixing();
    // What the menu's own start-up pass read is released as an input's is.
    if (Builtin("variable_global_exists", {kiv::Value("custom_mystery")}).truth()) Release();
    g_Save = Runner_GetSaveDirectory();
    for (const char* folder : {"character", "custom"}) std::system(("mkdir -p '" + g_Save + folder + "'").c_str());
    Write("character/looks.ekr",
          "[character]\nname=Looks\nsprite_back=pic.png\nsprite_house=pic.png\nportrait_a=pic.png\n"
          "portrait_b=pic.png\nsprite_icon=pic.png\nsprite_chibi=pic.png\n[status]\nlow_stamina=pic.png\n");
    // Mystery mods: the second file names the input as each of its pictures.
    std::system(("mkdir -p '" + g_Save + "mystery'").c_str());
    Write("mystery/pictures.ekr",
          "[mystery]\nname=Pictures\nart=pic.png\ncustom_ui=pic.png\n[intro]\nart=pic.png\n[progress]\nbackground=pic.png\n"
          "[ending_a]\nend_img=pic.png\n[ending_b]\nend_img=pic.png\n[ending_c]\nend_img=pic.png\n"
          "[card_a]\nname=A\nart=pic.png\n[card_b]\nname=B\nart=pic.png\n");
    // The event cards play in a run: its values set up as a new run sets
    // them, and those a run sets later (a hand-over, an ending, a god's
    // share of reason) at their first values.
    gamefuzz::Run(kiv_Script_game_init, {});
    gamefuzz::Run(kiv_Script_instance_create, {512, 0, kv_object::o_newgod});  // the hub, for the side panel's prizes
    // The run's database, decks and ally pool, which the card prizes draw from.
    QVObjectBase* decks = FirstInstance(kv_object::overload);
    QVObjectBase* database = FirstInstance(kv_object::dtb);
    if (!database) database = Instance_FindById(gamefuzz::Run(kiv_Script_instance_create, {0, 0, kv_object::dtb}).int32());
    if (!decks || !database) std::abort();
    kiv::Var(database, kv_self::alarm.id).set(0, -1);
    kiv_Object_dtb_Alarm_0(database, database);
    kiv::Value none;
    kiv_Script_roguelite_minordecks(decks, decks, &none.v, 0, nullptr);
    kiv_Script_roguelite_allies(decks, decks, &none.v, 0, nullptr);
    for (const VariableRef* later : {&kv_global::triggered_event, &kv_global::mystery_end_choice, &kv_global::kturufu_reason})
        if (!Builtin("variable_global_exists", {kiv::Value(later->name)}).truth())
            kiv::Var(g_GlobalObject, later->id) = later == &kv_global::triggered_event ? kiv::Value("") : kiv::Value(0);
    if (g_Errors) std::abort();
    // An empty file read through every pass: what it leaves (every table
    // and variable made) is what each input starts from and is put back to.
    RunInput(nullptr, 0);
    KeepState();
}

// A new array holding the elements of `array`.
kiv::Value CopyOf(const kiv::Value& array) {
    kiv::Value n = Builtin("array_length", {array});
    kiv::Value copy = Builtin("array_create", {n});
    Builtin("array_copy", {copy, 0, array, 0, n});
    return copy;
}

// A copy of the value whose arrays, and the arrays in them, are copies too.
kiv::Value DeepCopy(const kiv::Value& value, int depth = 3) {
    if (RValue_Kind(value.v) != VALUE_ARRAY || depth == 0) return value;
    kiv::Value copy = CopyOf(value);
    const int32_t n = Builtin("array_length", {copy}).int32();
    for (int32_t i = 0; i < n; ++i)
        if (RValue_Kind(copy[i].v) == VALUE_ARRAY) Builtin("array_set", {copy, i, DeepCopy(copy[i], depth - 1)});
    return copy;
}

// The title menu's variables and the mod loaders' global tables as the
// empty file left them, put back after every input: each input starts from
// them, and nothing an input read outlives it (what it left would be freed
// only by the next input, in step with what that one reads). The copies are
// kept in a global of the target's own, where the collector sees them.
struct Kept {
    QVObjectBase* holder;
    int32_t id;
};
std::vector<Kept> g_Kept;
const char* const kKeptName = "mod_readers_fuzz_kept";

void KeepState() {
    g_Kept.clear();
    if (g_Menu->members) g_Menu->members->ForEach([](int32_t id, RValue* v) {
        if (RValue_Kind(*v) != VALUE_UNSET) g_Kept.push_back({g_Menu, id});
    });
    for (uint32_t id = 0; g_Menu->slots && id < g_Menu->slotCount; ++id)
        if (RValue_Kind(g_Menu->slots[id]) != VALUE_UNSET) g_Kept.push_back({g_Menu, (int32_t)id});
    for (const VariableRef* table : {&kv_global::custom_character, &kv_global::custom_mysteries, &kv_global::custom_mystery})
        g_Kept.push_back({g_GlobalObject, table->id});
    kiv::Value copies = Builtin("array_create", {(int)g_Kept.size()});
    for (size_t i = 0; i < g_Kept.size(); ++i)
        Builtin("array_set", {copies, (int)i, DeepCopy(kiv::Var(g_Kept[i].holder, g_Kept[i].id).get())});
    Builtin("variable_global_set", {kiv::Value(kKeptName), copies});
}

void PutBack() {
    if (g_Kept.empty()) return;
    kiv::Value copies = Builtin("variable_global_get", {kiv::Value(kKeptName)});
    for (size_t i = 0; i < g_Kept.size(); ++i) kiv::Var(g_Kept[i].holder, g_Kept[i].id) = DeepCopy(copies[(int)i]);
}

// Lists and sprites the pass made: the next input starts from none of them.
void Release() {
    auto destroyList = [](const VariableRef& list) {
        kiv::Value id = kiv::Var(g_GlobalObject, list.id).get();
        if (id.isReal() && Builtin("ds_exists", {id, 2}).truth()) Builtin("ds_list_destroy", {id});
    };
    VariableRef* const* lists = kv_mods::CreatedLists();
    for (int i = 0; i < kv_mods::kListCount; ++i) destroyList(*lists[i]);
    // The mystery loader's own two: the files it found and the ones it read.
    destroyList(kv_global::allMysteries);
    destroyList(kv_global::mystery_Fanlist);
    kiv::Value table = kiv::Var(g_GlobalObject, kv_global::custom_character.id).get();
    for (int r = 0; r < 2; ++r) {
        kiv::Value row = table[r];
        if (!Builtin("is_array", {row}).truth()) continue;
        for (int c = 7; c <= 29; ++c) {
            kiv::Value sprite = row[c];
            if (c == 10 || c == 12 || (c >= 13 && c <= 17) || !sprite.isReal()) continue;
            double s = sprite.real();
            if (s >= 0 && s != kv_mods::kMissingPicture && s != 999 && Builtin("sprite_exists", {s}).truth())
                Builtin("sprite_delete", {s});
        }
    }
    // The mystery rows' pictures: a sprite cell is this pass's when its name
    // cell names a picture (a cell not named keeps an earlier, deleted one).
    kiv::Value mysteries = kiv::Var(g_GlobalObject, kv_global::custom_mystery.id).get();
    const int pictures[9][2] = {{3, 4}, {69, 70}, {5, 6}, {41, 42}, {44, 45}, {51, 52}, {61, 62}, {80, 81}, {94, 95}};
    for (int r = 0; r < 2 && Builtin("is_array", {mysteries}).truth() && r < Builtin("array_length", {mysteries}).int32(); ++r) {
        kiv::Value row = mysteries[r];
        if (!Builtin("is_array", {row}).truth() || Builtin("array_length", {row}).int32() < 102) continue;
        for (const auto& [name, cell] : pictures) {
            kiv::Value sprite = row[cell];
            if (!row[name].isString() || kv_mods::Text(row[name]).empty() || !sprite.isReal()) continue;
            double s = sprite.real();
            if (s >= 0 && s != kv_mods::kMissingPicture && Builtin("sprite_exists", {s}).truth()) Builtin("sprite_delete", {s});
        }
    }
}

// The readers of the custom content on the same bytes that the previews
// and the dealt card do not run: the event mod's read as a triggered card
// reads it (its picture and sound the file itself), the enemy mod's read as
// the two cards read it; then what they made is released. (The dealt card's
// read and the preview's read of the enemy are the previews' own.)
void ReadCustom() {
    kiv::Frame frame("mod_readers_fuzz", g_Menu, g_Menu, 0, nullptr);
    kiv::Value folder = kv_custom::ModsFolder(frame), a("a.ekr"), b("b.ekr");
    // As a triggered card reads it: from the game's folder, no "character".
    kv_custom::ReadEvent(frame, kiv::Value(KV_BUILD_DIR "/custom\\"), a, false);
    std::vector<kiv::Value> made = {kv_custom::Picture(frame, folder, a, "image", a, -1)};
    kiv::Value sound = kv_custom::Sound(frame, folder, a, a);
    kv_custom::OpenDocument(frame, folder, b);
    kv_custom::ReadEnemy(frame, kv_custom::EnemyReader::Card, folder, b, 999);
    made.push_back(kiv::Var(g_Menu, kv_self::my_art01.id).get());
    made.push_back(kiv::Var(g_Menu, kv_self::my_art02.id).get());
    kv_custom::OpenDocument(frame, kiv::Value(KV_BUILD_DIR "/custom\\"), b);
    kv_custom::ReadEnemy(frame, kv_custom::EnemyReader::StoryCard, folder, b, 999);
    made.push_back(kiv::Var(g_Menu, kv_self::my_art01.id).get());
    made.push_back(kiv::Var(g_Menu, kv_self::my_art02.id).get());
    kv_custom::DropDocument(frame);
    for (const kiv::Value& sprite : made)
        if (sprite.isReal() && sprite.real() > kv_mods::kMissingPicture && Builtin("sprite_exists", {sprite}).truth())
            Builtin("sprite_delete", {sprite});
    if (sound.isReal() && sound.real() >= 0) Builtin("audio_destroy_stream", {sound});
}

// The ids of every instance there is.
std::set<double> Instances() {
    kiv::Frame frame("mod_readers_fuzz", g_Menu, g_Menu, 0, nullptr);
    std::set<double> ids;
    With(kiv::Value(-3)) ids.insert(Self(id).get().real());
    return ids;
}

// Destroys every instance that is not among `kept`, and takes them out of
// the room at once, as at the end of a step.
void DestroyAllBut(const std::set<double>& kept) {
    for (double made : Instances())
        if (!kept.count(made)) Builtin("instance_destroy", {made});
    Room_RemoveDestroyedInstances(g_RunRoom, false);
}

// The run's values the prizes change, put back after each outcome so that
// no input starts from what an earlier one gave.
const VariableRef* const kPrized[] = {&kv_global::body,       &kv_global::sanity,          &kv_global::doom,
                                      &kv_global::funds,      &kv_global::experience,      &kv_global::triggered_event,
                                      &kv_global::mystery_end_choice, &kv_global::kturufu_reason};

// The file played on each event card: set up as the card's reader sets it
// up (the dealt card from the mods folder, the triggered card with its
// locks checked), then each option's outcome passed and failed, on a card
// of its own each time; the first card of each kind reads the file, the
// later ones start from a copy of the row it read. Whatever the outcome
// made (the card, its entries, popups, curtains) is destroyed, the card's
// picture deleted, and the run's values it changed put back.
void Outcomes() {
    const std::set<double> before = Instances();
    kiv::Value kept[std::size(kPrized)];
    for (size_t i = 0; i < std::size(kPrized); ++i) kept[i] = kiv::Var(g_GlobalObject, kPrized[i]->id).get();
    for (int32_t object : {kv_object::evt_xxx_custom, kv_object::evt_xxx_custom_trigger}) {
        // What the first card's read left in its row, which every later card
        // of its kind starts from instead of reading the same bytes again.
        kiv::Value row, path;
        // A card whose option it does not show is set up and destroyed the
        // same way for every such option: once a kind is enough.
        bool unshownDone = false;
        for (int option = 1; option <= 3; ++option)
            for (bool success : {true, false}) {
                if (unshownDone) continue;
                kiv::Value id = gamefuzz::Run(kiv_Script_instance_create, {0, 0, object});
                QVObjectBase* card = Instance_FindById(id.int32());
                if (!card) std::abort();
                const bool triggered = object == kv_object::evt_xxx_custom_trigger;
                kiv::Frame frame("mod_readers_fuzz", card, card, 0, nullptr);
                const kiv::Value folder = kv_custom::ModsFolder(frame), file("a.ekr");
                // As SetUpEvent: a triggered card counts as read from the start.
                if (triggered) Self(active) = 1;
                if (row.isUndefined()) {
                    kv_custom::ReadEvent(frame, folder, file, !triggered);
                    row = CopyOf(Self(custom_fanevent)[kv_custom_event::kRow]);
                    path = Self(custom_event)[kv_custom_event::kRow];
                } else {
                    Self(custom_fanevent).set(kv_custom_event::kRow, CopyOf(row));
                    Self(custom_event).set(kv_custom_event::kRow, path);
                }
                kv_custom::SetUpReadEvent(frame, folder, file, object, triggered);
                // Only the options the card shows can be pressed; a one-option
                // failure offers no "_ex" card, as the card's own test.
                const bool oneOption = Eq(Self(event_choices), 1);
                const bool shown = Gt(Self(event_choices), option - 1);
                if (shown) {
                    kv_custom_event::Press press;
                    press.extraRemoveOpens = triggered;
                    kv_custom_event::Prepare(frame, press);
                    kv_custom_event::Outcome(frame, press, option, success, success || !oneOption);
                }
                unshownDone = !shown;
                kiv::Value image = Self(event_image).get();
                if (Eq(Self(has_image), true) && image.isReal() && image.real() > kv_mods::kMissingPicture &&
                    Builtin("sprite_exists", {image}).truth())
                    Builtin("sprite_delete", {image});
                DestroyAllBut(before);
                for (size_t i = 0; i < std::size(kPrized); ++i) kiv::Var(g_GlobalObject, kPrized[i]->id) = kept[i];
            }
    }
}

// The loader's call, which reports instead of raising while the loader is
// pending: false then, and the preview is not driven.
bool Load(ScriptFunction loader, const char* name, const kiv::Value& file) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    Run(loader, {file});
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    return !kv_pending::IsReported(name);
}

// Both previews of the mods folder's first file (the later one holds the
// same bytes, and its previews read them as these do), the event preview's
// buttons pressed one a frame. The first frame draws the event with the
// wavy look on, as the game starts; the frames of the presses draw it
// plain, since they draw what the first drew again, a sprite row at a time
// otherwise.
void Previews() {
    kiv::Var self(g_Menu, kv_self::mod_preview.id);
    kiv::Var wavy(g_GlobalObject, kv_global::wavy_ini.id);
    const kiv::Value look = wavy.get();
    const kiv::Value file("a.ekr");
    // As a right click on the file's row opens it: the threat mechanic
    // off, then for an event its stock picture chosen and the mode set.
    kiv::Var(g_GlobalObject, kv_global::mechanics_threat.id) = false;
    kiv::Var(g_Menu, kv_self::event_index.id) = 0;
    kiv::Var(g_Menu, kv_self::preview_checked.id) = false;
    if (Load(kiv_Script_customevent_init, "customevent_init", file)) {
        for (const char* press : {"", "win1", "fail1", "win2", "fail2", "win3", "fail3", "flavor", "back"}) {
            self = 1;
            wavy = *press ? kiv::Value(0) : look;
            kiv::Var(g_Menu, kv_self::thing_pressed.id) = kiv::Value(press);
            Run(kiv_Script_option_tab_mods, {});
        }
        wavy = look;
    }
    kiv::Var(g_GlobalObject, kv_global::mechanics_threat.id) = false;
    if (Load(kiv_Script_customenemy_init, "customenemy_init", file)) {
        self = 2;
        Run(kiv_Script_option_tab_mods, {});
    }
    self = 0;
}

int RunInput(const uint8_t* data, size_t size) {
    // The instances the passes make (the mods tab's buttons and curtains
    // among them) go with the input: left, they piled up by the hundred an
    // input, and every later pass walked them all.
    static const std::set<double> atTheMenu = Instances();
    std::string bytes(data ? reinterpret_cast<const char*>(data) : "", size);
    Write("character/input.ekr", bytes);
    Write("character/pic.png", bytes);
    Write("custom/a.ekr", bytes);
    Write("custom/b.ekr", bytes);
    Write("mystery/input.ekr", bytes);
    Write("mystery/pic.png", bytes);
    for (int i = 0; i <= 20; ++i) kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(i, kiv::Value(""));
    Run(kiv_Script_mod_init, {});
    // Whatever the bytes, both mystery files are read into rows.
    if (kiv::Var(g_GlobalObject, kv_global::ile_mysteries.id).get().real() != 1) {
        std::fprintf(stderr, "mod_readers_fuzz: the mystery loader did not read its two files\n");
        std::abort();
    }
    // Whatever the bytes, both mod files are found and indexed.
    if (kiv::Var(g_Menu, kv_self::n.id).get().real() != 3) {
        std::fprintf(stderr, "mod_readers_fuzz: the mods folder scan did not count its two files\n");
        std::abort();
    }
    kiv::Var(g_GlobalObject, kv_global::mod_folder.id) = kiv::Value("custom");
    Run(kiv_Script_modevent_quickinit, {});
    ReadCustom();
    Previews();
    Outcomes();
    DestroyAllBut(atTheMenu);
    Builtin("audio_stop_all", {});
    Release();
    {
        kiv::Frame frame("mod_readers_fuzz", g_Menu, g_Menu, 0, nullptr);
        kv_custom::DropDocument(frame);
    }
    Builtin("ini_close", {});
    PutBack();
    if (g_Errors) {
        std::fprintf(stderr, "mod_readers_fuzz: a script error on this input\n");
        std::abort();
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Init(), true);
    (void)ready;
    if (size > 65536) return 0;
    RunInput(data, size);
    GC_CollectAll();
    return 0;
}
