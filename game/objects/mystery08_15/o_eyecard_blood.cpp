// o_eyecard_blood: a mark a worm leaves behind, still, in the frame the worm
// gave it; hidden once the eye scene shows its closing picture.
#include "game/objects/mystery08_15/EyeScene.h"

KIV_EVENT(o_eyecard_blood, Create_0) {
    Line(1); Self(image_speed) = 0;
}

KIV_EVENT(o_eyecard_blood, Step_0) {
    Line(1); if (Eq(Of(kv_object::card_eyescene, tab), 1)) Self(visible) = false;
}
