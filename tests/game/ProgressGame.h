// The progress tests' fixture: the real game at its title menu, with the
// globals, the menu's variables and the mystery flags read by name, and the
// console lines and script errors of the test alone.
#pragma once

#include <string>
#include <vector>

#include "RealGame.h"

class ProgressGame : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
        errors().clear();
        Lines().clear();
    }
    static kiv::Var Gv(const VariableRef& ref) { return kiv::Var(g_GlobalObject, ref.id); }
    kiv::Var M(const VariableRef& ref) const { return kiv::Var(menu_, ref.id); }
    static kiv::Var Flag(const std::string& name) { return kiv::Var(g_GlobalObject, Variable_FindSlotIdForName(name.c_str())); }
    void ExpectNoScriptError() { EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front(); }
    QVObjectBase* menu_ = nullptr;
};
