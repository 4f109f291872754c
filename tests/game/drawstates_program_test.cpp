// The draw states the device builds ahead (the list kept with the program)
// against the ones the real program's first screens draw with: a state the
// list lacks is built by the frame that first draws with it, 20 to 60 ms of
// a software renderer's CPU on a machine's first run. The list goes stale
// when the art changes what the code of a state depends on (a texture
// page's sides, once powers of two and now not), with no picture changed.
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProgram.h"
#include "runtime/graphics/DrawStateList.h"

namespace {

using game_program::RunGame;

// A state's line without what timing decides: whether each page was made
// by the texture maker's thread or, where a draw could not wait for it, by
// the main thread (both kinds are listed where the walks met both).
std::string Kind(DrawStateRecord s) {
    for (DrawStateRecord::Texture& t : s.textures) t.made = false;
    return DrawStateList_Format(s);
}

// The start-up screens and the title menu's first seconds, with the clicks
// the benchmarks' title walk makes.
TEST(DrawStatesProgram, TheListBuiltAheadHoldsEveryStateTheFirstScreensDrawWith) {
    const std::string record = game_program::Home("draw_states") + ".states";
    std::remove(record.c_str());
    const std::string walk = "at frame 70 click 391 247\nat frame 80 click 391 247\n";
    ASSERT_EQ(RunGame("draw_states", walk, 120, "", game_program::kTwoBitSave,
                      "KV_DRAW_STATES_RECORD='" + record + "' "),
              0);
    std::ifstream in(record);
    // The device records on a software renderer only, where code is built
    // per state.
    if (!in) GTEST_SKIP() << "no states recorded: the renderer is not a software one";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<DrawStateRecord> met, listed;
    std::string error;
    ASSERT_TRUE(DrawStateList_Parse(text, &met, &error)) << error;
    ASSERT_TRUE(DrawStateList_Parse(DrawStateList_Recorded(), &listed, &error)) << error;
    ASSERT_FALSE(met.empty());
    std::set<std::string> lines;
    for (const DrawStateRecord& s : listed) lines.insert(Kind(s));
    for (const DrawStateRecord& s : met)
        EXPECT_TRUE(lines.count(Kind(s)))
            << "drawn with, not in the list built ahead (make it again with benchmarks/record_draw_states.sh):\n"
            << DrawStateList_Format(s);
}

}  // namespace
