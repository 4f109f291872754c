// combat_allysacrifice(): the player kills one ally on the altar and the
// fight ends at once with no reward. The reason is paid first, whoever is
// found; the first listed ally on the side panel dies; the ritual may give
// a stat and the ritual dagger an achievement; then the fight is over.
#include "game/scripts/specialmoves/SpecialMoves.h"
#include "game/scripts/text/TranslText.h"

KIV_SCRIPT(combat_allysacrifice) {
    Line(1); Self(target) = 1;
    Line(2); kv_moves::Effect(frame, kv_object::o_effect_bloodsplat);
    Line(3); kiv::Value before = kv_moves::CombatRow(frame, 173);
             kiv::Value after = kv_moves::CombatRow(frame, 174);
             kiv::Value sep = kv_moves::WordSeparator(frame);
    // Who can be sacrificed: cards 01 to 06, 24, 07 to 12, 19 to 22 and 26
    // to 29, then the six students.
    Line(4); Self(minilist) = Call(ds_list_create);
             kv_moves::AddAllyNames(frame, Self(minilist),
                                    {&kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04,
                                     &kv_self::ally05, &kv_self::ally06, &kv_self::ally24, &kv_self::ally07,
                                     &kv_self::ally08, &kv_self::ally09, &kv_self::ally10, &kv_self::ally11,
                                     &kv_self::ally12, &kv_self::ally19, &kv_self::ally20, &kv_self::ally21,
                                     &kv_self::ally22, &kv_self::ally26, &kv_self::ally27, &kv_self::ally28,
                                     &kv_self::ally29});
             kv_moves::AddStudentNames(frame, Self(minilist));
    Line(5); Script(event_reason_loss, 3);
    Line(6); kv_moves::AllySearch(frame, [&](const kiv::Value&) {
                 if (Ne(G(language), 1)) Script(log, before + sep + Self(spell_name) + sep + after);
                 else Script(log, Self(spell_name) + Str("を祭壇の上へと投げ飛ばし、胸を目がけて突き刺す！(理性-3)"));
                 Call(instance_destroy);
             });
    Line(7); G(mystery_end_choice) = 0;
    Line(8); if (Eq(G(ritual_knpha), 1)) kv_moves::RitualReward(frame);
    Line(9); if (kv_text::IsItem(frame, G(item_eq_name), kv_self::trnsl_ritualdagger.id) && Eq(G(achiev)[3][2], Str("")))
                 Script(achievement_unlock, 3, 2);
    Line(10); kv_moves::StoryWin(frame);
    return result;
}
