// Pictures of the status and treatment cards on a real graphics device, as
// the side panel opens them at (16, 16) over the screen: Hangover, Strength
// in numbers and the third treatment as they dissolve in (fade 0 and 10)
// and once they have (11), and the misery parasite's card, each drawn by
// its own draw event with the game's texts and written out as a PNG beside
// the tests; every control and text the visibility record notes on a card
// once it has come in stands out from what surrounds it. Each face of the
// family, deeper than the hub, is also drawn as the first thing of a frame.
#include "CardPanelGame.h"
#include "PictureGame.h"

void kiv_Object_o_status_card_CardDraw(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_treatment_CardDraw(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_stat_058_strengthinnumbers_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_stat_059_miseryparasite_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_treat_006_horriblememories_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_fol_013_studenta_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace status_picture_test {

namespace {

constexpr int kW = 512, kH = 300;

class StatusPicture : public CardPanelGame<PictureGame> {
protected:
    StatusPicture() : CardPanelGame<PictureGame>(kW, kH) {}
    bool Start() {
        if (!StartARun()) return false;
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::wavy_ini, 0);
        SetGlobal(kv_global::howmanystatus, 64);
        SetGlobal(kv_global::ouioui, "");
        if (!SetUpPanel()) return false;
        // The panel's own help texts, as the game writes them.
        Run(kiv_Script_translation_minicard, {}, FirstInstance(kv_object::_transl));
        RecordVisibility();
        return true;
    }
    // The card opened from a list entry of its name.
    QVObjectBase* Open(int32_t object) {
        QVObjectBase* card = Make(object, 16, 16);
        QVObjectBase* entry = Make(kv_object::o_status_small, 569, 0);
        kiv::Var(entry, kv_self::spell_name.id) = kiv::Var(card, kv_self::spell_name.id).get();
        SetGlobal(kv_global::item_taken, kiv::Var(entry, kv_self::id.id).get());
        return card;
    }
    // The card's pictures at each fade; the boxes of the last one seen.
    std::vector<std::vector<uint32_t>> Pictures(QVObjectBase* card, void (*draw)(QVObjectBase*, QVObjectBase*),
                                                const std::string& name, std::initializer_list<double> fades) {
        std::vector<std::vector<uint32_t>> out;
        std::string last;
        for (double fade : fades) {
            kiv::Var(card, kv_self::fade.id) = fade;
            last = name + "_fade" + std::to_string((int)fade);
            out.push_back(Capture(last, [&] { draw(card, card); }));
            EXPECT_FALSE(out.back().empty()) << last;
        }
        boxes_ = ExpectEveryBoxSeen(last, out.back());
        return out;
    }
    // The pixels of the card's area that differ between two pictures.
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        for (int y = 16; y < 16 + 255; ++y)
            for (int x = 16; x < 16 + 415; ++x) n += a[(size_t)y * kW + x] != b[(size_t)y * kW + x];
        return n;
    }
    // Whether the last picture recorded a control over exactly that box.
    bool Control(int x1, int y1, int x2, int y2) const {
        for (const visibility_check::Box& b : boxes_)
            if (!b.text && b.x1 == x1 && b.y1 == y1 && b.x2 == x2 && b.y2 == y2) return true;
        return false;
    }
    std::vector<visibility_check::Box> boxes_;  // the last picture's, each seen
};

TEST_F(StatusPicture, EachCardDissolvesInAndThenShowsEveryControlAndText) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    const CardDraw cases[] = {
        {kv_object::stat_001_hangover, kiv_Object_o_status_card_CardDraw, "test_status_hangover"},
        {kv_object::stat_058_strengthinnumbers, kiv_Object_stat_058_strengthinnumbers_Draw_0, "test_status_strengthinnumbers"},
        {kv_object::treat_003_badlybruised, kiv_Object_o_treatment_CardDraw, "test_status_treatment3"},
    };
    for (const CardDraw& c : cases) {
        QVObjectBase* card = Open(c.object);
        std::vector<std::vector<uint32_t>> p = Pictures(card, c.draw, c.name, {0, 10, 11});
        ASSERT_EQ(p.size(), 3u);
        // The dissolve covers the face at first, and is gone from 11 on.
        EXPECT_GT(Differ(p[0], p[2]), 1000) << c.name;
        EXPECT_GT(Differ(p[0], p[1]), 0) << c.name;
        // "hide" where the card stands, at (16, 16) from the card's own box.
        EXPECT_TRUE(Control(405, 176, 426, 196)) << c.name;
        B("instance_destroy", {kiv::Var(card, kv_self::id.id).get()});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(StatusPicture, TheMiseryParasiteShowsItsActsPreviewAndButtons) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    SetGlobal(kv_global::zal_active, ArrayOf({0, 1, 99, 99, 99}));
    SetGlobal(kv_global::allies, 2);
    SetGlobal(kv_global::funds, 5);
    QVObjectBase* card = Open(kv_object::stat_059_miseryparasite);
    Mouse(16 + 410, 16 + 215, false);  // over the money button: its help line
    std::vector<std::vector<uint32_t>> p = Pictures(card, kiv_Object_stat_059_miseryparasite_Draw_0,
                                                    "test_status_miseryparasite", {11});
    ASSERT_EQ(p.size(), 1u);
    bool preview = false;
    for (const visibility_check::Box& b : boxes_) preview = preview || (b.text && b.what.find(": 14%)") != std::string::npos);
    EXPECT_TRUE(preview) << "the doom preview";
    // Its heading, drawn bold, keeps its letters apart (in the body font
    // the copy a pixel over ran them into blots).
    for (const std::string& u : visibility_check::Smeared(ScreenOf(p[0]), boxes_))
        ADD_FAILURE() << "a bold text's letters run together: " << u;
    EXPECT_TRUE(Control(405, 176, 426, 196)) << "hide";
    EXPECT_TRUE(Control(416, 220, 434, 238)) << "the money button";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// A card the panel opens lies deeper than the hub: its face is the first
// thing its frame draws, and draws alike.
TEST_F(StatusPicture, EachFaceDrawsAlikeAsTheFirstThingOfItsFrame) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    // What the misery parasite's face reads.
    SetGlobal(kv_global::zal_active, ArrayOf({0, 1, 99, 99, 99}));
    SetGlobal(kv_global::allies, 2);
    SetGlobal(kv_global::funds, 5);
    // The run's six students, which a student's card reads from its Create:
    // picture frames and damage as numbers, names and skills as texts.
    for (const VariableRef* ref : {&kv_self::student_background, &kv_self::student_look, &kv_self::student_realname,
                                   &kv_self::student_skill, &kv_self::student_name, &kv_self::student_brave,
                                   &kv_self::student_damage}) {
        const bool number = ref == &kv_self::student_background || ref == &kv_self::student_look || ref == &kv_self::student_damage;
        kiv::Value list = B("ds_list_create", {});
        for (int i = 0; i < 6; ++i) B("ds_list_add", {list, number ? kiv::Value(i + 1) : kiv::Value("AYA")});
        kiv::Var(FirstInstance(kv_object::overload), ref->id) = list;
    }
    const CardDraw cases[] = {
        {kv_object::stat_001_hangover, kiv_Object_o_status_card_CardDraw, "test_status_hangover_alone"},
        {kv_object::stat_058_strengthinnumbers, kiv_Object_stat_058_strengthinnumbers_Draw_0, "test_status_strengthinnumbers_alone"},
        {kv_object::stat_059_miseryparasite, kiv_Object_stat_059_miseryparasite_Draw_0, "test_status_miseryparasite_alone"},
        {kv_object::treat_003_badlybruised, kiv_Object_o_treatment_CardDraw, "test_status_treatment3_alone"},
        {kv_object::treat_006_horriblememories, kiv_Object_treat_006_horriblememories_Draw_0, "test_status_treatment6_alone"},
        {kv_object::fol_013_studenta, kiv_Object_fol_013_studenta_Draw_0, "test_status_student_alone"},
    };
    for (const CardDraw& c : cases) {
        QVObjectBase* card = Open(c.object);
        kiv::Var(card, kv_self::fade.id) = 11;
        ExpectAlikeFirstInFrame(c.name, c.draw, card);
        B("instance_destroy", {kiv::Var(card, kv_self::id.id).get()});
        EXPECT_TRUE(ScriptErrors().empty()) << c.name << ": " << (ScriptErrors().empty() ? "" : ScriptErrors().front());
    }
}

}  // namespace

}  // namespace status_picture_test
