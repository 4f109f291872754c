// small_card_genericoptions(): carries out the action the player pressed on
// an open card, once per frame after its panel is drawn: the first of the
// nineteen names equal to the card's `thing_pressed` runs, the rest of the
// press protocol ("use", "equip", "cast") being the card's own. Every action
// starts with the click feedback, which clears the press, so a press is
// handled once; "freecurse" spends its free removal first.
#include "game/Switches.h"
#include "game/scripts/cardactions/CardActions.h"

namespace {

kiv::Value Text(const VariableRef& table, int entry) { return kiv::TargetVar(kv_object::_transl, table.id, false)[entry]; }

// One bandage or medical kit entry of the item list, the first found, by the
// item's display name.
void UseUpFirstItem(kiv::Frame& frame, const kiv::Value& name) {
    bool used = false;
    With(kv_object::o_item_small) {
        if (Eq(Self(spell_name), name) && !used) {
            used = true;
            Call(instance_destroy);
        }
    }
}

}  // namespace

KIV_SCRIPT(small_card_genericoptions) {
    Line(1); kiv::Value asset27 = Text(kv_self::trnsl_asset, 27), asset28 = Text(kv_self::trnsl_asset, 28),
                        asset29 = Text(kv_self::trnsl_asset, 29), asset30 = Text(kv_self::trnsl_asset, 30);
    Line(2); kiv::Value pressed = Self(thing_pressed);
             auto is = [&](const char* name) { return Eq(pressed, kiv::Value(name)); };
    Line(3); if (is("hide")) {
                 Script(thing);
                 Script(small_card_hide);
    Line(4); } else if (is("discard")) {
                 Script(thing);
                 Script(small_card_discard);
    Line(5); } else if (is("storage")) {
                 Script(thing);
                 Script(small_card_storage);
    Line(6); } else if (is("inspect")) {
                 Script(thing);
                 Script(small_card_description);
    Line(7); } else if (is("throw")) {
                 Script(thing);
                 Script(small_card_throw);
    Line(8); } else if (is("talk")) {
                 Script(thing);
                 Script(small_card_talk);
    Line(9); } else if (is("prick")) {
                 Script(thing);
                 Call(instance_destroy);
                 kv_cardactions::DestroyEntry(frame);
                 Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                 Self(bbb) = Script(instance_create, 0, 0, kv_object::o_combat_message);
                 Of(Self(bbb).get(), my_text) = asset27;
                 Script(event_stamina_loss, 2);
                 G(maxstamina_mod) -= 1;
    Line(10); } else if (is("treatment")) {
                  Script(thing);
                  if (Gt(G(funds), 0)) {
                      Call(instance_destroy);
                      kv_cardactions::DestroyEntry(frame);
                      if (Gt(G(ally_kazumi), 0))
                          Script(log, Script(scrScript, 626, G(LOC_small)) + Str(" ") + Script(scrScript, 615, G(LOC_small)));
                      else
                          G(funds) -= 1;
                      Script(log, asset28);
                      Script(newcard_random, Str("treatment"));
                  } else {
                      Script(log, asset29);
                  }
    Line(11); } else if (is("strengthen") || is("doubt")) {
                  bool up = is("strengthen");
                  Script(thing);
                  Call(instance_destroy);
                  kiv::Value faith = Of(kv_object::o_newgod, priest_check_faith);
                  kiv::Value cost = up ? kiv::Value(3) + faith : kiv::Value(3) - faith;
                  G(ruza_faith) += up ? 3 : -3;
                  Script(event_reason_loss, cost);
    Line(12); } else if (is("surgery")) {
                  Script(thing);
                  if (Gt(G(funds), 1)) {
                      Call(instance_destroy);
                      kv_cardactions::DestroyEntry(frame);
                      if (Gt(G(ally_kazumi), 0)) {
                          G(funds) -= 1;
                          Script(log, Script(scrScript, 626, G(LOC_small)) + Str(" ") + Script(scrScript, 615, G(LOC_small)));
                      } else {
                          G(funds) -= 2;
                      }
                      Script(log, asset30);
                      Script(newcard_random, Str("treatment"));
                  } else {
                      Script(log, asset29);
                  }
    Line(13); } else if (is("sendagainst")) {
                  Script(thing);
                  Script(instance_create, 0, 0, kv_object::o_curtain_white);
                  Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                  Call(instance_destroy);
                  kv_cardactions::DestroyEntry(frame);
                  if (Call(instance_exists, kv_object::parent_newcombat).truth()) {
                      Script(log, Text(kv_self::trnsl_asset, 31) + Str(" ") + Call(string, Self(name)) + Str(" ") +
                                      Text(kv_self::trnsl_asset, 32) + Str(" ") +
                                      Call(string, Of(kv_object::parent_newcombat, enemy_name)) + Str(" ") +
                                      Text(kv_self::trnsl_asset, 33));
                      Script(log, Text(kv_self::trnsl_asset, 34) + Str(" ") + Call(string, Self(damage)) + Str(" ") +
                                      Text(kv_self::trnsl_asset, 35));
                      Of(kv_object::parent_newcombat, enemy_health) -= Self(damage).get();
                  }
    Line(14); } else if (is("freecurse")) {
                  G(free_curse) -= 1;
                  Script(thing);
                  Script(instance_create, 0, 0, kv_object::o_curtain_white);
                  Call(instance_destroy);
                  kv_cardactions::DestroyEntry(frame);
    Line(15); } else if (is("kill")) {
                  Script(thing);
                  if (Eq(G(status_paranoia), 1)) {
                      Script(log, Text(kv_self::trnsl_asset, 36) + Str(" ") + Call(string, Self(spell_name)) + Str(" ") +
                                      Text(kv_self::trnsl_asset, 37));
                      if (Eq(G(achiev)[2][5], Str(""))) Script(achievement_unlock, 2, 5);
                      Script(event_reason_loss, -1);
                      if (Eq(G(ritual_knpha), 1)) {
                          Self(roll) = Call(choose, Str("strength"), Str("dexterity"), Str("charisma"), Str("knowledge"),
                                            Str("perception"));
                          if (Eq(Self(roll), Str("strength"))) G(strength) += 1;
                          if (Eq(Self(roll), Str("dexterity"))) G(dexterity) += 1;
                          if (Eq(Self(roll), Str("charisma"))) G(charisma) += 1;
                          if (Eq(Self(roll), Str("knowledge"))) G(knowledge) += 1;
                          if (Eq(Self(roll), Str("perception"))) G(perception) += 1;
                          Script(log, Script(scrScript, 175, G(LOC_cbt)));
                      }
                  }
                  kv_cardactions::DestroyEntry(frame);
                  Call(instance_destroy);
    Line(16); } else if (is("letgo")) {
                  Script(thing);
                  Script(small_card_letgo);
    Line(17); } else if (is("forget")) {
                  Script(thing);
                  kv_cardactions::DestroyEntry(frame);
                  Call(instance_destroy);
                  if (Eq(G(upgrade_selftherapy), 0)) {
                      Script(event_reason_loss, -1);
                      Script(log, Text(kv_self::trnsl_asset, 38));
                  }
                  if (Gt(G(upgrade_selftherapy), 0)) {
                      Script(event_reason_loss, -2);
                      Script(log, Text(kv_self::trnsl_upgrade_extra, 2));
                  }
                  if (Gt(G(item_kiriesbag), 0)) {
                      Script(log, Text(kv_self::trnsl_kiriesbag, 4));
                      Script(event_reason_loss, Call(choose, 1, 2));
                      Script(newcard_spell);
                      Script(doom_add, 1);
                  }
                  G(spells_forgotten) += 1;
                  if (Gt(G(spells_forgotten), 4) && Eq(G(vormelin)[6], kv_switch::kSwitch6) && Eq(G(achiev)[11][4], Str("")))
                      Script(achievement_unlock, 11, 4);
    Line(18); } else if (is("sell")) {
                  Script(thing);
                  if (Eq(Self(illicit), false)) Script(small_card_sell);
    Line(19); } else if (is("bandage") || is("medicalkit")) {
                  bool kit = is("medicalkit");
                  Script(thing);
                  if (Gt(G(free_heal), 0)) {
                      Script(log, Text(kv_self::trnsl_bandage, 4));
                      G(free_heal) -= 1;
                      kv_cardactions::DestroyEntry(frame);
                      Call(instance_destroy);
                  } else {
                      Script(log, kit ? Text(kv_self::trnsl_medicalkit, 5) : Text(kv_self::trnsl_bandage, 4));
                      kv_cardactions::DestroyEntry(frame);
                      Call(instance_destroy);
                      UseUpFirstItem(frame, kit ? Text(kv_self::trnsl_medicalkit, 0) : Text(kv_self::trnsl_bandage, 0));
                  }
              }
    return result;
}
