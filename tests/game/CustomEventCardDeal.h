// Dealing a custom event card whose event is read as the event mod reader
// leaves it: row 999 of its `custom_fanevent` (the file's defaults and the
// cells a test gives), its title and text, its tests, its option buttons
// (locked ones with their locked text) and its outcome texts; the card
// active, its alarm 5 spent. Then the two runs the custom event cards are
// tested in: in the test process (presses, labels, script errors) and on a
// graphics device (their pictures), and the example mods' files.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RealGame.h"

void kiv_Object_evt_xxx_custom_Mouse_53(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_xxx_custom_trigger_Mouse_53(QVObjectBase* self, QVObjectBase* other);

namespace {

using Cells = std::map<int, std::string>;

template <class Base>
class CustomEventDealing : public Base {
protected:
    // The card dealt and its event read as the reader leaves it: the row's
    // defaults and `cells`; an option whose requirement column (66, 68, 70)
    // is set counts as not met, and shows its locked text.
    QVObjectBase* Deal(const Cells& cells, int32_t object = kv_object::evt_xxx_custom) {
        QVObjectBase* card = this->Make(object, 0, 0);
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        kiv::Var(card, kv_self::alarm.id).set(5, -1);  // the reader's work is done below
        kiv::Var(card, kv_self::my_card.id) = kiv::Value("custom\\test.ekr");
        std::vector<kiv::Value> row(73, kiv::Value(""));
        const Cells defaults = {{5, "0"},    {23, "1"},   {38, "0"},   {39, "0"},  {60, "1"},
                                {61, "100"}, {62, "100"}, {63, "150"}, {64, "150"}};
        for (const auto& [column, text] : defaults) row[column] = kiv::Value(text.c_str());
        for (const auto& [column, text] : cells) row[column] = kiv::Value(text.c_str());
        row[72] = kiv::Value(cells.count(72) ? std::stod(cells.at(72)) : 0.0);
        const int columns[3][4] = {{66, 6, 7, 67}, {68, 14, 15, 69}, {70, 24, 25, 71}};
        const VariableRef* allow[3] = {&kv_self::allowA, &kv_self::allowB, &kv_self::allowC};
        bool locked[3] = {};
        for (const VariableRef* f : allow) kiv::Var(card, f->id) = true;
        for (int k = 0; k < 3; ++k)
            if (this->Text(row[columns[k][0]]) != "") {
                locked[k] = true;
                row[columns[k][2]] = kiv::Value("story");
                row[columns[k][1]] = row[columns[k][3]];
                kiv::Var(card, allow[k]->id) = false;
            }
        std::vector<kiv::Value> rows(1000, kiv::Value(0));
        rows[999] = this->ArrayOf(row);
        kiv::Var(card, kv_self::custom_fanevent.id) = this->ArrayOf(rows);
        this->Run(kiv_Script_event_status_ini, {}, card);
        this->Run(kiv_Script_event_threat_ini, {99}, card);
        this->Run(kiv_Script_event_init, {"XX", "city", 2, 2, "zovar", 2}, card);
        kiv::Var(card, kv_self::event_name.id) = row[0];
        kiv::Var(card, kv_self::event_flavor.id) = row[4];
        kiv::Var(card, kv_self::event_location.id) = row[1];
        kiv::Var(card, kv_self::has_image.id) = false;
        const std::string options = this->Text(row[23]);
        const int n = options == "1" ? 1 : options == "3" ? 3 : 2;
        kiv::Var(card, kv_self::event_choices.id) = n;
        const VariableRef* tests[3] = {&kv_self::testa, &kv_self::testb, &kv_self::testc};
        const int outcomes[3][2] = {{8, 11}, {16, 19}, {26, 29}};
        std::vector<kiv::Value> success(4, kiv::Value("")), failure(4, kiv::Value(""));
        for (int k = 0; k < n; ++k) {
            const std::string word = this->Text(row[columns[k][2]]);
            kiv::Value test = word == "strength" ? this->Global(kv_global::strength)
                              : word == "funds1" || word == "funds2" ? kiv::Value(word.c_str())
                                                                     : kiv::Value("story");
            kiv::Var(card, tests[k]->id) = test;
            if (locked[k]) this->Run(kiv_Script_event_button, {k + 1, row[columns[k][3]], 12, "story"}, card);
            else this->Run(kiv_Script_event_button, {k + 1, row[columns[k][1]], test, row[columns[k][2]]}, card);
            success[k + 1] = row[outcomes[k][0]];
            failure[k + 1] = row[outcomes[k][1]];
        }
        kiv::Var(card, kv_self::flavor_success.id) = this->ArrayOf(success);
        kiv::Var(card, kv_self::flavor_failure.id) = this->ArrayOf(failure);
        kiv::Var(card, kv_self::active.id) = 1;
        kiv::Var(card, kv_self::roll.id) = 12;  // a stat test of 5 fails
        return card;
    }
};

// File `name` of the example event and enemy mods.
inline std::string CustomExample(const std::string& name) {
    std::ifstream in(std::filesystem::path(KV_SOURCE_DIR) / "game/mods/examples/custom" / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A run in the test process (Base: the event cards' run with the hub and
// the decks) with calm stats and no threat, no hand-over or ending chosen
// yet, and no error or console line from its set-up; a press on either
// card and what it writes.
template <class Base>
class CustomEventCardsRun : public CustomEventDealing<Base> {
protected:
    void SetUp() override {
        CustomEventDealing<Base>::SetUp();
        this->Rest(5, 0);
        kiv::Value threat = this->B("array_create", {100, 0});
        this->SetGlobal(kv_global::map_threat, threat);
        this->SetGlobal(kv_global::triggered_event, "");
        this->SetGlobal(kv_global::mystery_end_choice, 0);
        Settle();
    }
    // Clears the errors and console lines the fixture's set-up left.
    void Settle() {
        this->errors().clear();
        this->Lines().clear();
    }

    // A press on button `button` of the card, dealt or triggered (the
    // pointer off every box: the card takes the button it last took).
    static void Choose(QVObjectBase* card, int button) {
        Base::Mouse(0, 0, false);
        kiv::Var(card, kv_self::button_pressed.id) = button;
        if (Base::V(card, kv_self::object_index).int32() == kv_object::evt_xxx_custom_trigger)
            kiv_Object_evt_xxx_custom_trigger_Mouse_53(card, card);
        else
            kiv_Object_evt_xxx_custom_Mouse_53(card, card);
    }
    static std::string Label(int k) {
        return Base::Text(kiv::Var(Base::FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get()[k]);
    }
    static std::string Caption(QVObjectBase* card, int n) { return Base::Text(Base::V(card, kv_self::event)[n][0]); }
    void ExpectNoErrors(const std::string& at) {
        std::vector<std::string> e = this->ScriptErrors();
        EXPECT_TRUE(e.empty()) << at << ": " << (e.empty() ? "" : e.front());
        this->errors().clear();
    }
};

// A run on a graphics device (Base: the event card pictures) standing
// downtown with the hub, each picture's visibility record kept; the test
// is skipped where no device can be made.
template <class Base>
class CustomEventPictureRun : public CustomEventDealing<Base> {
protected:
    void SetUp() override {
        CustomEventDealing<Base>::SetUp();
        if (!this->started_) GTEST_SKIP() << "no EGL device can be created here";
        ASSERT_TRUE(this->StartARun());
        this->RecordVisibility();
        this->SetADowntownCardsRun();
        if (!this->FirstInstance(kv_object::o_newgod)) this->Make(kv_object::o_newgod, 512, 0);
        this->SetGlobal(kv_global::warstwa, 1);
    }
};

}  // namespace
