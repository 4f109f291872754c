// CSkeletonInstance: lifecycle, animation tracks in frames, posing, skins
// and custom attachments; the instance's skeleton; the skin struct.
#include "runtime/skeleton/SkeletonInstance.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "runtime/core/Console.h"
#include "runtime/core/GameHeaderRecord.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room.h"
#include "runtime/skeleton/SkeletonSprite.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_PageEntry.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/WeakRef.h"

SkeletonUpcalls g_SkeletonUpcalls;

namespace {

constexpr int32_t OTHER_ANIMATION_UPDATE = 58;
constexpr int32_t OTHER_ANIMATION_EVENT = 59;

std::string Text(const char* s) { return s ? s : ""; }

void AnimationEventListener(SkAnimationState*, SkEventType type, SkTrackEntry* entry, const SkEvent* event) {
    if (type != SK_EVENT_EVENT || !event || !event->data) return;
    CInstance* inst = g_DrawState.currentDrawInstance;
    if (!inst) return;
    const std::string text = event->hasString ? event->stringValue : event->data->stringValue;
    const DsMapEntryInit entries[] = {
        {"name", 0, event->data->name.c_str()},
        {"track", (double)(entry ? entry->trackIndex : 0), nullptr},
        {"integer", (double)event->intValue, nullptr},
        {"float", (double)event->floatValue, nullptr},
        {"string", 0, text.c_str()},
    };
    const int32_t map = DsMap_CreateWithEntries(5, entries);
    if (g_SkeletonUpcalls.setEventData) g_SkeletonUpcalls.setEventData(map);
    Event_Perform(inst, inst, EVENT_OTHER, OTHER_ANIMATION_EVENT);
    {
        DsLock lock;
        DsMap_DestroyAt(map);
    }
    if (g_SkeletonUpcalls.setEventData) g_SkeletonUpcalls.setEventData(-1);
}

}  // namespace

void Skeleton_Console(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    RunnerConsole.Output("%s", buffer);
}

float Skeleton_FrameRate(bool truncate) {
    float r;
    if (g_GameHeader.IsVersionTwo() && g_SkeletonUpcalls.gameFrameRate) r = (float)g_SkeletonUpcalls.gameFrameRate();
    else r = g_RunRoom ? (float)g_RunRoom->speed : 30.0f;
    return truncate ? std::trunc(r) : r;
}

// ---- The skin struct ----

CSkeletonSkin::CSkeletonSkin() : QVObjectBase(0, VALUE_UNSET) {
    objectKind = OBJECT_KIND_SKELETON_SKIN;
    className = "CSkeletonSkin";
}

void CSkeletonSkin::Free(bool flag) {
    QVObjectBase::Free(flag);
    delete this;
}

void CSkeletonSkin::FreeDeferred(bool flag, void* decrefList) {
    QVObjectBase::FreeDeferred(flag, decrefList);
    delete this;
}

void SkeletonSkin_Hold(CSkeletonSkin* s) {
    if (s->hold_count++ == 0) GCObjectContainer_Add(s);
}

void SkeletonSkin_Release(CSkeletonSkin* s) {
    if (--s->hold_count <= 0) {
        s->hold_count = 0;
        GCObjectContainer_Remove(s);
    }
}

// ---- Lifecycle ----

CSkeletonInstance::CSkeletonInstance(const CSkeletonSprite* sprite) {
    if (sprite && sprite->skeleton_data) Init(sprite->skeleton_data.get());
}

void CSkeletonInstance::Init(const SkSkeletonData* data) {
    skeleton_data = data;
    skeleton = std::make_unique<SkSkeleton>(data);
    state_data = std::make_unique<SkAnimationStateData>(data);
    state = std::make_unique<SkAnimationState>(state_data.get());
    state->rendererObject = this;
    state->listener = AnimationEventListener;
    if (!data->animations.empty()) SetAnimation(nullptr, true, nullptr);
    SetSkin(nullptr);
    bounds = std::make_unique<SkSkeletonBounds>();
}

CSkeletonInstance::~CSkeletonInstance() {
    ReleaseSkinObject();
    // Slots point at the custom attachments: the skeleton goes first.
    state.reset();
    state_data.reset();
    bounds.reset();
    skeleton.reset();
    custom_atlases.clear();
    custom_attachments.clear();
}

void CSkeletonInstance::ReleaseSkinObject() {
    if (!skin_object) return;
    if (skeleton) skeleton->SetSkin(nullptr);
    SkeletonSkin_Release(skin_object);
    skin_object = nullptr;
}

// ---- Animation ----

bool CSkeletonInstance::SetAnimation(const char* name, bool loop, CInstance* inst) {
    return SetAnimationOnTrack(name, 0, loop, inst);
}

bool CSkeletonInstance::SetAnimationOnTrack(const char* name, int32_t track, bool loop, CInstance* inst) {
    if (!skeleton_data || !state || track < 0) return false;
    const SkAnimation* anim = nullptr;
    if (!name && track == 0) anim = skeleton_data->animations.empty() ? nullptr : skeleton_data->animations[0].get();
    else anim = skeleton_data->FindAnimation(Text(name));
    if (!anim) return false;
    SkTrackEntry* current = state->GetCurrent(track);
    if (current && current->animation && state_data->GetMix(current->animation, anim) == 0) {
        state->SetEmptyAnimation(track, 0);
        if (inst && inst->image_speed == 0) state->Update(0.001f);
    }
    SkTrackEntry* entry = state->SetAnimation(track, anim, loop);
    if (track != 0) return false;
    current_animation = anim;
    if (entry->mixDuration == 0) {
        last_frame = 0;
        dirty = true;
        return false;
    }
    return true;
}

void CSkeletonInstance::ClearTrack(int32_t track) {
    if (state && track >= 0 && (size_t)track < state->tracks.size()) state->ClearTrack(track);
}

void CSkeletonInstance::SetMix(const char* from, const char* to, float seconds) {
    if (state_data) state_data->SetMixByName(Text(from), Text(to), seconds);
}

std::string CSkeletonInstance::GetTrackAnimationName(int32_t track) const {
    const SkTrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    return (e && e->animation) ? e->animation->name : std::string();
}

float CSkeletonInstance::GetTrackFrameCount(const CSprite* sprite, int32_t track) const {
    const SkTrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    if (!e || !e->animation) return 0;
    float r = Skeleton_FrameRate(false);
    if (g_GameHeader.IsVersionTwo() && sprite && sprite->speedType != 1) r = sprite->playbackSpeed;
    return r * e->animation->duration;
}

float CSkeletonInstance::GetTrackFrame(int32_t track) const {
    const SkTrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    const float r = Skeleton_FrameRate(true);
    if (!e || !e->animation || r <= 0) return 0;
    return Math_WrapFloat(e->trackTime * r, r * e->animation->duration);
}

void CSkeletonInstance::SetTrackFrame(int32_t track, float frame) {
    SkTrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    const float r = Skeleton_FrameRate(true);
    if (!e || !e->animation || r <= 0) return;
    e->trackTime = Math_WrapFloat(frame, r * e->animation->duration) / r;
    dirty = true;
}

bool CSkeletonInstance::IsTrackFinished(int32_t track) const {
    const SkTrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    return e && e->animation && !e->loop && e->trackTime >= e->animation->duration;
}

bool CSkeletonInstance::IsTrackLooping(int32_t track) const {
    const SkTrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    return e && e->loop;
}

float CSkeletonInstance::GetAnimationDuration(const char* name) const {
    const SkAnimation* a = skeleton_data ? skeleton_data->FindAnimation(Text(name)) : nullptr;
    if (!a) {
        Skeleton_Console("WARNING: Could not find animation \"%s\"\n", Text(name).c_str());
        return 0;
    }
    return a->duration;
}

int32_t CSkeletonInstance::GetAnimationFrames(const char* name) const {
    const SkAnimation* a = skeleton_data ? skeleton_data->FindAnimation(Text(name)) : nullptr;
    if (!a) {
        Skeleton_Console("WARNING: Could not find animation \"%s\"\n", Text(name).c_str());
        return 0;
    }
    return (int32_t)(Skeleton_FrameRate(true) * a->duration + 0.5f);
}

bool CSkeletonInstance::GetEventFrames(const char* animation, const char* event, std::vector<float>* frames) const {
    const SkAnimation* a = skeleton_data ? skeleton_data->FindAnimation(Text(animation)) : nullptr;
    if (!a) {
        Skeleton_Console("WARNING: Could not find animation \"%s\"\n", Text(animation).c_str());
        return false;
    }
    if (a->timelines.empty()) {
        Skeleton_Console("WARNING: Animation \"%s\" has no timelines\n", Text(animation).c_str());
        return false;
    }
    const SkTimeline* events = nullptr;
    for (const SkTimeline& t : a->timelines)
        if (t.type == SK_TIMELINE_EVENT) {
            events = &t;
            break;
        }
    if (!events) {
        Skeleton_Console("WARNING: Could not find any events in animation \"%s\"\n", Text(animation).c_str());
        return false;
    }
    const float r = Skeleton_FrameRate(false);
    for (const SkEvent& e : events->events)
        if (e.data && e.data->name == Text(event)) frames->push_back(r * e.time);
    if (frames->empty()) {
        Skeleton_Console("WARNING: Could not find event with name \"%s\" in animation \"%s\"\n", Text(event).c_str(),
                         Text(animation).c_str());
        return false;
    }
    return true;
}

// ---- Posing ----

void CSkeletonInstance::Pose(float frame, float x, float y, float xscale, float yscale, float angle,
                             CInstance* inst, const CSprite* sprite) {
    if (!skeleton) return;
    if (!sprite && inst) sprite = Sprite_GetByIndex(inst->spriteIndex);
    const float applied = ((xscale < 0) != (yscale < 0)) ? -angle : angle;
    const bool same = !dirty && frame == last_frame && x == skeleton->x && y == skeleton->y &&
                      xscale == skeleton->scaleX && yscale == skeleton->scaleY && applied == last_angle;
    if (same && !inst) return;
    if (!same) PoseSteps(frame, GetTrackFrameCount(sprite, 0), x, y, xscale, yscale, angle, inst, false);
    if (inst) Event_Perform(inst, inst, EVENT_OTHER, OTHER_ANIMATION_UPDATE);
    FinishPose(applied);
}

void CSkeletonInstance::PoseWithCount(float frame, float count, float x, float y, float xscale, float yscale,
                                      float angle) {
    if (!skeleton) return;
    const float applied = ((xscale < 0) != (yscale < 0)) ? -angle : angle;
    const bool same = !dirty && frame == last_frame && x == skeleton->x && y == skeleton->y &&
                      xscale == skeleton->scaleX && yscale == skeleton->scaleY && applied == last_angle;
    if (same) return;
    PoseSteps(frame, count, x, y, xscale, yscale, angle, nullptr, false);
    FinishPose(applied);
}

void CSkeletonInstance::PoseSteps(float frame, float n, float x, float y, float xscale, float yscale, float angle,
                                  CInstance*, bool) {
    const float applied = ((xscale < 0) != (yscale < 0)) ? -angle : angle;
    if (n > 0) {
        float t = Math_WrapFloat(frame, n), p = Math_WrapFloat(last_frame, n);
        if (dirty || p != t) {
            int32_t d = t > p ? 1 : (t < p ? -1 : 0);
            if (std::fabs(t - p) >= n / 2) d = 0;
            if (last_direction > 0 && p > t) t += n;
            else if (last_direction < 0 && t > p) p += n;
            if (p - t >= n - 1) t += n;
            last_direction = d;
            const float duration = current_animation ? current_animation->duration : 0;
            state->Update((t - p) / n * duration);
        }
    } else if (dirty) {
        state->Update(1);
    }
    state->Apply(*skeleton);
    last_frame = frame;
    skeleton->x = x;
    skeleton->y = y;
    skeleton->scaleX = xscale;
    skeleton->scaleY = yscale;
    last_angle = applied;
    dirty = false;
}

void CSkeletonInstance::FinishPose(float applied) {
    SkBone& root = skeleton->bones[0];
    const float kept = root.rotation;
    root.rotation += applied;
    skeleton->UpdateWorldTransform();
    if (bounds) bounds->Update(*skeleton, true);
    root.rotation = kept;
}

// ---- Skins ----

void CSkeletonInstance::SetSkin(const char* name) {
    if (!skeleton) return;
    ReleaseSkinObject();
    std::string n;
    if (name) n = name;
    else if (skeleton_data->defaultSkin) n = skeleton_data->defaultSkin->name;
    else return;
    if (skeleton->skin && skeleton->skin->name == n) return;
    if (skeleton->SetSkinByName(n)) skeleton->SetSlotsToSetupPose();
}

void CSkeletonInstance::SetSkinObject(CSkeletonSkin* s) {
    if (!skeleton || !s || skeleton->skin == s->skin) return;
    ReleaseSkinObject();
    SkeletonSkin_Hold(s);
    skin_object = s;
    skeleton->SetSkin(s->skin);
    skeleton->SetSlotsToSetupPose();
}

CSkeletonSkin* CSkeletonInstance::CreateSkin(const char* name, const std::vector<std::string>& skins) const {
    auto* obj = new CSkeletonSkin();
    obj->owned = std::make_unique<SkSkin>(Text(name));
    obj->skin = obj->owned.get();
    obj->owns_skin = true;
    for (const std::string& n : skins) {
        const SkSkin* s = skeleton_data ? skeleton_data->FindSkin(n) : nullptr;
        if (s) obj->skin->AddSkin(*s);
        else Skeleton_Console("Skin %s not found in skeleton\n", n.c_str());
    }
    GC_RegisterNew(obj);
    return obj;
}

std::string CSkeletonInstance::GetSkinName() const {
    return (skeleton && skeleton->skin) ? skeleton->skin->name : std::string();
}

// ---- Attachments ----

SkAttachment* CSkeletonInstance::FindCustom(const std::string& name) const {
    for (const SkAttachmentRef& a : custom_attachments)
        if (a->name == name) return a.get();
    return nullptr;
}

bool CSkeletonInstance::AddCustomAttachment(const char* name, const char* pageName, int32_t textureId,
                                            int32_t textureWidth, int32_t textureHeight, float width, float height,
                                            const float uv[4], float x, float y, float xscale, float yscale,
                                            float rotation, const SkColor& colour, bool replace) {
    const std::string n = Text(name);
    int target = -1;
    for (size_t i = 0; i < custom_attachments.size(); ++i)
        if (custom_attachments[i]->name == n) {
            target = (int)i;
            break;
        }
    if (target >= 0 && !replace) {
        Error_Raise("Custom attachment with name '%s' already exists", n.c_str());
        target = -1;
    }
    auto atlas = std::make_unique<SkAtlas>();
    atlas->pages.push_back(std::make_unique<SkAtlasPage>());
    SkAtlasPage* page = atlas->pages.back().get();
    page->name = Text(pageName);
    page->textureId = textureId;
    page->width = textureWidth;
    page->height = textureHeight;
    atlas->regions.push_back(std::make_unique<SkAtlasRegion>());
    SkAtlasRegion* region = atlas->regions.back().get();
    region->name = n;
    region->page = page;
    region->width = region->originalWidth = (int32_t)width;
    region->height = region->originalHeight = (int32_t)height;
    region->u = uv[0], region->v = uv[1], region->u2 = uv[2], region->v2 = uv[3];

    auto att = std::make_shared<SkRegionAttachment>(n);
    att->path = n;
    att->SetRegion(*region);
    att->width = width;
    att->height = height;
    att->x = x;
    att->y = y;
    att->scaleX = xscale;
    att->scaleY = yscale;
    att->rotation = rotation;
    att->color = colour;
    att->UpdateOffset();
    if (target >= 0) {
        ReplaceAttachmentInSlots(custom_attachments[(size_t)target].get(), att.get());
        custom_attachments[(size_t)target] = att;
        custom_atlases[(size_t)target] = std::move(atlas);
    } else {
        custom_attachments.push_back(att);
        custom_atlases.push_back(std::move(atlas));
    }
    return true;
}

void CSkeletonInstance::CreateAttachment(const char* name, const CSprite* sprite, int32_t frame, float x, float y,
                                         float xscale, float yscale, float rotation, uint32_t colour, float alpha,
                                         bool replace) {
    const char* spriteName = sprite && sprite->name ? sprite->name : "";
    if (!sprite || sprite->frameCount <= 0 || sprite->frameEntries.empty()) {
        Skeleton_Console("ERROR: Sprite '%s' is not valid for use as an attachment\n", spriteName);
        return;
    }
    const int32_t index = frame % (int32_t)sprite->frameEntries.size();
    const void* entryBytes = sprite->frameEntries[(size_t)(index < 0 ? 0 : index)];
    const SpritePageEntry e = PageEntry_Read(entryBytes);
    const SpritePageEntry* entry = &e;
    if (!entryBytes) {
        Skeleton_Console("ERROR: Sprite '%s' is not valid for use as an attachment\n", spriteName);
        return;
    }
    TexturePage* page = Texture_Get(entry->pageIndex, true, false, false, false);
    if (!page) {
        Skeleton_Console("ERROR: Sprite '%s' is not valid for use as an attachment\n", spriteName);
        return;
    }
    const float uv[4] = {entry->sourceX * page->texelWidth, entry->sourceY * page->texelHeight,
                         (entry->sourceX + entry->sourceWidth) * page->texelWidth,
                         (entry->sourceY + entry->sourceHeight) * page->texelHeight};
    if (entry->sourceWidth != entry->boundingWidth || entry->sourceHeight != entry->boundingHeight)
        Skeleton_Console("WARNING: Sprite '%s' is cropped, sprites used by Spine must be uncropped\n", spriteName);
    SkColor c{(float)(colour & 0xFF) / 255.0f, (float)((colour >> 8) & 0xFF) / 255.0f,
              (float)((colour >> 16) & 0xFF) / 255.0f, alpha};
    AddCustomAttachment(name, spriteName, entry->pageIndex, page->width, page->height, entry->sourceWidth,
                        entry->sourceHeight, uv, x - entry->targetX, y - entry->targetY, xscale, yscale, rotation, c,
                        replace);
}

bool CSkeletonInstance::DestroyAttachment(const char* name) {
    for (size_t i = 0; i < custom_attachments.size(); ++i) {
        if (custom_attachments[i]->name != Text(name)) continue;
        ReplaceAttachmentInSlots(custom_attachments[i].get(), nullptr);
        custom_attachments.erase(custom_attachments.begin() + (long)i);
        custom_atlases.erase(custom_atlases.begin() + (long)i);
        return true;
    }
    return false;
}

void CSkeletonInstance::ReplaceAttachmentInSlots(const SkAttachment* from, SkAttachment* to) {
    if (!skeleton) return;
    for (SkSlot& s : skeleton->slots)
        if (s.attachment == from) s.SetAttachment(to);
}

bool CSkeletonInstance::FindAttachment(const char* slot, const char* name, bool customOnly) const {
    if (!customOnly && skeleton_data) {
        const SkSlotData* sd = skeleton_data->FindSlot(Text(slot));
        const int32_t index = sd ? sd->index : -1;
        for (const auto& skin : skeleton_data->skins)
            if (skin->Get(index, Text(name))) return true;
    }
    return FindCustom(Text(name)) != nullptr;
}

void CSkeletonInstance::SetAttachment(const char* slot, const char* name, bool customOnly) {
    if (!skeleton) {
        Skeleton_Console("Skeleton instance invalid - attempting to set attachment \"%s\" on slot \"%s\"\n",
                         Text(name).c_str(), Text(slot).c_str());
        return;
    }
    if (!skeleton->skin) {
        Skeleton_Console("Skeleton instance has no skin set so cannot set attachment \"%s\" on slot \"%s\"\n",
                         Text(name).c_str(), Text(slot).c_str());
        return;
    }
    SkSlot* s = skeleton->FindSlot(Text(slot));
    if (!s) return;
    if (!name) {
        s->SetAttachment(nullptr);
        return;
    }
    if (!customOnly) {
        if (SkAttachment* a = skeleton->skin->Get(s->data->index, name)) {
            s->SetAttachment(a);
            return;
        }
        for (const auto& skin : skeleton_data->skins) {
            if (skin.get() == skeleton->skin) continue;
            if (SkAttachment* a = skin->Get(s->data->index, name)) {
                s->SetAttachment(a);
                return;
            }
        }
    }
    if (SkAttachment* a = FindCustom(name)) s->SetAttachment(a);
}

std::string CSkeletonInstance::GetAttachment(const char* slot) const {
    if (!skeleton) return std::string();
    SkSlot* s = skeleton->FindSlot(Text(slot));
    return (s && s->attachment) ? s->attachment->name : std::string();
}

void CSkeletonInstance::CopyFrom(const CSkeletonInstance& src) {
    if (!src.skeleton_data) return;
    Init(src.skeleton_data);
    const SkTrackEntry* e = src.state ? src.state->GetCurrent(0) : nullptr;
    if (e && e->animation && e->animation != SkAnimation_Empty()) SetAnimation(e->animation->name.c_str(), true, nullptr);
    if (src.skin_object) {
        SetSkinObject(src.skin_object);
    } else {
        std::string n;
        bool have = true;
        if (src.skeleton->skin) n = src.skeleton->skin->name.empty() && skeleton_data->defaultSkin ? skeleton_data->defaultSkin->name : src.skeleton->skin->name;
        if (src.skeleton->skin && n.empty() && !skeleton_data->defaultSkin) have = false;
        if (have && (!skeleton->skin || skeleton->skin->name != n)) {
            skeleton->SetSkinByName(n);
            skeleton->SetSlotsToSetupPose();
        }
    }
    for (size_t i = 0; i < src.custom_attachments.size(); ++i) {
        const auto* r = dynamic_cast<const SkRegionAttachment*>(src.custom_attachments[i].get());
        if (!r) continue;
        const SkAtlasRegion& region = *src.custom_atlases[i]->regions[0];
        const float uv[4] = {region.u, region.v, region.u2, region.v2};
        AddCustomAttachment(r->name.c_str(), region.page->name.c_str(), region.page->textureId, region.page->width,
                            region.page->height, r->width, r->height, uv, r->x, r->y, r->scaleX, r->scaleY,
                            r->rotation, r->color, false);
    }
    for (size_t i = 0; i < skeleton->slots.size() && i < src.skeleton->slots.size(); ++i) {
        const SkSlot& from = src.skeleton->slots[i];
        if (from.attachment) SetAttachment(from.data->name.c_str(), from.attachment->name.c_str(), false);
    }
    state_data->mixes = src.state_data->mixes;
    draw_collision = src.draw_collision;
    skeleton->x = -src.skeleton->x;
    dirty = true;
    Pose(src.last_frame, src.skeleton->x, src.skeleton->y, src.skeleton->bones[0].scaleX,
         src.skeleton->bones[0].scaleY, src.last_angle, nullptr, nullptr);
    last_direction = 0;
    dirty = false;
}

// ---- The instance's skeleton ----

CSkeletonInstance* Instance_GetSkeleton(CInstance* inst) {
    if (!inst) return nullptr;
    if (inst->skeleton) return static_cast<CSkeletonInstance*>(inst->skeleton);
    CSprite* sprite = Sprite_GetByIndex(inst->spriteIndex);
    if (!sprite || sprite->kind != SPRITE_SKELETON) return nullptr;
    CSkeletonSprite* data = SkeletonSprite_Of(sprite);
    if (!data || !data->IsValid()) return nullptr;
    auto* s = new CSkeletonInstance(data);
    inst->skeleton = s;
    return s;
}

void Skeleton_FreeInstanceSkeleton(CInstance* inst) {
    if (!inst || !inst->skeleton) return;
    delete static_cast<CSkeletonInstance*>(inst->skeleton);
    inst->skeleton = nullptr;
}
