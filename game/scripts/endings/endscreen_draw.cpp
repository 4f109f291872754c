// endscreen_draw(): the end-of-run screen the hub draws over everything once
// `endscreen` is up: the character's portrait built from its injuries,
// statuses, worn items and low stats, the frame, the run summary, the four
// newest message lines and "continue", which saves the progress and (on the
// desktop) sets the hub's leaving alarm. Everything is recomputed each
// frame; the summary values are kept on the hub for whoever reads them.
#include "game/scripts/endings/EndScreen.h"
#include "game/scripts/text/TranslText.h"

namespace {

using kv_text::IsItem;

bool On(const kiv::Value& status) { return Gt(status, 0); }

void Layer(kiv::Frame& frame, const kiv::Value& image) { Call(draw_sprite, G(char_portrait), image, 440, 164); }

void Portrait(kiv::Frame& frame) {
    Call(draw_sprite, 161, 0, 440, 164);
    Layer(frame, 21);
    if (On(G(status_stiches))) Layer(frame, 30);
    if (On(G(upgrade_irezumi))) Layer(frame, 4);
    if (On(G(status_insmasulook))) Layer(frame, 2);
    if (IsItem(frame, G(item_acc_name), kv_self::trnsl_karukosamask.id)) Layer(frame, 31);
    if (On(G(status_brokennose))) Layer(frame, 34);
    if (On(G(status_brokenjaw))) Layer(frame, 35);
    if (On(G(status_insmasulook))) Layer(frame, 2);  // again, above the nose and the jaw
    if (On(G(status_faceless))) Layer(frame, 37);
    if (IsItem(frame, G(item_sml_name), kv_self::trnsl_happicoat.id)) Layer(frame, 19);
    else if (IsItem(frame, G(item_sml_name), kv_self::trnsl_ritualrobe.id)) Layer(frame, 18);
    else Layer(frame, G(cloth));
    if (Lt(G(body), 10)) Layer(frame, 26);
    if (Lt(G(sanity), 10)) Layer(frame, 20);
    if (On(G(status_cursedsigns))) Layer(frame, 28);
    if (IsItem(frame, G(item_acc_name), kv_self::trnsl_backpack.id)) Layer(frame, 6);
    static const struct {
        const VariableRef* status;
        int image;
    } statuses[] = {{&kv_global::status_glasseye, 8},      {&kv_global::status_frostbite, 10},
                    {&kv_global::status_badlybleeding, 7}, {&kv_global::status_slitmouth, 12},
                    {&kv_global::status_tornmuscle, 14},   {&kv_global::status_holes, 1},
                    {&kv_global::status_hunger, 3},        {&kv_global::status_coughingblood, 29},
                    {&kv_global::status_drenched, 33},     {&kv_global::status_burn, 32}};
    for (const auto& s : statuses)
        if (On(kiv::Var(g_GlobalObject, s.status->id).get())) Layer(frame, s.image);
    static const struct {
        bool small;
        const VariableRef* item;
        int image;
    } items[] = {{false, &kv_self::trnsl_spiralhood, 43}, {false, &kv_self::trnsl_stalkersmask, 11},
                 {false, &kv_self::trnsl_ritualmask, 5},  {false, &kv_self::trnsl_funnymask, 39},
                 {true, &kv_self::trnsl_prayerbeads, 27},  {true, &kv_self::trnsl_crestfallenmask, 36}};
    for (const auto& i : items)
        if (IsItem(frame, i.small ? G(item_sml_name).get() : G(item_acc_name).get(), i.item->id)) Layer(frame, i.image);
}

}  // namespace

KIV_SCRIPT(endscreen_draw) {
    Line(1); if (!Self(endscreen).truth()) return result;
    Line(2); const kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(3); Script(text_init, 2, 16777215, 1, 1);
    Line(4); Call(draw_sprite, 104, 2, 200, 30);
    Line(5); Portrait(frame);
    Line(6); Call(draw_sprite, 276, Eq(G(death_screen), 99) ? 1 : 0, 2, 0);
    Line(7); Script(text_init, 2, 16777215, 1, 0);
    Line(8); kv_endings::Summary(frame);
    // The box needs the message log; without one it shows its heading over
    // empty lines rather than reading a missing instance.
    Line(9); Script(text_init, 4, 16777215, 1, 2);
             kiv::Value lines[4] = {Str(""), Str(""), Str(""), Str("")};
             if (Call(instance_exists, kv_object::o_popup_up).truth()) {
                 lines[0] = Of(kv_object::o_popup_up, line04).get();
                 lines[1] = Of(kv_object::o_popup_up, line03).get();
                 lines[2] = Of(kv_object::o_popup_up, line02).get();
                 lines[3] = Of(kv_object::o_popup_up, line01).get();
             }
             kiv::Value box = kv_endings::Entry(frame, 55);
             for (const kiv::Value& l : lines) box = box + Str("\r\n\t") + Call(string, l);
             Script(draw_text_zel, 333, 323, box, 0);
    Line(10); Script(text_init, 2, 0, 1, 1);
              kiv::Value y = kiv::Value(179) + G(newvalign).get()[1] + 2;
              Script(draw_text_zel, 529, y, caption, 0);
              Script(draw_text_zel, 530, y, caption, 0);
    Line(11); Script(clickable, kiv::Value(470) - Self(x), 169, kiv::Value(587) - Self(x), 186, Str("continue"));
    Line(12); if (Eq(Self(thing_pressed), Str("continue"))) {
                  Script(thing);
                  if (Self(endscreen).truth() && !Self(endscreen_lock).truth() && Eq(G(target_platform), 1))
                      Script(instance_create, 0, 0, kv_object::obj_Xbox_save);
                  if (Eq(G(target_platform), 0)) With(kv_object::o_newgod) Self(alarm).set(9, 5);
                  Script(scr_systemsave);
              }
    return result;
}
