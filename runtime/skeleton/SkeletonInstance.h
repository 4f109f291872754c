// Skeleton sprites: the shared data of a sprite (CSkeletonSprite) and the
// posed copy every instance showing one owns (CSkeletonInstance).
//
// Scripts count in frames, the kit in seconds. A frame rate R converts
// them: the game's frame rate in games of the second format (a sprite whose
// speed is not counted per game frame brings its own), the room speed (30
// without a room) otherwise. Posing advances the animation by the
// difference between the requested frame and the frame of the last pose,
// wrapped so that 5 -> 0 on a six-frame loop moving forwards is one frame
// forwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/skeleton/SkeletonKit.h"
#include "runtime/values/ObjectBase.h"

class CInstance;
class CSprite;
class CSkeletonSprite;

// A skin made by a script (skeleton_skin_create) held as a struct value.
// Object kind 23. While instances show it, it sits in the collector's
// keep-alive container (hold_count counts them).
class CSkeletonSkin : public QVObjectBase {
public:
    SkSkin* skin = nullptr;           // the kit skin (owned when owns_skin)
    std::unique_ptr<SkSkin> owned;
    bool owns_skin = false;
    int32_t hold_count = 0;

    CSkeletonSkin();
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;
};
void SkeletonSkin_Hold(CSkeletonSkin* s);
void SkeletonSkin_Release(CSkeletonSkin* s);

class CSkeletonInstance {
public:
    float last_frame = 0;        // frame passed to the last pose
    int32_t last_direction = 0;  // +1, -1 or 0
    bool draw_collision = false; // draw the bounding boxes after the skeleton
    bool dirty = false;          // the next pose advances and applies even when nothing changed
    float last_angle = 0;        // angle of the last pose after the sign rule
    // Region attachments made from sprite frames, and for each the one-page
    // atlas it was made from (index for index).
    std::vector<SkAttachmentRef> custom_attachments;
    std::vector<std::unique_ptr<SkAtlas>> custom_atlases;
    std::unique_ptr<SkSkeleton> skeleton;
    std::unique_ptr<SkSkeletonBounds> bounds;
    const SkAnimation* current_animation = nullptr;  // last set on track 0
    std::unique_ptr<SkAnimationStateData> state_data;
    std::unique_ptr<SkAnimationState> state;
    const SkSkeletonData* skeleton_data = nullptr;   // the sprite's
    CSkeletonSkin* skin_object = nullptr;            // held while applied

    explicit CSkeletonInstance(const CSkeletonSprite* sprite);
    ~CSkeletonInstance();
    CSkeletonInstance(const CSkeletonInstance&) = delete;
    CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

    void Init(const SkSkeletonData* data);
    void CopyFrom(const CSkeletonInstance& source);

    // ---- Animation ----
    bool SetAnimation(const char* name, bool loop, CInstance* inst);
    bool SetAnimationOnTrack(const char* name, int32_t track, bool loop, CInstance* inst);
    void ClearTrack(int32_t track);
    void SetMix(const char* from, const char* to, float seconds);
    std::string GetTrackAnimationName(int32_t track) const;
    float GetTrackFrameCount(const CSprite* sprite, int32_t track) const;
    float GetTrackFrame(int32_t track) const;
    void SetTrackFrame(int32_t track, float frame);
    bool IsTrackFinished(int32_t track) const;
    bool IsTrackLooping(int32_t track) const;
    float GetAnimationDuration(const char* name) const;
    int32_t GetAnimationFrames(const char* name) const;
    bool GetEventFrames(const char* animation, const char* event, std::vector<float>* frames) const;

    // ---- Posing ----
    void Pose(float frame, float x, float y, float xscale, float yscale, float angle, CInstance* inst,
              const CSprite* sprite);
    // Steps 2 to 4 and 6 of posing with a given frame count (no Animation Update event).
    void PoseWithCount(float frame, float count, float x, float y, float xscale, float yscale, float angle);

    // ---- Skins and attachments ----
    void SetSkin(const char* name);
    void SetSkinObject(CSkeletonSkin* skin);
    CSkeletonSkin* CreateSkin(const char* name, const std::vector<std::string>& skins) const;
    std::string GetSkinName() const;
    void ReleaseSkinObject();
    bool AddCustomAttachment(const char* name, const char* pageName, int32_t textureId, int32_t textureWidth,
                             int32_t textureHeight, float width, float height, const float uv[4], float x,
                             float y, float xscale, float yscale, float rotation, const SkColor& colour,
                             bool replace);
    void CreateAttachment(const char* name, const CSprite* sprite, int32_t frame, float x, float y, float xscale,
                          float yscale, float rotation, uint32_t colour, float alpha, bool replace);
    bool DestroyAttachment(const char* name);
    void ReplaceAttachmentInSlots(const SkAttachment* from, SkAttachment* to);
    bool FindAttachment(const char* slot, const char* name, bool customOnly) const;
    void SetAttachment(const char* slot, const char* name, bool customOnly);
    std::string GetAttachment(const char* slot) const;
    SkAttachment* FindCustom(const std::string& name) const;

    // ---- Bounds, collisions, bones and slots ----
    bool GetBoundingBox(float out[4], float frame, float x, float y, float xscale, float yscale, float angle);
    bool GetMinMax(float out[4]);
    int32_t GetBoundsCount();
    bool GetBoundsPolygon(int32_t index, std::string* name, std::vector<float>* vertices);
    struct PoseArgs {
        float frame, x, y, xscale, yscale, angle;
    };
    bool CollidesWithPoint(const PoseArgs& p, float px, float py);
    bool CollidesWithLine(const PoseArgs& p, float x1, float y1, float x2, float y2);
    bool CollidesWithRect(const PoseArgs& p, float x1, float y1, float x2, float y2);
    bool CollidesWithEllipse(const PoseArgs& p, float left, float top, float right, float bottom);
    bool CollidesWithSkeleton(const PoseArgs& p, CSkeletonInstance& other, const PoseArgs& otherPose);
    bool CollidesWithMask(const PoseArgs& p, CSprite* other, const float rect[4], int32_t frame, float x, float y,
                          float xscale, float yscale, float angle);
    bool GetBoneData(const char* bone, int32_t map);
    bool SetBoneData(const char* bone, int32_t map);
    bool GetBoneState(const char* bone, int32_t map);
    bool SetBoneState(const char* bone, int32_t map);
    float GetSlotAlpha(const char* slot) const;
    uint32_t GetSlotColour(const char* slot) const;
    void SetSlotColour(const char* slot, uint32_t colour);
    void SetSlotAlpha(const char* slot, float alpha);
    void ListSlots(int32_t list) const;

private:
    void PoseSteps(float frame, float count, float x, float y, float xscale, float yscale, float angle,
                   CInstance* inst, bool alwaysFinish);
    void FinishPose(float angle);
};

// The frame rate R; truncated when asked.
float Skeleton_FrameRate(bool truncate);

// The instance's skeleton, made on first use while its sprite is a skeleton sprite.
CSkeletonInstance* Instance_GetSkeleton(CInstance* inst);
void Skeleton_FreeInstanceSkeleton(CInstance* inst);

// The one console line every skeleton warning goes to.
void Skeleton_Console(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What the skeleton code asks of the frame loop (null: nothing).
struct SkeletonUpcalls {
    double (*gameFrameRate)() = nullptr;     // the game's frames per second
    void (*setEventData)(int32_t map) = nullptr;  // the map event_data returns (-1 none)
};
extern SkeletonUpcalls g_SkeletonUpcalls;
