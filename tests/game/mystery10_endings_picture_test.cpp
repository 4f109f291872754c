// The festival mystery's sites and endings pictured on a real graphics
// device, each screen as the player meets it and held to the visibility
// check: the inn locked, unlocked and closing, the hot spring, the captured
// card, the factory waiting and past its hits, the morning, and endings A
// and B.
#include "EventCardPicture.h"

void kiv_Object_q010_inn_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_inn_Mouse_53(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_onsen_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_endcaptured_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_factory_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_factory_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_factorymorning_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_endinga_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_endingb_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class FestivalEndingsPicture : public EventCardPicture {
protected:
    bool StartTheFestival() {
        if (!StartARun()) return false;
        SetADowntownCardsRun();
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::time_hour, 22);
        SetGlobal(kv_global::mystery_location, "mystery 10");
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, 0, 0, 0, 1}));
        std::vector<kiv::Value> rows;
        for (int row = 0; row < 13; ++row) rows.push_back(ArrayOf(std::vector<kiv::Value>(9, kiv::Value(""))));
        SetGlobal(kv_global::achiev, ArrayOf(rows));
        Mouse(500, 10, false);
        return true;
    }
    // A screen settled: its curtains gone, its typing done, its wave calmed.
    void Settle(QVObjectBase* screen) {
        for (int32_t curtain : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_white,
                                kv_object::o_curtain_event, kv_object::o_splatter})
            B("instance_destroy", {curtain});
        kiv::Var(screen, kv_self::characters.id) = 9999;
        kiv::Var(screen, kv_self::amp_mix.id) = 1;
        kiv::Var(screen, kv_self::freq.id) = 0;
    }
    void Shows(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* screen,
               const std::vector<std::string>& shown) {
        Settle(screen);
        EXPECT_FALSE(Picture(name, draw, screen, shown).empty()) << name;
    }
    static std::string M10(int i) { return Text(V(FirstInstance(kv_object::_transl), kv_self::trn_mystery10)[i]); }
};

// The inn with its third option locked (white on its dark plate, the
// painting's frame over the picture), unlocked, and closing on the rest.
TEST_F(FestivalEndingsPicture, TheInnShowsEachLayoutAndItsPainting) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheFestival());
    RecordVisibility();
    QVObjectBase* inn = Make(kv_object::q010_inn, 0, 0);
    ASSERT_NE(inn, nullptr);
    Shows("test_q010_inn_locked", kiv_Object_q010_inn_Draw_0, inn, {"INN", "E0/180"});
    kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, 1);
    B("instance_destroy", {kv_object::q010_inn});
    inn = Make(kv_object::q010_inn, 0, 0);
    Shows("test_q010_inn_unlocked", kiv_Object_q010_inn_Draw_0, inn, {"INN"});
    Mouse(0, 0, false);
    kiv::Var(inn, kv_self::button_pressed.id) = 2;
    kiv_Object_q010_inn_Mouse_53(inn, inn);
    Mouse(500, 10, false);
    Shows("test_q010_inn_rested", kiv_Object_q010_inn_Draw_0, inn, {"INN"});
    // Drawn deeper than the hub, it may be the first thing of its frame.
    ExpectAlikeFirstInFrame("test_q010_inn_rested", kiv_Object_q010_inn_Draw_0, inn);
    B("instance_destroy", {kv_object::q010_inn});
}

// The hot spring, the captured card, the morning and the two endings.
TEST_F(FestivalEndingsPicture, TheHotSpringTheCapturedCardTheMorningAndBothEndingsShowTheirTextsAndButtons) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheFestival());
    RecordVisibility();
    struct Screen { int32_t object; void (*draw)(QVObjectBase*, QVObjectBase*); const char* name; };
    const Screen screens[] = {
        {kv_object::q010_onsen, kiv_Object_q010_onsen_Draw_0, "test_q010_onsen"},
        {kv_object::q010_endcaptured, kiv_Object_q010_endcaptured_Draw_0, "test_q010_endcaptured"},
        {kv_object::q010_factorymorning, kiv_Object_q010_factorymorning_Draw_0, "test_q010_factorymorning"},
        {kv_object::q010_endinga, kiv_Object_q010_endinga_Draw_0, "test_q010_endinga"},
        {kv_object::q010_endingb, kiv_Object_q010_endingb_Draw_0, "test_q010_endingb"},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        QVObjectBase* screen = Make(s.object, 0, 0);
        ASSERT_NE(screen, nullptr);
        Shows(s.name, s.draw, screen, {});
        ExpectAlikeFirstInFrame(s.name, s.draw, screen);
        B("instance_destroy", {s.object});
    }
}

// The factory before the click and past both hits, its layers swaying.
TEST_F(FestivalEndingsPicture, TheFactoryWaitsThenSwaysPastItsHits) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheFestival());
    QVObjectBase* factory = Make(kv_object::q010_factory, 0, 0);
    ASSERT_NE(factory, nullptr);
    Settle(factory);
    std::vector<uint32_t> waiting = Capture("test_q010_factory_waiting", kiv_Object_q010_factory_Draw_0, factory);
    ASSERT_FALSE(waiting.empty());
    ExpectNoPlaceholderLabel("test_q010_factory_waiting", waiting);
    kiv::Var(factory, kv_self::thing_pressed.id) = "start";
    kiv_Object_q010_factory_Draw_0(factory, factory);
    while (V(factory, kv_self::yy).real() < 330) kiv_Object_q010_factory_Step_0(factory, factory);
    std::vector<uint32_t> swaying = Capture("test_q010_factory_swaying", kiv_Object_q010_factory_Draw_0, factory);
    ASSERT_FALSE(swaying.empty());
    ExpectNoPlaceholderLabel("test_q010_factory_swaying", swaying);
    EXPECT_NE(waiting, swaying) << "the hits change the layers";
    B("instance_destroy", {kv_object::q010_factory});
}

}  // namespace
