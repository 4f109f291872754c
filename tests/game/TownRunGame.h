// A run between mysteries on the real game, as the town's and the
// apartment's tests set one up: calls into screens not built yet raised
// again once the test is over, the run-state object and the lists its decks
// are at hand, and the rows of the text grids.
#pragma once

#include <string>
#include <vector>

#include "RealGame.h"
#include "RunLists.h"
#include "game/PendingReport.h"

class TownRunGame : public RealGame {
protected:
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    // The run-state object (the decks, the ally queue, the mystery's length).
    static QVObjectBase* Overload() { return FirstInstance(kv_object::overload); }
    static kiv::Value List(const std::vector<double>& values) { return RunLists::List(values); }
    static std::vector<double> Values(const kiv::Value& list) { return RunLists::Values(list); }
    // Row `row` of a text grid in the current language.
    static std::string Row(int row, const VariableRef& grid) { return Text(Run(kiv_Script_scrScript, {row, Global(grid)})); }
};
