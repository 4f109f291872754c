// Sequence elements of room layers: their sequence instance's set-up and
// tear-down, and their drawing through the room's layer walk.
#include <cmath>

#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Transform.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/GC.h"

bool SequenceElement_Setup(CRoom*, CLayerSequenceElement* element) {
    if (!element) return false;
    CSequenceInstance* inst = SequenceInstance_Create();
    inst->sequence = element->sequenceIndex;
    inst->headPosition = element->headPosition;
    if (CSequence* seq = Sequence_GetByIndex(inst->sequence)) {
        GC_WriteBarrier(inst, seq);
        inst->speedScale = element->speedScale;
    }
    element->instanceId = inst->id;
    SequenceInstance_PerformEvent(inst, 0, 0);
    return true;
}

void SequenceElement_Teardown(CRoom*, CLayerSequenceElement* element) {
    if (!element) return;
    CSequenceInstance* inst = SequenceInstance_Get(element->instanceId);
    // The slot may be reused by the next instance: the element forgets it.
    element->instanceId = -1;
    if (!inst) return;
    SequenceInstance_PerformEvent(inst, 12, 0);
    SequenceInstance_Destroy(inst);
}

// ---- Drawing -------------------------------------------------------------------------

namespace {

struct DrawContext {
    CLayerSequenceElement* element;
    CLayer* layer;
    CSequenceInstance* instance;
};

// The key active at h (its index, -1 none): a stretched key runs to the next
// key, the last one without end; the last key also shows at h = length when
// it ends exactly there.
int32_t ActiveKey(const CKeyframeStore* store, float h, float length) {
    if (!store || store->count == 0) return -1;
    auto end = [&](int32_t i) {
        const CKeyframe* k = store->keyframes[i];
        if (!k->stretch) return k->frame + k->length;
        return i + 1 < store->count ? store->keyframes[i + 1]->frame : 3.4028235e38f;
    };
    int32_t lo = 0, hi = store->count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        const CKeyframe* k = store->keyframes[mid];
        if (!k) return -1;
        if (h >= k->frame && h < end(mid)) return mid;
        if (h < k->frame) hi = mid;
        else lo = mid + 1;
    }
    const int32_t last = store->count - 1;
    if (store->keyframes[last] && h == length && end(last) == length) return last;
    return -1;
}

}  // namespace

float SpriteSequence_ImageAt(const CSequence* frames, float position) {
    const CSequenceTrack* t = Sequence_FramesTrack(frames);
    if (!t) return 0;
    const int32_t k = ActiveKey(t->keyframeStore, position, frames->length);
    const CTrackKeyBase* v = k >= 0 ? t->keyframeStore->keyframes[k]->FirstChannel() : nullptr;
    return v ? (float)v->imageIndex : -1.0f;
}

float SpriteFramesTrack_GetFrame(const CSequenceTrack* track, float x) {
    const CKeyframeStore* store = track ? track->keyframeStore : nullptr;
    if (!store || store->count == 0) return -1;
    const int32_t n = store->count;
    // The last keyframe starting at or before x.
    int32_t lo = 0, hi = n;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (store->keyframes[mid]->frame <= x) lo = mid + 1;
        else hi = mid;
    }
    const int32_t i = lo - 1;
    if (i < 0) return -1;
    const CKeyframe* r = store->keyframes[i];
    const CKeyframe* q = i + 1 < n ? store->keyframes[i + 1] : nullptr;
    const float end = !r->stretch ? r->frame + r->length : q ? q->frame : r->frame + 3.4028235e38f;
    if (!(x < end)) return -1;
    const CTrackKeyBase* a = r->FirstChannel();
    const CTrackKeyBase* b = q ? q->FirstChannel() : nullptr;
    if (a && b)
        return (float)a->imageIndex + (x - r->frame) / (q->frame - r->frame) * (float)(b->imageIndex - a->imageIndex);
    if (a) {
        // The frame moves from a toward a + 1 across the keyframe.
        float last = r->frame + r->length;
        if (last == r->frame) last += 1;
        return (float)a->imageIndex + (x - r->frame) / (last - r->frame);
    }
    return b ? (float)b->imageIndex : -1.0f;
}

namespace {

struct WorldScope {
    float saved[16];
    explicit WorldScope(const float* local) {
        Graphics_GetMatrix(MATRIX_WORLD, saved);
        float world[16];
        Matrix_Multiply(world, local, saved);
        Graphics_SetMatrix(MATRIX_WORLD, world);
    }
    ~WorldScope() { Graphics_SetMatrix(MATRIX_WORLD, saved); }
};

uint8_t Channel(float multiply, float add, uint32_t element) {
    const float v = (multiply + add) * (float)element;
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The node's colour (0xBBGGRR) and alpha over the element's blend and alpha.
uint32_t NodeColour(const DrawContext& cx, const TrackEvalNode* node, float* alpha) {
    const uint32_t blend = cx.element->blend;
    const float a = (node->colormultiply[3] + node->coloradd[3]) * cx.element->alpha;
    *alpha = a < 0 ? 0 : a > 1 ? 1 : a;
    return Channel(node->colormultiply[0], node->coloradd[0], blend & 0xFF) |
           ((uint32_t)Channel(node->colormultiply[1], node->coloradd[1], (blend >> 8) & 0xFF) << 8) |
           ((uint32_t)Channel(node->colormultiply[2], node->coloradd[2], (blend >> 16) & 0xFF) << 16);
}

void DrawTracks(const DrawContext& cx, TrackEvalNode* node, float head, float previousHead, CSequenceTrack* track,
                CSequence* seq, int depth);

void DrawTracksAtOrigin(const DrawContext& cx, TrackEvalNode* nodes, float head, float previousHead, CSequence* seq,
                        bool nested, int depth) {
    if (!nested && (seq->xorigin != 0 || seq->yorigin != 0)) {
        float t[16];
        Matrix_Identity(t);
        t[12] = -seq->xorigin, t[13] = -seq->yorigin;
        WorldScope scope(t);
        DrawTracks(cx, nodes, head, previousHead, seq->firstTrack, seq, depth);
    } else {
        DrawTracks(cx, nodes, head, previousHead, seq->firstTrack, seq, depth);
    }
}

void DrawGraphic(const DrawContext& cx, TrackEvalNode* node, CSequenceTrack* track, float head, float previousHead,
                 CSequence* seq) {
    CKeyframeStore* store = Track_GetKeyframeStore(track);
    const int32_t k = ActiveKey(store, head, seq->length);
    if (k < 0) return;
    CKeyframe* kf = store->keyframes[k];
    CTrackKeyBase* v = kf->FirstChannel();
    CSprite* sprite = v ? Sprite_GetByIndex(v->spriteIndex) : nullptr;
    if (!sprite) return;
    float image = 0;
    if (sprite->frameCount >= 2) {
        if (node->overrideFlags & NODE_OVERRIDE_IMAGEINDEX) {
            image = std::fmin(std::fmax(node->imageindex, 0.0f), (float)(sprite->frameCount - 1));
        } else {
            const float p = std::fmin(std::fmax(head, kf->frame), kf->frame + kf->length) - kf->frame;
            // Frames a sequence frame: the sprite's frame sequence runs at
            // its own speed (per second, or per game frame at the game's rate).
            const CSequence* frames = sprite->sequence;
            float w = 1.0f;
            if (frames) {
                if (seq->playbackSpeed != 0) w = frames->playbackSpeed / seq->playbackSpeed;
                if (frames->playbackSpeedType != 0) w = (float)(w * SeqPlayback_Fps());
            } else if (sprite->speedType == 0 && seq->playbackSpeed != 0) {
                w = sprite->playbackSpeed / seq->playbackSpeed;
            }
            float c = w * p;
            if ((node->overrideFlags & NODE_OVERRIDE_IMAGESPEED) && node->imageOffset >= 0) c = node->imageOffset * w;
            if (frames) {
                float direction = previousHead > head ? -1.0f : 1.0f;
                bool finished, wrapped;
                Sequence_WrapHeadPosition(frames, &c, &direction, &finished, &wrapped);
                image = SpriteSequence_ImageAt(frames, c);
            } else {
                image = (float)sprite->WrapFrame((int64_t)std::trunc(c));
            }
        }
    }
    float alpha;
    const uint32_t colour = NodeColour(cx, node, &alpha);
    const float lx = cx.layer ? cx.layer->x : 0.0f, ly = cx.layer ? cx.layer->y : 0.0f;
    // A nine-slice sprite is stretched, not scaled: the scale leaves the
    // world matrix's rows for the sprite's own, the origin scaled with it.
    float world[16];
    Graphics_GetMatrix(MATRIX_WORLD, world);
    const float sx = std::sqrt(world[0] * world[0] + world[1] * world[1] + world[2] * world[2]);
    const float sy = std::sqrt(world[4] * world[4] + world[5] * world[5] + world[6] * world[6]);
    const bool stretch = sprite->nineSlice && sprite->nineSlice->enabled && sx > 0 && sy > 0 &&
                         (std::fabs(sx - 1) > 0.001f || std::fabs(sy - 1) > 0.001f);
    if (!stretch) {
        sprite->DrawFrame(image, (float)sprite->xOrigin + lx, (float)sprite->yOrigin + ly, 1, 1, 0, colour, alpha);
        return;
    }
    float unscaled[16];
    for (int i = 0; i < 16; ++i) unscaled[i] = world[i];
    for (int i = 0; i < 4; ++i) unscaled[i] /= sx, unscaled[4 + i] /= sy;
    Graphics_SetMatrix(MATRIX_WORLD, unscaled);
    sprite->DrawFrame(image, (float)sprite->xOrigin * sx + lx, (float)sprite->yOrigin * sy + ly, sx, sy, 0, colour,
                      alpha);
    Graphics_SetMatrix(MATRIX_WORLD, world);
}

void DrawNested(const DrawContext& cx, TrackEvalNode* node, CSequenceTrack* track, float head, float previousHead,
                CSequence* seq, int depth) {
    CKeyframeStore* store = Track_GetKeyframeStore(track);
    const int32_t k = ActiveKey(store, head, seq->length);
    if (k < 0 || depth > 32) return;
    CKeyframe* kf = store->keyframes[k];
    CTrackKeyBase* v = kf->FirstChannel();
    CSequence* n = v ? Sequence_GetByIndex(v->sequence) : nullptr;
    if (!n) return;
    SequenceEvalStack_Push(kf), SequenceEvalStack_Push(v), SequenceEvalStack_Push(n);
    float span = kf->length;
    if (kf->stretch) span = (k + 1 < store->count ? store->keyframes[k + 1]->frame : seq->length) - kf->frame;
    const float th = std::trunc(head);
    if (kf->frame <= th && th < kf->frame + span) {
        auto local = [&](float p) { return std::fmin(std::fmax(p, kf->frame), kf->frame + span - 1) - kf->frame; };
        float w = 1.0f;
        if (seq->playbackSpeed != 0) {
            w = n->playbackSpeed;
            if (seq->playbackSpeedType == 0) w /= seq->playbackSpeed;
        }
        if (node->overrideFlags & NODE_OVERRIDE_IMAGESPEED) w *= node->imagespeed;
        float h = local(head) * w;
        const float ph = local(previousHead) * w;
        float dir = h < ph ? -1.0f : 1.0f;
        bool finished = false, wrapped = false;
        Sequence_WrapHeadPosition(n, &h, &dir, &finished, &wrapped);
        DrawTracksAtOrigin(cx, node->firstChild, h, ph, n, true, depth + 1);
    }
    SequenceEvalStack_Pop(), SequenceEvalStack_Pop(), SequenceEvalStack_Pop();
}

void DrawInstances(const DrawContext& cx, CSequenceTrack* track, float head, CSequence* seq) {
    CKeyframeStore* store = Track_GetKeyframeStore(track);
    const int32_t k = ActiveKey(store, head, seq->length);
    if (k < 0) return;
    CKeyframe* kf = store->keyframes[k];
    SequenceEvalStack_Push(kf);
    float saved[16], identity[16];
    Graphics_GetMatrix(MATRIX_WORLD, saved);
    Matrix_Identity(identity);
    Graphics_SetMatrix(MATRIX_WORLD, identity);
    kf->channels->ForEach([&](int32_t channel, CTrackKeyBase* v) {
        if (channel <= 0 || !v) return;
        SequenceEvalStack_Push(v);
        ObjectPath path = SequenceEvalStack_ToPath();
        const ManagedInstanceEntry* e = cx.instance->instanceMap.Lookup(path);
        IdArray_Free(&path);
        CInstance* gi = e && e->instanceId >= 0 ? InstanceMap_Find(e->instanceId) : nullptr;
        if (gi && (gi->instanceFlags & INSTANCE_DRAWN_BY_SEQUENCE) && Instance_IsDrawable(gi)) Room_DrawInstance(gi);
        SequenceEvalStack_Pop();
    });
    Graphics_SetMatrix(MATRIX_WORLD, saved);
    SequenceEvalStack_Pop();
}

// Comparisons and stencil operations in the render states' numbering.
constexpr uint32_t CMP_EQUAL = 3, CMP_LESS_EQUAL = 4, CMP_GREATER = 5;
constexpr uint32_t STENCIL_KEEP = 1, STENCIL_ZERO = 2, STENCIL_REPLACE = 3, STENCIL_INCR = 7, STENCIL_DECR = 8;

// How many clip masks are drawing their mask now (main thread only).
int32_t g_ClipMaskNesting = 0;

struct TrackAndNode {
    CSequenceTrack* track = nullptr;
    TrackEvalNode* node = nullptr;
};

// The first sub-track of the type and its node, the list and the nodes
// walked side by side as DrawTracks walks them.
TrackAndNode FindChild(CSequenceTrack* first, TrackEvalNode* node, int32_t type) {
    for (CSequenceTrack* t = first; t; t = t->next) {
        if ((t->type >= TRACK_REAL && t->type <= TRACK_STRING) || !Track_IsEnabled(t)) continue;
        TrackEvalNode* current = node;
        if (node) node = node->nextSibling;
        if (t->type == type) return {t, current};
    }
    return {};
}

// The subject sub-track drawn only where the mask sub-track covers: the mask
// raises the stencil from the nesting count by one where its pixels are not
// transparent, the subject draws where the stencil holds the raised value,
// and the mask drawn again lowers it back.
void DrawClipMask(const DrawContext& cx, TrackEvalNode* node, CSequenceTrack* track, float head, float previousHead,
                  CSequence* seq, int depth) {
    const TrackAndNode mask = FindChild(track->firstChild, node->firstChild, TRACK_CLIPMASK_MASK);
    const TrackAndNode subject = FindChild(track->firstChild, node->firstChild, TRACK_CLIPMASK_SUBJECT);
    RenderStateManager& rs = g_RenderStateManager;
    const bool outermost = g_ClipMaskNesting == 0;
    if (outermost) rs.PushStates();
    auto drawPart = [&](const TrackAndNode& part, bool asMask) {
        if (!part.track) return;
        SequenceEvalStack_Push(part.track);
        if (asMask) ++g_ClipMaskNesting;
        if (part.node)
            DrawTracks(cx, part.node->firstChild, head, previousHead, part.track->firstChild, seq, depth + 1);
        if (asMask) --g_ClipMaskNesting;
        SequenceEvalStack_Pop();
    };
    auto maskStates = [&](uint32_t stencilPass) {
        rs.SetRenderState(RS_ALPHATESTENABLE, 1);
        rs.SetRenderState(RS_ALPHAREF, 0);
        rs.SetRenderState(RS_ALPHAFUNC, CMP_GREATER);
        rs.SetRenderState(RS_COLORWRITEENABLE, 0);
        rs.SetRenderState(RS_ZWRITEENABLE, 0);
        rs.SetRenderState(RS_STENCILPASS, stencilPass);
    };

    rs.SetRenderState(RS_STENCILENABLE, 1);
    rs.SetRenderState(RS_STENCILFUNC, CMP_EQUAL);
    rs.SetRenderState(RS_STENCILREF, (uint32_t)g_ClipMaskNesting);
    maskStates(STENCIL_INCR);
    drawPart(mask, true);
    if (g_ClipMaskNesting == 0) {
        for (int32_t state : {RS_COLORWRITEENABLE, RS_ZWRITEENABLE, RS_ALPHATESTENABLE, RS_ALPHAREF, RS_ALPHAFUNC})
            rs.SetRenderState(state, rs.PeekPrevState(state));
    }

    rs.SetRenderState(RS_STENCILREF, (uint32_t)g_ClipMaskNesting + 1);
    rs.SetRenderState(RS_STENCILPASS, STENCIL_KEEP);
    drawPart(subject, false);

    maskStates(STENCIL_DECR);
    drawPart(mask, true);
    if (outermost) rs.PopStates();
}

// The text of the active key laid out in the node's frame. Wrapped text
// that overflows its frame by more than 2 pixels is cut to the frame through
// the stencil: the frame rectangle marks it, the text draws where it is
// marked, and the rectangle drawn again clears the marks.
void DrawText(const DrawContext& cx, TrackEvalNode* node, CSequenceTrack* track, float head, CSequence* seq) {
    CKeyframeStore* store = Track_GetKeyframeStore(track);
    const int32_t k = ActiveKey(store, head, seq->length);
    if (k < 0) return;
    const CTrackKeyBase* v = store->keyframes[k]->FirstChannel();
    if (!v || !v->text) return;
    const int32_t keptFont = Font_GetCurrent();
    const uint32_t keptColour = Graphics_GetColour();
    const float keptAlpha = Graphics_GetAlpha();
    Font_SetCurrent(v->fontIndex);
    float alpha;
    Graphics_SetColour(NodeColour(cx, node, &alpha));
    Graphics_SetAlpha(alpha);

    const uint32_t given = node->paramMask;
    const bool sized = given & PARAM_FRAME_SIZE;
    const int32_t fw = sized ? (int32_t)node->frameSizeX : -1, fh = sized ? (int32_t)node->frameSizeY : -1;
    const float charSpacing = (given & PARAM_CHARACTER_SPACING) ? node->characterSpacing : 0;
    const float lineSpacing = (given & PARAM_LINE_SPACING) ? node->lineSpacing : 0;
    const float paragraphSpacing = (given & PARAM_PARAGRAPH_SPACING) ? node->paragraphSpacing : 0;
    TStringList lines;
    float width = 0, height = 0;
    Text_LayoutFrame(v->text, lines, fw, fh, v->alignment, v->wrap, charSpacing, lineSpacing, paragraphSpacing, &width,
                     &height);

    if (v->wrap && (width > (float)fw + 2 || height > (float)fh + 2)) {
        RenderStateManager& rs = g_RenderStateManager;
        static const int32_t kStates[9] = {RS_STENCILREF,       RS_STENCILENABLE, RS_STENCILFUNC,
                                           RS_STENCILPASS,      RS_COLORWRITEENABLE, RS_ZWRITEENABLE,
                                           RS_ALPHATESTENABLE,  RS_ALPHAREF,      RS_ALPHAFUNC};
        uint32_t saved[9];
        for (int i = 0; i < 9; ++i) saved[i] = rs.GetRenderState(kStates[i]);
        const bool alphaTestWasOff = saved[6] == 0;
        constexpr uint32_t K = MASK_STATE_KEEP;
        auto frame = [&] {
            const uint32_t c = Graphics_GetColour();
            const float a = Graphics_GetAlpha();
            Graphics_SetColour(0xFFFFFF);
            Graphics_SetAlpha(1);
            Graphics_DrawRectangle(0, 0, (float)fw + 1, (float)fh + 1, false);
            Graphics_SetColour(c);
            Graphics_SetAlpha(a);
        };
        rs.SetRenderState(RS_STENCILENABLE, 1);
        MaskState::Apply({{1, K, CMP_GREATER, STENCIL_REPLACE, 0, 0, K, K, K}});
        if (alphaTestWasOff) MaskState::Apply({{K, K, K, K, K, K, 1, 0, CMP_GREATER}});
        frame();
        MaskState::Apply({{K, K, CMP_LESS_EQUAL, STENCIL_INCR, saved[4], saved[5], K, K, K}});
        if (alphaTestWasOff) MaskState::Apply({{K, K, K, K, K, K, 0, saved[7], saved[8]}});
        Text_DrawLayout(0, 0, lines, charSpacing);
        if (alphaTestWasOff) MaskState::Apply({{K, K, K, K, K, K, 1, 0, CMP_GREATER}});
        // Every mark inside the frame is cleared, those under the text too.
        MaskState::Apply({{K, K, CMP_LESS_EQUAL, STENCIL_ZERO, 0, 0, K, K, K}});
        frame();
        for (int i = 0; i < 9; ++i) rs.SetRenderState(kStates[i], saved[i]);
    } else {
        Text_DrawLayout(0, 0, lines, charSpacing);
    }
    Font_SetCurrent(keptFont);
    Graphics_SetColour(keptColour);
    Graphics_SetAlpha(keptAlpha);
}

void DrawTracks(const DrawContext& cx, TrackEvalNode* node, float head, float previousHead, CSequenceTrack* track,
                CSequence* seq, int depth) {
    for (CSequenceTrack* t = track; t; t = t->next) {
        if ((t->type >= TRACK_REAL && t->type <= TRACK_STRING) || !Track_IsEnabled(t)) continue;
        TrackEvalNode* current = node;
        if (node) node = node->nextSibling;
        if (!Track_IsVisible(t)) continue;
        if (t->type == TRACK_CLIPMASK_MASK || t->type == TRACK_CLIPMASK_SUBJECT || !current) continue;
        SequenceEvalStack_Push(t);
        {
            WorldScope scope(current->matrix);
            switch (t->type) {
            case TRACK_GRAPHIC: DrawGraphic(cx, current, t, head, previousHead, seq); break;
            case TRACK_SEQUENCE: DrawNested(cx, current, t, head, previousHead, seq, depth); break;
            case TRACK_TEXT: DrawText(cx, current, t, head, seq); break;
            case TRACK_CLIPMASK:
                if (depth < 32) DrawClipMask(cx, current, t, head, previousHead, seq, depth);
                break;
            case TRACK_INSTANCE: DrawInstances(cx, t, head, seq); break;
            default: break;
            }
            if (t->type != TRACK_SEQUENCE && t->firstChild && depth < 32)
                DrawTracks(cx, current->firstChild, head, previousHead, t->firstChild, seq, depth + 1);
        }
        SequenceEvalStack_Pop();
    }
}

}  // namespace

void SequenceElement_Draw(CLayerSequenceElement* element, CLayer* layer) {
    if (!element) return;
    SequenceElement_Update(element, true);
    CSequenceInstance* inst = SequenceInstance_Get(element->instanceId);
    if (!inst || !inst->firstNode) return;
    CSequence* seq = Sequence_GetByIndex(inst->sequence);
    if (!seq) return;
    DrawContext cx{element, layer, inst};
    auto walk = [&] {
        SequenceEvalStack_Push(seq);
        DrawTracksAtOrigin(cx, inst->firstNode, inst->headPosition, inst->previousHeadPosition, seq, false, 0);
        SequenceEvalStack_Pop();
    };
    if (element->x != 0 || element->y != 0 || element->angle != 0 || element->xscale != 1 || element->yscale != 1) {
        float s[16], r[16], sr[16], t[16], u[16];
        Matrix_Identity(s);
        s[0] = element->xscale, s[5] = element->yscale;
        Matrix_BuildRotationZ(r, element->angle);
        Matrix_Multiply(sr, s, r);
        Matrix_Identity(t);
        t[12] = element->x, t[13] = element->y;
        Matrix_Multiply(u, sr, t);
        WorldScope scope(u);
        walk();
    } else {
        walk();
    }
}

void SeqPlayback_Install() {
    g_RoomsUpcalls.sequenceSetup = SequenceElement_Setup;
    g_RoomsUpcalls.sequenceTeardown = SequenceElement_Teardown;
    g_RoomsUpcalls.sequenceElementDraw = SequenceElement_Draw;
    g_RoomsUpcalls.spriteElementSequenceStep = SpriteElement_StepSequence;
}
