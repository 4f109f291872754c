// The one walk over a keyframe store that the playback routines share.
#pragma once

#include "runtime/seqplayback/SeqPlayback.h"

// For every keyframe of the store in store order, with the keyframe pushed on
// the evaluation stack: act(index, keyframe, key) for every occupied channel
// slot in slot order whose key passes keep(key), with the key pushed too.
template <typename Keep, typename Act>
void ForEachKey(CKeyframeStore* store, Keep keep, Act&& act) {
    if (!store) return;
    for (int32_t i = 0; i < store->count; ++i) {
        CKeyframe* kf = store->keyframes[i];
        if (!kf) continue;
        SequenceEvalStack_Push(kf);
        kf->channels->ForEach([&](int32_t, CTrackKeyBase* k) {
            if (!k || !keep(k)) return;
            SequenceEvalStack_Push(k);
            act(i, kf, k);
            SequenceEvalStack_Pop();
        });
        SequenceEvalStack_Pop();
    }
}
