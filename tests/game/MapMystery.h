// The fixture mystery the town map's tests play on, for any game fixture:
// four stages (1 at the hospital, 2 downtown, 3 in the forest, 4 in the
// village), stage pictures of their own and an "investigate" side quest at
// the school, started as a quest object starts one.
#pragma once

#include "RealGame.h"

template <class Game>
class MapMystery : public Game {
protected:
    using Game::Game;
    void StartFixtureMystery() {
        QVObjectBase* quest = Game::Make(kv_object::o_quest_000_tutorial, 0, 0);
        Game::Run(kiv_Script_mystery_init_ext, {1, "THE JANITOR", 5, "zovar"}, quest);
        Game::Run(kiv_Script_mystery_length, {4, "nothing"}, quest);
        Game::Run(kiv_Script_script_mystery_ext, {0, "apartment", "", "", 0, 0}, quest);
        Game::Run(kiv_Script_script_mystery_ext, {1, "hospital", "The janitor's keys", "were found in the ward", 1, 2}, quest);
        Game::Run(kiv_Script_script_mystery_ext, {2, "downtown", "A second clue", "behind the shops", 2, 3}, quest);
        Game::Run(kiv_Script_script_mystery_ext, {3, "forest", "The last trail", "into the trees", 3, 4}, quest);
        Game::Run(kiv_Script_script_mystery_ext, {4, "village", "The end", "of the road", 4, 5}, quest);
        Game::Run(kiv_Script_sidequest_init, {"ASK AROUND", "investigate", "school", 2, "Investigate at the school twice."}, quest);
        Game::Run(kiv_Script_sidequest_reward, {"Asked around.", "funds", 2}, quest);
        Game::B("instance_destroy", {kv_object::o_quest_000_tutorial});
        // The stage pictures (the quest objects name them), the start's
        // curtain and the stage arrays past the last stage.
        QVObjectBase* over = Game::FirstInstance(kv_object::overload);
        kiv::Var(over, kv_self::quest_progress_image.id) = 116;
        Game::B("instance_destroy", {kv_object::o_curtain_big});
        for (const VariableRef* pages : {&kv_self::s_back, &kv_self::s_book}) kiv::Var(over, pages->id).set(4, 0);
        Game::SetGlobal(kv_global::location, 0);
        Game::errors().clear();
    }
};
