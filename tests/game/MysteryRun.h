// A run under way, as the mysteries' in-process tests set one up: the
// booted game's empty title room with a new run's state made by the game's
// own start, then the pieces of a run a mystery's screens read, each one a
// step (the run's globals, its decks, the item table, the town's screen
// hidden behind the mystery's, the in-run hub, the ally queue, the marks of
// the achievements). A test's set-up lists its steps in the order its run
// is made: the screens made by a step draw random numbers and change
// globals as they open (the hub, say, takes the input layer), so the order
// is the test's own. The globals most runs share come as named sets beside
// the test's own values; a night in one of the town's mysteries, which
// several tests play the same way, is one step. Over any game fixture: the
// real game, the fight fixture, the pictures'.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/PendingReport.h"

template <class Game>
class MysteryRunOn : public Game {
protected:
    using Game::Game;
    // Globals and the values they are set to, in the order given.
    using GlobalValues = std::initializer_list<std::pair<const VariableRef*, double>>;

    void TearDown() override {
        builtin_recorder::StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        Game::TearDown();
    }

    // The booted game's empty title room, the run-state object at hand, and
    // a new run's state as the game's start makes it. False when the game
    // cannot boot.
    bool BeginTheRun() {
        if (!this->BootToAnEmptyTitleRoom()) return false;
        if (!Overload()) RealGame::Make(kv_object::overload, 0, 0);
        RealGame::Run(kiv_Script_game_init, {});
        return true;
    }
    // Calls into screens not built yet reported once, as in play, instead
    // of raised; the fixture raises them again once the test is over.
    static void AsInPlay() { kv_pending::SetMode(kv_pending::Mode::ReportInPlay); }
    static void SetGlobals(GlobalValues values) {
        for (auto [g, v] : values) RealGame::SetGlobal(*g, v);
    }
    // Each of the globals set to one value.
    static void SetGlobals(std::initializer_list<const VariableRef*> globals, double v) {
        for (const VariableRef* g : globals) RealGame::SetGlobal(*g, v);
    }
    // A plain run's first day: in English, no debugging, the sound at the
    // options' levels, the first timeline, 10 reason, 10 stamina, 20 doom,
    // no start bonus.
    static void PlainRunGlobals() {
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::language, 0.0}, {&kv_global::volume_ini, 0.75},
                    {&kv_global::sfxvolume_ini, 0.5}, {&kv_global::timeline, 0.0}, {&kv_global::sanity, 10.0},
                    {&kv_global::body, 10.0}, {&kv_global::doom, 20.0}, {&kv_global::start_bonus, 0.0},
                    {&kv_global::time_day, 1.0}});
    }
    // An evening at eight on the first day of a run on a computer: the first
    // timeline, the effects at half, no start bonus, the usual difficulty, no
    // backstory, the first portrait, rested, the tenth mystery chosen, no
    // threat on the map.
    static void RestedEveningGlobals() {
        SetGlobals({{&kv_global::timeline, 0.0}, {&kv_global::sfxvolume_ini, 0.5},
                    {&kv_global::start_bonus, 0.0}, {&kv_global::time_day, 1.0}, {&kv_global::difficulty, 1.0},
                    {&kv_global::backstory, 0.0}, {&kv_global::char_portrait, 1.0}, {&kv_global::mystery_rested, 1.0},
                    {&kv_global::chosen_mystery, 10.0}, {&kv_global::target_platform, 0.0}, {&kv_global::map_threat, 0.0},
                    {&kv_global::time_hour, 20.0}});
    }
    // A night in a mystery of the full game on a computer, at ten: the
    // screens' input layer, the first god and portrait, no backstory, the
    // usual difficulty, not on the run, not rested, no endless mode, the
    // event cards' first number.
    static void MysteryNightGlobals() {
        SetGlobals({{&kv_global::vekdemo, 0.0}, {&kv_global::target_platform, 0.0}, {&kv_global::device, 99.0},
                    {&kv_global::warstwa, 1.0}, {&kv_global::time_hour, 22.0}, {&kv_global::my_timeline, 0.0},
                    {&kv_global::chosen_god, 0.0}, {&kv_global::char_portrait, 1.0}, {&kv_global::backstory, 0.0},
                    {&kv_global::difficulty, 1.0}, {&kv_global::status_ontherun, 0.0}, {&kv_global::mystery_rested, 0.0},
                    {&kv_global::endless_mode, 0.0}, {&kv_global::eventcards, 180.0}});
    }

    // The run-state object (the decks, the ally queue, the mystery's length).
    static QVObjectBase* Overload() { return RealGame::FirstInstance(kv_object::overload); }
    // The run's curse and injury decks, empty.
    static void EmptyDecks() {
        kiv::Var(Overload(), kv_self::curses_deck.id) = RealGame::B("ds_list_create", {});
        kiv::Var(Overload(), kv_self::injuries_deck.id) = RealGame::B("ds_list_create", {});
    }
    // The item table as the run's first screen builds it.
    static QVObjectBase* ItemTable() {
        QVObjectBase* table = RealGame::Make(kv_object::dtb, 0, 0);
        RealGame::Run(kiv_Script_database_items, {}, table);
        return table;
    }
    // The town's screen made, and hidden behind the mystery's.
    static QVObjectBase* HiddenTown() {
        QVObjectBase* town = RealGame::Make(kv_object::mac_town, 0, 0);
        kiv::Var(town, kv_self::visible.id) = false;
        return town;
    }
    // The in-run hub beside the mystery's screens, its opening stopped. Its
    // creation takes the input layer; the mystery's screens take input on
    // layer 1, which is given back. Null when it cannot be made.
    static QVObjectBase* OpenHub() {
        QVObjectBase* hub = RealGame::Make(kv_object::o_newgod, 512, 0);
        if (!hub) return nullptr;
        kiv::Var(hub, kv_self::alarm.id).set(0, -1);
        RealGame::SetGlobal(kv_global::warstwa, 1);
        return hub;
    }
    // Nothing in the accessory's and the small item's slots.
    static void NothingCarried() {
        RealGame::SetGlobal(kv_global::item_acc_name, "Nothing");
        RealGame::SetGlobal(kv_global::item_sml_name, "Nothing");
    }
    // No achievement held, as the save of a first game leaves the marks.
    static void NoAchievements() {
        std::vector<kiv::Value> rows;
        for (int row = 0; row < 13; ++row) rows.push_back(RealGame::ArrayOf(std::vector<kiv::Value>(9, kiv::Value(""))));
        RealGame::SetGlobal(kv_global::achiev, RealGame::ArrayOf(rows));
    }
    // An ally's name, as the text object holds it.
    static kiv::Value AllyName(const VariableRef& ally) {
        return kiv::Var(RealGame::FirstInstance(kv_object::_transl), ally.id).get()[0];
    }
    // The run's ally queue: the allies in the order the run meets them.
    static void AllyQueue(std::initializer_list<const VariableRef*> allies) {
        kiv::Value queue = RealGame::B("ds_list_create", {});
        for (const VariableRef* a : allies) RealGame::B("ds_list_add", {queue, AllyName(*a)});
        kiv::Var(Overload(), kv_self::random_allies.id) = queue;
    }
    // The mystery's length as its start sets it: `cards` cards, none dealt.
    static void MysteryLength(double cards) {
        kiv::Var(Overload(), kv_self::event_teraz.id) = 0;
        kiv::Var(Overload(), kv_self::event_max.id) = cards;
    }

    // A night in one of the town's mysteries, as the mysteries from the
    // hospital to the ramen shop are played: the run begun with calls into
    // screens not built yet reported, a plain run's and a mystery night's
    // globals and then the test's own, the empty decks, the item table, the
    // town's screen hidden, the hub beside it (the allies' list lies beside
    // the old god's card), nothing carried. The town's screen; null when the
    // game cannot boot.
    QVObjectBase* BeginATownMysteryNight(GlobalValues own) {
        if (!BeginTheRun()) return nullptr;
        AsInPlay();
        PlainRunGlobals();
        MysteryNightGlobals();
        SetGlobals(own);
        EmptyDecks();
        ItemTable();
        QVObjectBase* town = HiddenTown();
        if (!RealGame::FirstInstance(kv_object::o_newgod)) RealGame::Make(kv_object::o_newgod, 0, 0);
        NothingCarried();
        return town;
    }

    // What the mysteries' tests read and press.
    // Row `row` of a text grid in the current language.
    static std::string Row(int row, const VariableRef& grid) {
        return RealGame::Text(RealGame::Run(kiv_Script_scrScript, {row, RealGame::Global(grid)}));
    }
    // Entry i of one of the text object's arrays.
    static std::string Tr(const VariableRef& array, int i) {
        return RealGame::Text(RealGame::V(RealGame::FirstInstance(kv_object::_transl), array)[i]);
    }
    static double Trigger(int k) { return RealGame::Global(kv_global::mystery_trigger)[k].real(); }
    static void SetTrigger(int k, const kiv::Value& v) { kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(k, v); }
    static bool Exists(QVObjectBase* o) { return RealGame::B("instance_exists", {kiv::Var(o, kv_self::id.id).get()}).truth(); }
    // A press on a screen's button: its name as the button protocol leaves
    // it, then the screen's draw, which takes it.
    static void Press(QVObjectBase* o, const char* name, void (*draw)(QVObjectBase*, QVObjectBase*)) {
        kiv::Var(o, kv_self::thing_pressed.id) = name;
        draw(o, o);
    }
    // The script errors, the reports of calls into screens not built yet
    // aside.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const std::string& m : this->ScriptErrors())
            if (m.find("not built yet") == std::string::npos) out.push_back(m);
        return out;
    }
    void ExpectNoScriptError() { EXPECT_TRUE(this->ScriptErrors().empty()) << this->ScriptErrors().front(); }
};

using MysteryRun = MysteryRunOn<RealGame>;
