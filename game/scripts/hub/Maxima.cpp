#include "game/scripts/hub/Maxima.h"

#include "game/scripts/text/TranslText.h"

namespace kv_hub {

kiv::Value TotemReasonLoss(kiv::Frame& frame) {
    return kv_text::IsItem(frame, G(item_sml_name), kv_self::trnsl_gruesometotem.id) ? 3 : 0;
}

Maxima Derived(kiv::Frame& frame, bool lines) {
    if (lines) Line(5);
    kiv::Value ccc = Self(ccc);
    kiv::Value A = Eq(G(backstory), 8) ? 3 : 0;
    kiv::Value B = Eq(G(upgrade_zeal), 1) ? 4 : 0;
    kiv::Value C = Call(floor, ccc * kiv::Value(0.1) * G(status_traumatized));
    kiv::Value D = Call(floor, ccc * kiv::Value(0.1) * G(status_braindamage));
    kiv::Value E = Call(floor, ccc * kiv::Value(0.2) * G(status_exposedribs));
    kiv::Value F = Call(floor, ccc * kiv::Value(0.1) * G(status_abdominalcut));
    kiv::Value Gt_ = Call(floor, ccc * kiv::Value(0.1) * G(treatment_bloodloss));
    kiv::Value H = ccc * kiv::Value(0.1) * G(upgrade_bloodmania);
    kiv::Value I = ccc * kiv::Value(0.1) * G(upgrade_doomeffigy);
    kiv::Value J = ccc * kiv::Value(0.1) * G(upgrade_eldritchpossession);
    kiv::Value K = Eq(G(status_mimisobsession), 1) ? 0.8 : 1;
    if (lines) Line(10);
    Maxima m;
    kiv::Value R = Call(floor, ccc + D - C - Call(floor, I + J) - G(item_painmedication) - TotemReasonLoss(frame) +
                                   G(item_sml_maxreason));
    m.sanity = Call(floor, R * K * G(reason_multiplier)) - A - B + Self(faith_health) + G(sanity_mod) +
               Self(temp_sanity)[0] + Self(temp_sanity)[1];
    kiv::Value S = Call(floor, ccc - E - F - Gt_ - Call(floor, H + J) - G(item_experimentaldrug) + G(maxstamina_mod));
    m.body = Call(floor, S * G(stamina_multiplier)) - A + G(item_acc_maxstamina) + G(item_sml_maxstamina) - B +
             Self(faith_health) + G(body_mod) + Self(temp_stamina)[0];
    return m;
}

}  // namespace kv_hub
