// The per-frame update of sequence elements and the evaluation of their
// tracks into the node tree, with the audio and instance stages.
#include <cmath>

#include "runtime/audio/Audio_Engine.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/seqplayback/ForEachKey.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/GC.h"

namespace {

struct EvalContext {
    CLayerSequenceElement* element;
    CSequenceInstance* instance;
};

void Translation(float* m, float x, float y) {
    Matrix_Identity(m);
    m[12] = x, m[13] = y;
}

void Scale(float* m, float x, float y) {
    Matrix_Identity(m);
    m[0] = x, m[5] = y;
}

// out = a x b (row vectors: a first).
void Mul(float* out, const float* a, const float* b) {
    float t[16];
    Matrix_Multiply(t, a, b);
    for (int i = 0; i < 16; ++i) out[i] = t[i];
}

// Brings a local position into a sequence by its loop mode; a ping-pong
// reflection turns the direction when given.
float IntoSequence(const CSequence* n, float p, float* direction) {
    const float len = n->length;
    switch (n->loopmode) {
    case 0: return p < 0 ? 0 : (p > len ? len : p);
    case 1: return (p < 0 || p >= len) ? Math_WrapFloat(p, len) : p;
    case 2:
        if (p < 0 || p >= len) {
            const float a = std::fabs(p);
            const float q = a / len;
            const bool odd = std::isfinite(q) && (((int64_t)std::trunc(q)) & 1) != 0;
            p = Math_WrapFloat(a, len);
            if (odd) p = len - p;
            if (direction) *direction = odd ? -1.0f : 1.0f;
        }
        return p;
    default: return p;
    }
}

// The integral of a real track's row between two positions (the frames an
// image speed advanced); false when the track has no usable row.
bool IntegrateRow(const CSequenceTrack* t, int32_t row, float from, float to, float* out) {
    if (!out || t->HasTag(TAG_DISABLE) || !t->keyframeStore || t->keyframeStore->count == 0 || !t->rows ||
        row >= t->rowCount)
        return false;
    const SampleRow& r = t->rows[row];
    if (r.count <= 0 || !r.samples) return false;
    const float d = to - from;
    if (d <= 0) {
        *out = 0;
        return true;
    }
    const float* p = r.samples;
    if (r.count == 1) {
        *out = d * p[1];
        return true;
    }
    float sum = std::fmax(0.0f, std::fmin(p[0], to) - from) * p[1];
    int32_t last = 0;
    for (int32_t i = 1; i < r.count && p[2 * (i - 1)] < to; ++i) {
        last = i;
        const float xp = p[2 * (i - 1)], yp = p[2 * (i - 1) + 1], xi = p[2 * i], yi = p[2 * i + 1];
        float w = std::fmin(xi, to) - xp;
        if (!(from < xi) || !(w > 0)) continue;
        const float e = from - xp;
        if (t->interpolation == 1) {
            const float slope = (yi - yp) / (xi - xp);
            float v = yp;
            if (e > 0) w -= e, v += slope * e;
            sum += v * w + 0.5f * slope * w * w;
        } else {
            if (e > 0) w -= e;
            sum += w * yp;
        }
    }
    if (to - p[2 * last] > 0) sum += (to - p[2 * last]) * p[2 * last + 1];
    *out = std::fmax(sum, 0.0f);
    return true;
}

void ApplyParameters(CSequenceTrack* track, float head, float length, TrackEvalNode* node, uint32_t parentMask) {
    uint32_t e = parentMask & node->frozenMask & ~PARAM_ORIGIN;
    node->xorigin = node->yorigin = 0;
    node->paramMask = 0;
    node->frozenMask = e;
    node->overrideFlags = 0;
    for (CSequenceTrack* c = track->firstChild; c; c = c->next) {
        if (c->type < TRACK_REAL || c->type > TRACK_STRING || !Track_IsEnabled(c)) continue;
        const uint32_t bit = 1u << (c->subType & 31);
        if (!c->fallbackOnly) {
            e &= ~bit;
        } else {
            if (e & bit) continue;
            if (!(node->paramMask & bit)) e |= bit;
            if (node->paramMask & bit) continue;
        }
        CSequenceTrack* src = Track_GetLinkedTrack(c);
        if (!src) src = c;
        const bool real = c->type == TRACK_REAL, colour = c->type == TRACK_COLOUR;
        auto readRow = [&](int32_t row, float* field) {
            if (real) src->GetRealValue(row, head, length, field);
            else if (colour) {
                uint32_t word;
                if (src->GetColourValue(head, length, &word)) *field = (float)word;
            }
        };
        auto readColour = [&](float* components, uint32_t start) {
            uint32_t word = start;
            if (colour) src->GetColourValue(head, length, &word);
            else if (real) {
                float v;
                if (src->GetRealValue(0, head, length, &v)) word = (uint32_t)(int64_t)v;
            }
            for (int k = 0; k < 4; ++k) components[k] = (float)(((word >> (8 * k)) & 0xFF) / 255.0);
        };
        switch (c->subType) {
        case 5: if (real) readRow(0, &node->gain); else continue; break;
        case 6: if (real) readRow(0, &node->pitch); else continue; break;
        case 7: if (real) readRow(0, &node->falloff); else continue; break;
        case 8: readRow(0, &node->rotation); break;
        case 9: readColour(node->coloradd, 0); break;
        case 10: readColour(node->colormultiply, 0xFFFFFFFFu); break;
        case 14: readRow(0, &node->posx), readRow(1, &node->posy); break;
        case 15: readRow(0, &node->scalex), readRow(1, &node->scaley); break;
        case 16: readRow(0, &node->xorigin), readRow(1, &node->yorigin); break;
        case 17:
            if (!real) continue;
            readRow(0, &node->imagespeed);
            node->overrideFlags |= NODE_OVERRIDE_IMAGESPEED;
            node->imageOffset = -1.0f;
            if (track->type == TRACK_GRAPHIC || track->type == TRACK_INSTANCE) {
                CKeyframeStore* store = Track_GetKeyframeStore(track);
                const int32_t k = store ? store->FindKeyAt(head, length) : -1;
                if (k >= 0 && store->keyframes[k])
                    IntegrateRow(c, 0, store->keyframes[k]->frame, head, &node->imageOffset);
            }
            break;
        case 18:
            if (!real) continue;
            readRow(0, &node->imageindex);
            node->overrideFlags |= NODE_OVERRIDE_IMAGEINDEX;
            break;
        case 20: if (real) readRow(0, &node->frameSizeX), readRow(1, &node->frameSizeY); else continue; break;
        case 21: if (real) readRow(0, &node->characterSpacing); else continue; break;
        case 22: if (real) readRow(0, &node->lineSpacing); else continue; break;
        case 23: if (real) readRow(0, &node->paragraphSpacing); else continue; break;
        default: continue;
        }
        node->paramMask |= bit;
    }
    node->frozenMask = parentMask & e & ~PARAM_ORIGIN;
}

// Frames of a sprite's own sequence a frame of the playing sequence covers
// while a key shows the sprite: 1 when the sprite's sequence counts frames
// per second, the game's rate when it counts them per game frame.
float SpriteSequenceFactor(const CSequence* q) {
    return q->playbackSpeedType == 0 ? 1.0f : (float)SeqPlayback_Fps();
}

// Queues the messages of the sprite's own sequence that the key showing the
// sprite passed in this update.
void GraphicTrack_CollectSpriteEvents(TrackEvalNode* node, CSequenceInstance* inst, double fps, float head,
                                      float previousHead, float direction, CSprite* sprite, CKeyframeStore* store) {
    CSequence* q = sprite->sequence;
    if (!q || (node->overrideFlags & NODE_OVERRIDE_IMAGEINDEX)) return;
    const float len = q->length;
    const int32_t k = store->FindKeyAt(head, len);
    if (k < 0 || !store->keyframes[k] || sprite->frameCount < 2) return;
    const CKeyframe* kf = store->keyframes[k];
    const float span = store->GetKeySpan(k, len);
    const float factor = SpriteSequenceFactor(q);
    auto local = [&](float p) { return (std::fmin(std::fmax(p, kf->frame), kf->frame + span) - kf->frame) * factor; };
    float to = local(head);
    if ((node->overrideFlags & NODE_OVERRIDE_IMAGESPEED) && node->imageOffset >= 0) to = node->imageOffset * factor;
    // Both ends in the sprite's sequence: a start left past its end would
    // pass the keys at the end (or the start) a second time.
    const float from = IntoSequence(q, local(previousHead), nullptr);
    to = IntoSequence(q, to, nullptr);
    if (q->firstTrack && q->firstTrack->type == TRACK_SPRITE_FRAMES)
        Sprite_CollectMessageEvents(q, inst->id, fps, q->playbackSpeed, direction, from, to);
}

void GraphicTrack_Evaluate(TrackEvalNode* node, CSequenceInstance* inst, CSequenceTrack* track, double fps,
                           float direction, float previousHead, float head, float length) {
    node->spriteIndex = -1;
    CKeyframeStore* store = Track_GetKeyframeStore(track);
    if (!store) return;
    const int32_t k = store->FindKeyAt(head, length);
    if (k < 0 || !store->keyframes[k]) return;
    CTrackKeyBase* v = store->keyframes[k]->FirstChannel();
    if (!v) return;
    CSprite* sprite = Sprite_GetByIndex(v->spriteIndex);
    if (!sprite) return;
    node->spriteIndex = v->spriteIndex;
    if (!(node->overrideFlags & NODE_OVERRIDE_XORIGIN)) node->xorigin += (float)sprite->xOrigin;
    if (!(node->overrideFlags & NODE_OVERRIDE_YORIGIN)) node->yorigin += (float)sprite->yOrigin;
    GraphicTrack_CollectSpriteEvents(node, inst, fps, head, previousHead, direction, sprite, store);
}

// Visits every key value of the store with the keyframe and key pushed, and
// the path they make.
template <typename Act>
void ForEachKeyPath(CKeyframeStore* store, Act act) {
    ForEachKey(
        store, [](CTrackKeyBase*) { return true; },
        [&](int32_t i, CKeyframe* kf, CTrackKeyBase* v) {
            ObjectPath path = SequenceEvalStack_ToPath();
            act(i, kf, v, path);
            IdArray_Free(&path);
        });
}

void AudioTrack_Evaluate(CSequence* seq, CSequenceInstance* inst, TrackEvalNode* node, const float* transform,
                         CSequenceTrack* track, float head, float previousHead, float direction) {
    node->emitterIndex = -1, node->soundIndex = -1;
    CKeyframeStore* store = Track_GetKeyframeStore(track);
    if (!store) return;
    const float x = transform[12], y = transform[13];
    const float gain = inst->volume * node->gain * seq->volume;
    const float pitch = node->pitch;
    int32_t current = store->FindKeyAt(head, seq->length);
    if (inst->finished || inst->paused || !Track_IsVisible(track)) current = -1;
    ForEachKeyPath(store, [&](int32_t i, CKeyframe* kf, CTrackKeyBase* v, const ObjectPath& path) {
        AudioEmitterEntry* e = inst->audioMap.Lookup(path);
        if (!e) return;
        if (i != current) {
            if (e->voice != -1) Audio_StopSound(e->voice);
            e->voice = -1;
            return;
        }
        if (e->voice != -1) {
            const float d = (float)e->playDirection;
            if (d * direction <= 0 || (head - previousHead) * d <= 0) {
                Audio_StopSound(e->voice);
                e->voice = -1;
            }
        }
        if (e->voice == -1) {
            e->playDirection = (int32_t)direction;
            SoundPlayRequest request;
            request.kind = PLAY_ON_EMITTER;
            request.soundId = v->soundIndex;
            request.emitterIndex = e->emitter;
            request.loop = v->playbackMode == 0;
            request.priority = 1.0f;
            e->voice = Audio_PlaySound(&request);
            if (e->voice == -1) {
                node->emitterIndex = e->emitter, node->soundIndex = -1;
                return;
            }
            float offset = e->playDirection > 0 ? head - kf->frame : std::fmax(0.0f, kf->length - 1 + kf->frame - head);
            const float rate = inst->speedScale * seq->playbackSpeed;
            if (rate > 0) offset /= rate;
            Audio_SetTrackPosition(e->voice, offset);
        }
        Audio_EmitterSetGain(e->emitter, gain);
        Audio_EmitterSetPitch(e->emitter, pitch);
        Audio_EmitterSetPosition(e->emitter, x, y, 0);
        node->emitterIndex = e->emitter, node->soundIndex = e->voice;
    });
}

uint8_t ColourByte(float c) { return (uint8_t)((int64_t)std::trunc(c * 255.0f) & 0xFF); }

void InstanceTrack_Evaluate(const EvalContext& cx, CSequence* seq, TrackEvalNode* node, const float* m,
                            CSequenceTrack* track, float head) {
    node->instanceID = -4;
    CKeyframeStore* store = Track_GetKeyframeStore(track);
    if (!store) return;
    float a = std::atan2(m[1], m[0]) * -57.2957763671875f;
    float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
    float sy = std::sqrt(m[4] * m[4] + m[5] * m[5]);
    const float px = m[12], py = m[13];
    if (m[5] * m[0] - m[4] * m[1] < 0) {
        if (std::fabs(a - node->rotation) > 0.0001f) sx = -sx, a -= 180.0f;
        else sy = -sy;
    }
    const int32_t current = store->FindKeyAt(head, seq->length);
    CLayerSequenceElement* el = cx.element;
    const uint32_t change = el->dirty;
    const bool layerOffset = el->layer && (el->layer->x != 0 || el->layer->y != 0);
    ForEachKeyPath(store, [&](int32_t i, CKeyframe*, CTrackKeyBase*, const ObjectPath& path) {
        ManagedInstanceEntry* e = cx.instance->instanceMap.Lookup(path);
        if (!e || e->instanceId < 0) return;
        CInstance* gi = InstanceMap_Find(e->instanceId);
        if (!gi) return;
        gi->instanceFlags |= INSTANCE_SEQUENCE_CONTROLLED | INSTANCE_SEQUENCE_CREATED;
        gi->sequenceInstance = cx.instance;
        GC_WriteBarrier(gi, cx.instance);
        if (i != current) {
            gi->instanceFlags &= ~INSTANCE_VISIBLE;
            return;
        }
        node->instanceID = gi->id;
        gi->instanceFlags |= INSTANCE_VISIBLE;
        const uint32_t mask = node->paramMask;
        if ((mask & PARAM_POSITION) || (change & SEQUENCE_DIRTY_POSITION) || layerOffset) Instance_SetPosition(gi, px, py);
        if ((mask & PARAM_ROTATION) || (change & SEQUENCE_DIRTY_ANGLE)) Instance_SetImageAngle(gi, a);
        if ((mask & PARAM_SCALE) || (change & SEQUENCE_DIRTY_SCALE)) {
            Instance_SetImageXScale(gi, sx);
            Instance_SetImageYScale(gi, sy);
        }
        const uint32_t blend = el->blend & 0xFFFFFF;
        if ((mask & PARAM_BLEND_MULTIPLY) || blend != 0xFFFFFF || el->alpha != 1.0f) {
            float r = node->colormultiply[0], g = node->colormultiply[1], b = node->colormultiply[2];
            if (blend != 0xFFFFFF) {
                r *= (float)(blend & 0xFF) / 255.0f;
                g *= (float)((blend >> 8) & 0xFF) / 255.0f;
                b *= (float)((blend >> 16) & 0xFF) / 255.0f;
            }
            gi->image_blend = ((uint32_t)ColourByte(b) << 16) | ((uint32_t)ColourByte(g) << 8) | ColourByte(r);
            Instance_UpdateSimpleDrawFlag(gi);
            gi->image_alpha = el->alpha * node->colormultiply[3];
            Instance_UpdateSimpleDrawFlag(gi);
        }
        if (mask & PARAM_IMAGE_SPEED) {
            gi->image_speed = node->imagespeed;
            // A sprite with a frame sequence shows the frame its frames
            // track holds at the frames played since the key began.
            const CSprite* sprite = Sprite_GetByIndex(gi->spriteIndex);
            const CSequence* q = sprite ? sprite->sequence : nullptr;
            if (q && !(mask & PARAM_IMAGE_INDEX) && node->imageOffset >= 0) {
                float factor = 0;
                if (seq->playbackSpeed != 0)
                    factor = q->playbackSpeedType == 0 ? q->playbackSpeed / seq->playbackSpeed
                                                       : (float)(SeqPlayback_Fps() / seq->playbackSpeed * q->playbackSpeed);
                const float p = IntoSequence(q, node->imageOffset * factor, nullptr);
                if (const CSequenceTrack* frames = Sequence_FramesTrack(q)) {
                    const int32_t k = frames->keyframeStore->FindKeyAt(p, q->length);
                    const CKeyframe* kf = k >= 0 ? frames->keyframeStore->keyframes[k] : nullptr;
                    const CTrackKeyBase* v = kf ? kf->FirstChannel() : nullptr;
                    gi->image_index = v ? (float)v->imageIndex : -1.0f;
                }
            }
        }
        if (mask & PARAM_IMAGE_INDEX) gi->image_index = node->imageindex;
    });
}

void Tracks_Evaluate(const EvalContext& cx, CSequence* seq, TrackEvalNode** slot, QVObjectBase* owner,
                     float* transform, CSequenceTrack* parentTrack, CSequenceTrack* tracks, float head,
                     float previousHead, float direction, bool force, int depth);

void SequenceTrack_Evaluate(const EvalContext& cx, CSequence* seq, TrackEvalNode* node, float* transform,
                            CSequenceTrack* track, float head, float previousHead, float direction, int stage,
                            bool evaluated, int depth) {
    node->sequence = nullptr, node->sequenceID = -1;
    CKeyframeStore* store = Track_GetKeyframeStore(track);
    if (!store) return;
    float s = std::fabs(seq->playbackSpeed);
    const float dir = seq->playbackSpeed < 0 ? -direction : direction;
    int32_t first[2], last[2];
    if (!store->GetKeysCrossed(seq->loopmode, s, seq->length, previousHead, head, dir, first, last, false, false))
        return;
    for (int k = 0; k < 2; ++k) {
        if (first[k] == -1) continue;
        const int32_t step = first[k] <= last[k] ? 1 : -1;
        for (int32_t i = first[k];; i += step) {
            CKeyframe* kf = i >= 0 && i < store->count ? store->keyframes[i] : nullptr;
            CTrackKeyBase* v = kf ? kf->FirstChannel() : nullptr;
            CSequence* n = v ? Sequence_GetByIndex(v->sequence) : nullptr;
            if (n) {
                SequenceEvalStack_Push(kf), SequenceEvalStack_Push(v), SequenceEvalStack_Push(n);
                float span = kf->length;
                if (kf->stretch) span = (i + 1 < store->count && store->keyframes[i + 1] ? store->keyframes[i + 1]->frame
                                                                                          : seq->length) - kf->frame;
                const float th = std::trunc(head);
                if (kf->frame <= th && th < kf->frame + span) {
                    if (stage == 0) {
                        if (!(node->overrideFlags & NODE_OVERRIDE_XORIGIN)) node->xorigin += n->xorigin;
                        if (!(node->overrideFlags & NODE_OVERRIDE_YORIGIN)) node->yorigin += n->yorigin;
                    } else if (depth < 32) {
                        node->sequenceID = n->index, node->sequence = n;
                        GC_WriteBarrier(node, n);
                        float f = 1.0f;
                        if (seq->playbackSpeed != 0) {
                            f = n->playbackSpeed;
                            if (seq->playbackSpeedType == 0) f /= seq->playbackSpeed;
                        }
                        auto local = [&](float p) {
                            return (std::fmin(std::fmax(p, kf->frame), kf->frame + span) - kf->frame) * f;
                        };
                        float localDirection = previousHead > head ? -1.0f : 1.0f;
                        const float localHead = IntoSequence(n, local(head), &localDirection);
                        Tracks_Evaluate(cx, n, &node->firstChild, node, transform, track, n->firstTrack, localHead,
                                        local(previousHead), localDirection, evaluated, depth + 1);
                    }
                }
                SequenceEvalStack_Pop(), SequenceEvalStack_Pop(), SequenceEvalStack_Pop();
            }
            if (i == last[k]) break;
        }
    }
}

void Tracks_Evaluate(const EvalContext& cx, CSequence* seq, TrackEvalNode** slot, QVObjectBase* owner,
                     float* transform, CSequenceTrack* parentTrack, CSequenceTrack* tracks, float head,
                     float previousHead, float direction, bool force, int depth) {
    TrackEvalNode* parent = owner && owner->objectKind == OBJECT_KIND_TRACK_EVAL_NODE
                                ? static_cast<TrackEvalNode*>(owner) : nullptr;
    for (CSequenceTrack* t = tracks; t; t = t->next) {
        if ((t->type >= TRACK_REAL && t->type <= TRACK_STRING) || !Track_IsEnabled(t)) continue;
        SequenceEvalStack_Push(t);
        TrackEvalNode* node = *slot;
        if (!node) {
            node = new TrackEvalNode();
            node->parent = parent;
            GC_WriteBarrier(owner, node);
            *slot = node;
        }
        node->track = t;
        const bool evaluated = force || node->lastHeadPosition != head;
        if (evaluated) {
            const uint32_t parentMask = parent ? (~parent->paramMask | parent->frozenMask) : 0xFFFFFFFFu;
            ApplyParameters(t, head, seq->length, node, parentMask);
            node->lastHeadPosition = head;
        }
        if (t->type == TRACK_GRAPHIC)
            GraphicTrack_Evaluate(node, cx.instance, t, SeqPlayback_Fps(), direction, previousHead, head, seq->length);
        else if (t->type == TRACK_SEQUENCE)
            SequenceTrack_Evaluate(cx, seq, node, transform, t, head, previousHead, direction, 0, evaluated, depth);
        if (evaluated) {
            Matrix_Identity(node->matrix);
            TrackEvalNode_BuildLocalMatrix(node->matrix, node->posx, node->posy, node->scalex, node->scaley,
                                           node->rotation, node->xorigin, node->yorigin);
            if (parent) {
                if (!(parentTrack && (parentTrack->traits & 1))) {
                    float t1[16];
                    Translation(t1, parent->xorigin, parent->yorigin);
                    Mul(node->matrix, node->matrix, t1);
                }
                const uint32_t parentOnly = parent->paramMask & ~node->paramMask;
                node->paramMask |= parent->paramMask;
                auto combine = [&](uint32_t bit, float* mine, const float* theirs, int n, bool multiply) {
                    if (!(node->paramMask & bit)) return;
                    for (int k = 0; k < n; ++k)
                        mine[k] = (parentOnly & bit) ? theirs[k] : multiply ? theirs[k] * mine[k] : theirs[k] + mine[k];
                };
                combine(PARAM_BLEND_MULTIPLY, node->colormultiply, parent->colormultiply, 4, true);
                combine(PARAM_BLEND_ADD, node->coloradd, parent->coloradd, 4, false);
                combine(PARAM_GAIN, &node->gain, &parent->gain, 1, true);
                combine(PARAM_PITCH, &node->pitch, &parent->pitch, 1, true);
                combine(PARAM_FALLOFF, &node->falloff, &parent->falloff, 1, true);
                combine(PARAM_IMAGE_SPEED, &node->imagespeed, &parent->imagespeed, 1, true);
                combine(PARAM_IMAGE_INDEX, &node->imageindex, &parent->imageindex, 1, false);
            }
        }
        float saved[16];
        for (int k = 0; k < 16; ++k) saved[k] = transform[k];
        Mul(transform, node->matrix, saved);
        if (t->type == TRACK_AUDIO)
            AudioTrack_Evaluate(seq, cx.instance, node, transform, t, head, previousHead, direction);
        else if (t->type == TRACK_SEQUENCE)
            SequenceTrack_Evaluate(cx, seq, node, transform, t, head, previousHead, direction, 1, evaluated, depth);
        else if (t->type == TRACK_INSTANCE)
            InstanceTrack_Evaluate(cx, seq, node, transform, t, head);
        if (t->firstChild && depth < 32)
            Tracks_Evaluate(cx, seq, &node->firstChild, node, transform, t, t->firstChild, head, previousHead,
                            direction, evaluated, depth + 1);
        for (int k = 0; k < 16; ++k) transform[k] = saved[k];
        SequenceEvalStack_Pop();
        slot = &node->nextSibling;
    }
}

}  // namespace

bool Track_IsEnabled(const CSequenceTrack* track) { return track && !track->HasTag(TAG_DISABLE); }
bool Track_IsVisible(const CSequenceTrack* track) { return track && !track->HasTag(TAG_INVISIBLE); }

void TrackEvalNode_BuildLocalMatrix(float* matrix, float posx, float posy, float scalex, float scaley,
                                    float rotation, float xorigin, float yorigin) {
    float r[16], s[16], t[16];
    Matrix_Identity(r);
    if (xorigin != 0 || yorigin != 0) Translation(r, -xorigin, -yorigin);
    Scale(s, scalex, scaley);
    Mul(r, r, s);
    Matrix_BuildRotationZ(s, rotation);
    Mul(r, r, s);
    Translation(t, posx, posy);
    Mul(r, r, t);
    Mul(matrix, r, matrix);
}

void SequenceElement_Update(CLayerSequenceElement* element, bool refreshOnly) {
    if (!element) return;
    CSequenceInstance* inst = SequenceInstance_Get(element->instanceId);
    if (!inst) return;
    if (element->dirty == 0) {
        if (refreshOnly) return;
        if (inst->paused && inst->started) return;
        if (inst->finished) return;
    }
    const double fps = SeqPlayback_Fps();
    inst->wrapped = false;
    if (!inst->started) {
        if (CSequence* s = Sequence_GetByIndex(inst->sequence)) {
            SequenceEvalStack_Push(s);
            SequenceInstance_SyncInstances(inst, s->firstTrack, -1, -1, element->layer ? element->layer->id : -1);
            SequenceInstance_CreateAudioEmitters(inst, s->firstTrack);
            SequenceEvalStack_Pop();
        }
        inst->started = true;
    }
    CSequence* seq = Sequence_GetByIndex(inst->sequence);
    if (!seq) return;
    SequenceEvalStack_Push(seq);
    inst->previousHeadPosition = inst->headPosition;
    const bool wasPaused = inst->paused, wasFinished = inst->finished;
    if (!refreshOnly && !inst->paused && !inst->finished) {
        float step = seq->playbackSpeed;
        if (seq->playbackSpeedType == 0) step = (float)((double)step / fps);
        inst->headPosition = inst->headPosition + (inst->speedScale * inst->headDirection) * step;
    }
    bool finishedNow = false, wrappedNow = false;
    Sequence_WrapHeadPosition(seq, &inst->headPosition, &inst->headDirection, &finishedNow, &wrappedNow);
    inst->wrapped = wrappedNow;

    float m[16];
    Matrix_Identity(m);
    const float lx = element->layer ? element->layer->x : 0.0f, ly = element->layer ? element->layer->y : 0.0f;
    if (seq->xorigin != 0 || seq->yorigin != 0 || element->x != 0 || element->y != 0 || element->angle != 0 ||
        lx != 0 || ly != 0 || element->xscale != 1 || element->yscale != 1) {
        float t[16];
        Translation(m, -seq->xorigin, -seq->yorigin);
        Scale(t, element->xscale, element->yscale);
        Mul(m, m, t);
        Matrix_BuildRotationZ(t, element->angle);
        Mul(m, m, t);
        Translation(t, element->x + lx, element->y + ly);
        Mul(m, m, t);
    }
    EvalContext cx{element, inst};
    Tracks_Evaluate(cx, seq, &inst->firstNode, inst, m, nullptr, seq->firstTrack, inst->headPosition,
                    inst->previousHeadPosition, inst->headDirection, false, 0);
    if (!refreshOnly && !wasPaused && !wasFinished) {
        SequenceInstance_CollectMessageEvents(inst, seq, element->id, fps);
        SequenceInstance_CollectMoments(inst, seq, element->id, fps);
    }
    if (finishedNow) {
        SequenceInstance_SetInstancesControlled(inst, false);
        inst->audioMap.ForEach([](const ObjectPath&, AudioEmitterEntry& e) {
            if (e.voice != -1) Audio_StopSound(e.voice);
            e.voice = -1;
        });
    }
    inst->finished = finishedNow;
    element->dirty = 0;
    SequenceEvalStack_Pop();
}

void SequenceManager_Update(CRoom* room) {
    if (!room) return;
    SequenceEvents_ClearQueues();
    // Events run below may add or remove elements: walk a copy of the list.
    const std::vector<int32_t> ids = room->sequenceElements;
    for (int32_t id : ids) {
        CLayerElement* e = Layer_FindElement(room, id);
        if (e && e->kind == LAYER_ELEMENT_SEQUENCE) SequenceElement_Update(static_cast<CLayerSequenceElement*>(e), false);
    }
    Sequence_DispatchMessageEvents();
    Sequence_RunMoments();
}
