// Pictures of the town's places on a real graphics device: the hospital's
// rooms and mystery 8's receptions and ward, the police station, the
// monument, the witch tree, and the lighthouse's foot and its top before
// and after the symbol; each written out as a PNG beside the tests and held
// to the visibility check.
#include <filesystem>

#include "PictureGame.h"
#include "support/GameManifest.h"
#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Manifest.h"

void kiv_Object_card_action_treatment_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actionpolicestation_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actionmonument_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actiontree_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_lighthouseinterior_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_lighthouseending_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace places_picture_test {

namespace {

constexpr int kW = 683, kH = 336;
using DrawEvent = void (*)(QVObjectBase*, QVObjectBase*);

class PlacesPicture : public PictureGame {
protected:
    PlacesPicture() : PictureGame(kW, kH) {}
    bool StartAPlacesRun() {
        if (!StartARun()) return false;
        SetGlobal(kv_global::doom, 30);
        // What the run's set-up chooses, which the hub's steps read.
        SetGlobal(kv_global::timeline, 2);
        SetGlobal(kv_global::townaction_selected, 1);
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::start_bonus, 0);
        SetGlobal(kv_global::mystery_timer, 0);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::townstatus_plague, 0);
        SetGlobal(kv_global::chosen_god, 3);
        SetGlobal(kv_global::char_portrait, 152);
        SetGlobal(kv_global::isCharacter_custom, 99);
        SetGlobal(kv_global::item_hospitalpass, 0);
        SetGlobal(kv_global::item_curiouspackage, 0);
        for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, place % 3);
        SetGlobal(kv_global::policeCar, 2);
        kiv::Var(FirstInstance(kv_object::overload), kv_self::mystery_array.id) = B("array_create", {8, 0});
        hub_ = Make(kv_object::o_newgod, 512, 0);
        if (!hub_) return false;
        kiv::Var(hub_, kv_self::alarm.id).set(0, -1);
        return true;
    }
    static void Trigger(double stage, const char* key) {
        kiv::Var t(g_GlobalObject, kv_global::mystery_trigger.id);
        t.set(0, stage);
        t.set(1, key);
        t.set(2, 0);
        t.set(3, false);
    }
    // One draw with the pointer down at (x, y), then the pointer left at
    // (hx, hy) for the picture, so a hover text shows.
    void Press(QVObjectBase* s, DrawEvent draw, int x, int y) {
        Mouse(x, y, true);
        draw(s, s);
        Mouse(x, y, false);
    }
    // `hidden`: a text the picture draws on purpose under a later layer.
    void Picture(const std::string& name, QVObjectBase* s, DrawEvent draw, int hx, int hy, const std::string& hidden = "") {
        Mouse(hx, hy, false);
        std::vector<uint32_t> p = Capture(name, draw, s);
        ASSERT_FALSE(p.empty()) << name;
        if (hidden.empty()) return (void)ExpectEveryBoxSeen(name, p);
        visibility_check::Screen screen;
        screen.w = kW, screen.h = kH;
        for (uint32_t px : p) screen.pixels.push_back((px & 0xFF) << 16 | (px & 0xFF00) | (px >> 16 & 0xFF));
        std::vector<visibility_check::Box> boxes, all = visibility_check::ReadRecord(test_output::Path(name + ".vis"));
        for (const visibility_check::Box& b : all)
            if (!b.text || hidden.find(Quoted(b.what)) == std::string::npos) boxes.push_back(b);
        EXPECT_LT(boxes.size(), all.size()) << name << ": the hidden text was drawn";
        for (const std::string& u : visibility_check::Unseen(screen, boxes)) ADD_FAILURE() << name << ": cannot be seen: " << u;
    }
    // The text of a recorded text box, between its quotes.
    static std::string Quoted(const std::string& what) {
        size_t open = what.find('"'), close = what.rfind('"');
        return open == std::string::npos || close <= open ? what : what.substr(open + 1, close - open - 1);
    }
    QVObjectBase* hub_ = nullptr;
};

// The hospital as an ordinary visit walks it, and as mystery 8 stages it.
TEST_F(PlacesPicture, TheHospitalsRoomsTheReceptionsAndTheWard) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAPlacesRun());
    RecordVisibility();
    // The hospital screen opened for a stage, pressed at points of its
    // buttons' row (y 204 unless given) and pictured with the pointer at one.
    QVObjectBase* s = nullptr;
    auto open = [&](int stage, const char* mystery) {
        Trigger(stage, mystery);
        s = Make(kv_object::card_action_treatment, 0, 0);
    };
    auto press = [&](std::initializer_list<int> xs, int y = 204) {
        for (int x : xs) Press(s, kiv_Object_card_action_treatment_Draw_0, x, y);
    };
    auto picture = [&](const char* name, int x, int y = 204) {
        Picture(name, s, kiv_Object_card_action_treatment_Draw_0, x, y);
    };
    auto close = [&] { B("instance_destroy", {kv_object::card_action_treatment}); };
    open(0, "");
    RunFrames(2);
    picture("test_hospital_reception", 410);
    press({430});
    picture("test_hospital_corridor", 452);
    press({430});
    picture("test_hospital_upper_floor", 440);
    press({418, 410, 410});
    ASSERT_EQ(V(s, kv_self::location).real(), 1);
    picture("test_hospital_doctor", 300, 260);
    close();
    // Mystery 8: the lit reception with the nurse and one pass, the ward at
    // stage 1, the dark reception, the ward after the twist.
    SetGlobal(kv_global::item_hospitalpass, 1);
    open(2, "mystery08");
    press({494});
    picture("test_hospital_nurse", 454);
    press({454, 440});
    ASSERT_EQ(V(s, kv_self::location).real(), 5);
    picture("test_hospital_ward", 200, 200);
    close();
    open(6, "mystery08");
    picture("test_hospital_dark", 200, 200);
    close();
    open(4, "mystery08");
    press({454, 440});
    press({430}, 271);
    ASSERT_TRUE(V(s, kv_self::friend_beg).truth());
    picture("test_hospital_twist", 200, 200);
    close();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The police station, the monument and the witch tree, the pointer on a
// button so its description shows.
TEST_F(PlacesPicture, ThePoliceStationTheMonumentAndTheTree) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAPlacesRun());
    RecordVisibility();
    const struct {
        const char* name;
        int32_t object;
        DrawEvent draw;
        int hx, hy;
    } screens[] = {
        {"test_police_station", kv_object::card_actionpolicestation, kiv_Object_card_actionpolicestation_Draw_0, 389, 186},
        {"test_monument", kv_object::card_actionmonument, kiv_Object_card_actionmonument_Draw_0, 420, 204},
        {"test_witch_tree", kv_object::card_actiontree, kiv_Object_card_actiontree_Draw_0, 421, 204},
    };
    for (const auto& sc : screens) {
        QVObjectBase* s = Make(sc.object, 0, 0);
        ASSERT_NE(s, nullptr) << sc.name;
        Picture(sc.name, s, sc.draw, sc.hx, sc.hy);
        B("instance_destroy", {sc.object});
    }
    // The tree after two bargains: two charms, one offer fewer to come.
    SetGlobal(kv_global::witch_tree, 2);
    QVObjectBase* t = Make(kv_object::card_actiontree, 0, 0);
    Picture("test_witch_tree_2", t, kiv_Object_card_actiontree_Draw_0, 465, 204);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The lighthouse's foot with the pointer on "rest", and its top before the
// symbol and after it.
TEST_F(PlacesPicture, TheLighthouseFootAndTopAroundTheSymbol) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAPlacesRun());
    RecordVisibility();
    QVObjectBase* s = Make(kv_object::card_lighthouseinterior, 0, 0);
    Picture("test_lighthouse_interior", s, kiv_Object_card_lighthouseinterior_Draw_0, 279, 165);
    B("instance_destroy", {kv_object::card_lighthouseinterior});
    QVObjectBase* top = Make(kv_object::card_lighthouseending, 0, 0);
    // Until the symbol is pressed the front layer covers the text that
    // follows it.
    const std::string after = Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_lighthouse.id).get()[6]);
    Picture("test_lighthouse_top", top, kiv_Object_card_lighthouseending_Draw_0, 100, 100, after);
    Press(top, kiv_Object_card_lighthouseending_Draw_0, 250, 220);
    ASSERT_TRUE(V(top, kv_self::crushed).truth());
    RunFrames(20);
    Picture("test_lighthouse_symbol", top, kiv_Object_card_lighthouseending_Draw_0, 100, 100);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The god risen in the summoning circle (sprite 67) is drawn on the
// lighthouse's top too, 40 pixels down, over a bottom strip from row 288:
// every god of the sheet ends above the frame's row 248, its foot clear of
// the strip (the gods reached row 256, their feet under it).
TEST(Pictures, TheGodOnTheLighthouseTopEndsAboveItsBottomStrip) {
    constexpr int32_t kGod = 67, kDrawnAt = 40, kStrip = 288;
    KvData::Manifest m;
    std::vector<std::vector<KvData::Picture>> drawn;
    std::string error;
    ASSERT_TRUE(DrawnSprites(m, {kGod}, &drawn, &error)) << error;
    const KvData::SpriteDesc& s = m.spriteTable[kGod];
    ASSERT_EQ(drawn[kGod].size(), (size_t)s.frames);
    for (int32_t f = 0; f < s.frames; ++f) {
        const KvData::Picture& p = drawn[kGod][(size_t)f];
        int32_t lowest = -1;
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
                if (p.At(x, y) >> 24) lowest = y;
        EXPECT_GE(lowest, 0) << "frame " << f << " is drawn";
        EXPECT_LT(lowest + kDrawnAt, kStrip) << "frame " << f << " (" << KvData::FramePictureOf(s, f)->file
                                            << ") runs to row " << lowest + kDrawnAt << " of the lighthouse's top";
    }
}

}  // namespace

}  // namespace places_picture_test
