// The skeleton animation kit: skeleton data read from the 4.0 JSON format
// and its atlas text, posed skeletons, animation state with tracks and
// mixing, bounding boxes and clipping.
//
// Layout. A skeleton's shared, read-only part is an SkSkeletonData: bones
// (parents always before children), slots (in setup draw order), skins
// (each a map from slot index and attachment name to an attachment),
// events and animations. Attachments are shared_ptr so that a skin built at
// run time (SkSkin::AddSkin) can hold the attachments of the data's skins
// without copying them; slots of a posed skeleton point at attachments
// with plain pointers, so whoever drops an attachment first clears every
// slot showing it.
//
// An SkSkeleton is one posed copy: bone local values (x, y, rotation,
// scale, shear) and world transforms, slots with colour, dark colour,
// attachment and deform vertices, and the draw order. Angles are degrees.
// The data's coordinates grow upwards; with SkBone_SetYDown(true) the world
// transform flips y so that y grows downwards, as the runtime draws.
//
// An SkAnimationState holds tracks; each track's entry plays one
// animation, and while an entry mixes in, the entry it replaced keeps
// playing under it until the mix time reaches the mix duration. Applying
// the state poses the skeleton and reports the event keys passed since the
// previous apply through the state's listener (type SK_EVENT_EVENT).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SkColor {
    float r = 1, g = 1, b = 1, a = 1;
};
void SkColor_Clamp(SkColor* c);

// ---- Atlas ----

struct SkAtlasPage {
    std::string name;
    int32_t width = 0, height = 0;
    int32_t textureId = -1;  // the runtime's texture index; -1 none
};

struct SkAtlasRegion {
    std::string name;
    SkAtlasPage* page = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;          // packed rectangle on the page
    int32_t offsetX = 0, offsetY = 0;                     // whitespace stripped, bottom left
    int32_t originalWidth = 0, originalHeight = 0;        // size before stripping
    float u = 0, v = 0, u2 = 0, v2 = 0;                   // texture coordinates of the rectangle
    int32_t degrees = 0;                                  // 0 or 90: stored turned on the page
};

// The runtime makes a page's texture (its width, height and textureId)
// and frees it; the atlas only asks.
struct SkAtlasTextureHooks {
    void (*create)(SkAtlasPage* page, const std::string& path, void* context) = nullptr;
    void (*dispose)(SkAtlasPage* page, void* context) = nullptr;
    void* context = nullptr;
};

struct SkAtlas {
    std::vector<std::unique_ptr<SkAtlasPage>> pages;
    std::vector<std::unique_ptr<SkAtlasRegion>> regions;
    SkAtlasTextureHooks hooks;
    ~SkAtlas();
    SkAtlasRegion* FindRegion(const std::string& name) const;
};

// Parses atlas text; null with *error naming the file and the field.
// directory is put before each page name for the texture hook's path.
std::unique_ptr<SkAtlas> SkAtlas_Create(const char* text, size_t length, const std::string& directory,
                                        const std::string& file, const SkAtlasTextureHooks& hooks,
                                        std::string* error);

// ---- Data ----

enum SkInherit : int32_t {
    SK_INHERIT_NORMAL = 0,
    SK_INHERIT_ONLY_TRANSLATION,
    SK_INHERIT_NO_ROTATION_OR_REFLECTION,
    SK_INHERIT_NO_SCALE,
    SK_INHERIT_NO_SCALE_OR_REFLECTION,
};

enum SkBlendMode : int32_t { SK_BLEND_NORMAL = 0, SK_BLEND_ADDITIVE, SK_BLEND_MULTIPLY, SK_BLEND_SCREEN };

struct SkBoneData {
    int32_t index = 0;
    std::string name;
    SkBoneData* parent = nullptr;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    SkInherit inherit = SK_INHERIT_NORMAL;
};

struct SkSlotData {
    int32_t index = 0;
    std::string name;
    SkBoneData* bone = nullptr;
    SkColor color;
    bool hasDark = false;
    SkColor dark{0, 0, 0, 0};
    bool hasAttachment = false;
    std::string attachmentName;
    SkBlendMode blendMode = SK_BLEND_NORMAL;
};

enum SkAttachmentType : int32_t {
    SK_ATTACHMENT_REGION = 0,
    SK_ATTACHMENT_BOUNDING_BOX,
    SK_ATTACHMENT_MESH,
    SK_ATTACHMENT_PATH,
    SK_ATTACHMENT_POINT,
    SK_ATTACHMENT_CLIPPING,
};

struct SkBone;
struct SkSlot;

struct SkAttachment {
    SkAttachmentType type;
    std::string name;
    explicit SkAttachment(SkAttachmentType t, std::string n) : type(t), name(std::move(n)) {}
    virtual ~SkAttachment() = default;
};

struct SkRegionAttachment : SkAttachment {
    std::string path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    SkColor color;
    SkAtlasPage* page = nullptr;
    float regionOffsetX = 0, regionOffsetY = 0, regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
    float offset[8] = {};  // corners in the bone's space: BR, BL, UL, UR
    float uvs[8] = {};     // texture coordinates, same order
    explicit SkRegionAttachment(std::string n) : SkAttachment(SK_ATTACHMENT_REGION, std::move(n)) {}
    void SetRegion(const SkAtlasRegion& region);
    void UpdateOffset();
    // Four world corners (BR, BL, UL, UR) at out + offset, stride floats apart.
    void ComputeWorldVertices(const SkBone& bone, float* out, int offset, int stride) const;
};

// Meshes, bounding boxes, clipping polygons and paths: vertices in the
// slot bone's space, or weighted over several bones (bones holds, for each
// vertex, the count then that many bone indices; vertices holds x, y,
// weight per bone reference).
struct SkVertexAttachment : SkAttachment {
    std::vector<int32_t> bones;
    std::vector<float> vertices;
    int32_t worldVerticesLength = 0;  // two floats per vertex
    SkVertexAttachment* deformAttachment = this;  // whose deform keys apply (linked meshes)
    using SkAttachment::SkAttachment;
    // count floats of world vertices starting at float start; a slot's
    // deform vertices are used when they match.
    void ComputeWorldVertices(const SkSlot& slot, int start, int count, float* out, int offset, int stride) const;
};

struct SkMeshAttachment : SkVertexAttachment {
    std::string path;
    SkColor color;
    SkAtlasPage* page = nullptr;
    std::vector<float> regionUVs;  // 0..1 over the region
    std::vector<float> uvs;        // on the page
    std::vector<uint16_t> triangles;
    int32_t hullLength = 0;
    float width = 0, height = 0;
    explicit SkMeshAttachment(std::string n) : SkVertexAttachment(SK_ATTACHMENT_MESH, std::move(n)) {}
    void UpdateUVs(const SkAtlasRegion& region);
};

struct SkClippingAttachment : SkVertexAttachment {
    const SkSlotData* endSlot = nullptr;  // clipping ends after this slot; null: at the skeleton's end
    explicit SkClippingAttachment(std::string n) : SkVertexAttachment(SK_ATTACHMENT_CLIPPING, std::move(n)) {}
};

// A path: cubic curves through its vertices, three per point (the handle
// in, the point, the handle out); a closed path's last curve returns to the
// first point. lengths holds the length of the path up to the end of each
// curve.
struct SkPathAttachment : SkVertexAttachment {
    bool closed = false, constantSpeed = true;
    std::vector<float> lengths;
    explicit SkPathAttachment(std::string n) : SkVertexAttachment(SK_ATTACHMENT_PATH, std::move(n)) {}
};

struct SkPointAttachment : SkAttachment {
    float x = 0, y = 0, rotation = 0;
    explicit SkPointAttachment(std::string n) : SkAttachment(SK_ATTACHMENT_POINT, std::move(n)) {}
};

using SkAttachmentRef = std::shared_ptr<SkAttachment>;

// A skin: attachments by (slot index, name), in insertion order.
struct SkSkin {
    std::string name;
    struct Entry {
        int32_t slot;
        std::string name;
        SkAttachmentRef attachment;
    };
    std::vector<Entry> entries;
    std::map<std::pair<int32_t, std::string>, size_t> index;

    explicit SkSkin(std::string n) : name(std::move(n)) {}
    void Set(int32_t slot, const std::string& name, SkAttachmentRef attachment);
    SkAttachment* Get(int32_t slot, const std::string& name) const;
    // Adds (or replaces) every entry of other; the attachments are shared.
    void AddSkin(const SkSkin& other);
};

struct SkEventData {
    std::string name;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

struct SkEvent {
    const SkEventData* data = nullptr;
    float time = 0;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

enum SkTimelineType : int32_t {
    SK_TIMELINE_ROTATE = 0,
    SK_TIMELINE_TRANSLATE,
    SK_TIMELINE_SCALE,
    SK_TIMELINE_SHEAR,
    SK_TIMELINE_ATTACHMENT,
    SK_TIMELINE_COLOR,     // r, g, b, a
    SK_TIMELINE_TWO_COLOR, // r, g, b, a, dark r, g, b
    SK_TIMELINE_DEFORM,
    SK_TIMELINE_DRAW_ORDER,
    SK_TIMELINE_EVENT,
    // Constraint values (target: the constraint's index among its kind).
    SK_TIMELINE_IK,             // mix, softness; bend, compress and stretch stepped
    SK_TIMELINE_TRANSFORM,      // mixRotate, mixX, mixY, mixScaleX, mixScaleY, mixShearY
    SK_TIMELINE_PATH_POSITION,  // value
    SK_TIMELINE_PATH_SPACING,   // value
    SK_TIMELINE_PATH_MIX,       // mixRotate, mixX, mixY
};

// How values move from a key to the next.
struct SkCurve {
    enum Kind : uint8_t { LINEAR, STEPPED, BEZIER } kind = LINEAR;
    std::vector<float> bezier;  // per value: cx1, cy1, cx2, cy2 (times and values)
};

struct SkTimeline {
    SkTimelineType type;
    int32_t target = -1;         // bone or slot index
    int32_t valuesPerKey = 0;
    uint32_t channelMask = 0x7F; // colour timelines: bit i set when value i is keyed
    std::vector<float> times;
    std::vector<float> values;   // valuesPerKey per key
    std::vector<SkCurve> curves; // per key (the last unused)
    std::vector<std::string> attachmentNames;  // attachment keys ("" none)
    std::vector<bool> attachmentSet;
    const SkVertexAttachment* deformAttachment = nullptr;  // deform keys
    std::vector<std::vector<float>> deforms;
    std::vector<std::vector<int32_t>> drawOrders;  // slot indices in draw order; empty: setup
    std::vector<SkEvent> events;
    std::vector<int32_t> ikSwitches;  // IK keys: bend direction, compress, stretch per key

    // The interpolated values at time (before the first key: false).
    bool ValuesAt(float time, float* out) const;
};

struct SkAnimation {
    std::string name;
    float duration = 0;
    std::vector<SkTimeline> timelines;
    // Does a timeline of this kind drive this target?
    bool Keys(SkTimelineType type, int32_t target) const;
};

// ---- Constraints ----
//
// Applied in their "order" after the bones' own transforms, each one
// changing the world transforms of its bones; bones below a changed bone
// follow it before the next constraint runs.

// Turns one bone, or a parent and its child, so that the bone's tip (the
// child's, for two) reaches the target bone; a mix below 1 turns part way.
struct SkIkConstraintData {
    std::string name;
    int32_t order = 0;
    std::vector<SkBoneData*> bones;  // one, or a parent and its child
    SkBoneData* target = nullptr;
    float mix = 1, softness = 0;
    int32_t bendDirection = 1;
    bool compress = false, stretch = false, uniform = false;
};

// Moves each bone towards the target bone's turn, position, scale and
// shear (plus offsets), by the mixes; in world space or in the bones' local
// values, taking the target's values as they are or adding them.
struct SkTransformConstraintData {
    std::string name;
    int32_t order = 0;
    std::vector<SkBoneData*> bones;
    SkBoneData* target = nullptr;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool relative = false, local = false;
};

enum SkPositionMode : int32_t { SK_POSITION_PERCENT = 0, SK_POSITION_FIXED };
enum SkSpacingMode : int32_t { SK_SPACING_LENGTH = 0, SK_SPACING_FIXED, SK_SPACING_PERCENT, SK_SPACING_PROPORTIONAL };
enum SkRotateMode : int32_t { SK_ROTATE_TANGENT = 0, SK_ROTATE_CHAIN, SK_ROTATE_CHAIN_SCALE };

// Places a chain of bones along the path shown by the target slot: the
// first at the position, each next one a spacing further on; each turned
// along the path (tangent) or towards the next (chain; chain scale also
// stretches it to reach).
struct SkPathConstraintData {
    std::string name;
    int32_t order = 0;
    std::vector<SkBoneData*> bones;
    SkSlotData* target = nullptr;
    SkPositionMode positionMode = SK_POSITION_PERCENT;
    SkSpacingMode spacingMode = SK_SPACING_LENGTH;
    SkRotateMode rotateMode = SK_ROTATE_TANGENT;
    float offsetRotation = 0, position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
};

struct SkSkeletonData {
    std::string name;
    std::vector<std::unique_ptr<SkBoneData>> bones;
    std::vector<std::unique_ptr<SkSlotData>> slots;
    std::vector<std::unique_ptr<SkSkin>> skins;
    SkSkin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<SkEventData>> events;
    std::vector<std::unique_ptr<SkAnimation>> animations;
    std::vector<std::unique_ptr<SkIkConstraintData>> ikConstraints;
    std::vector<std::unique_ptr<SkTransformConstraintData>> transformConstraints;
    std::vector<std::unique_ptr<SkPathConstraintData>> pathConstraints;
    float x = 0, y = 0, width = 0, height = 0;

    SkBoneData* FindBone(const std::string& name) const;
    SkSlotData* FindSlot(const std::string& name) const;
    SkSkin* FindSkin(const std::string& name) const;
    SkAnimation* FindAnimation(const std::string& name) const;
    SkEventData* FindEvent(const std::string& name) const;
};

// Reads 4.0 JSON against the atlas (region and mesh paths name its
// regions). Null with *error naming the file and the field.
std::unique_ptr<SkSkeletonData> SkSkeletonJson_Read(const char* text, size_t length, const SkAtlas& atlas,
                                                    const std::string& file, std::string* error);

// ---- Posed skeletons ----

void SkBone_SetYDown(bool yDown);
bool SkBone_IsYDown();

struct SkSkeleton;

struct SkBone {
    const SkBoneData* data = nullptr;
    SkSkeleton* skeleton = nullptr;
    SkBone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The local values the world transform was made from (a constraint's,
    // or the bone's own).
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void SetToSetupPose();
    void UpdateWorldTransform();
    void UpdateWorldTransformWith(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                                  float shearY);
    // The local values that give the world transform as it is now (after a
    // constraint set it directly).
    void UpdateAppliedTransform();
    void LocalToWorld(float localX, float localY, float* worldX, float* worldY) const;
    float WorldRotationX() const;
    float WorldRotationY() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
    void WorldToLocal(float worldX, float worldY, float* localX, float* localY) const;
};

struct SkSlot {
    const SkSlotData* data = nullptr;
    SkBone* bone = nullptr;
    SkColor color;
    bool hasDark = false;
    SkColor dark{0, 0, 0, 0};
    SkAttachment* attachment = nullptr;
    std::vector<float> deform;  // deform vertices of the attachment shown; empty: none

    void SetAttachment(SkAttachment* a);
    void SetToSetupPose();
};

// A posed skeleton's constraints: their bones, and the values animations
// may change (set from the data at the setup pose).
struct SkIkConstraint {
    const SkIkConstraintData* data = nullptr;
    std::vector<SkBone*> bones;
    SkBone* target = nullptr;
    float mix = 1, softness = 0;
    int32_t bendDirection = 1;
    bool compress = false, stretch = false;
};

struct SkTransformConstraint {
    const SkTransformConstraintData* data = nullptr;
    std::vector<SkBone*> bones;
    SkBone* target = nullptr;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
};

struct SkPathConstraint {
    const SkPathConstraintData* data = nullptr;
    std::vector<SkBone*> bones;
    SkSlot* target = nullptr;
    float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
};

struct SkSkeleton {
    const SkSkeletonData* data = nullptr;
    std::vector<SkBone> bones;
    std::vector<SkIkConstraint> ikConstraints;
    std::vector<SkTransformConstraint> transformConstraints;
    std::vector<SkPathConstraint> pathConstraints;
    std::vector<SkSlot> slots;
    std::vector<SkSlot*> drawOrder;
    SkSkin* skin = nullptr;
    SkColor color;
    float x = 0, y = 0, scaleX = 1, scaleY = 1;

    explicit SkSkeleton(const SkSkeletonData* data);
    SkSkeleton(const SkSkeleton&) = delete;
    SkSkeleton& operator=(const SkSkeleton&) = delete;
    // Bones, then the constraints in their order.
    void UpdateWorldTransform();
    // Bones and constraints to the setup pose.
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    SkBone* FindBone(const std::string& name);
    SkSlot* FindSlot(const std::string& name);
    // Changes the skin. With no skin before, the new skin's attachments
    // named by the slots' setup attachments are shown; with one before,
    // slots showing an attachment of the old skin show the new skin's of
    // the same name.
    void SetSkin(SkSkin* newSkin);
    bool SetSkinByName(const std::string& name);
    // The attachment of that name for the slot: the skin's, else the data's default skin's.
    SkAttachment* GetAttachment(int32_t slotIndex, const std::string& name) const;

private:
    struct Step {
        int32_t kind;  // 0 IK, 1 transform, 2 path
        size_t index;
    };
    std::vector<Step> constraintOrder_;
    std::vector<uint8_t> changed_;  // per bone, while a constraint's effect spreads
    std::vector<uint8_t> stale_;    // per bone: world set directly, local values not yet read back
    void ApplyConstraint(const Step& step);
    void ApplyIk(SkIkConstraint& k);
    void ApplyTransform(SkTransformConstraint& k);
    void ApplyPath(SkPathConstraint& k);
    // The bone's local values, read back from its world transform when a
    // constraint set that directly.
    SkBone& Applied(SkBone& bone);
    void Changed(const SkBone& bone, bool directly);
    // Bones below a changed bone take their world transforms again.
    void UpdateBelowChanged();
};

// ---- Animation state ----

enum SkEventType : int32_t {
    SK_EVENT_START = 0,
    SK_EVENT_INTERRUPT,
    SK_EVENT_END,
    SK_EVENT_COMPLETE,
    SK_EVENT_DISPOSE,
    SK_EVENT_EVENT,
};

struct SkAnimationStateData {
    const SkSkeletonData* skeletonData;
    float defaultMix = 0;
    std::map<std::pair<const SkAnimation*, const SkAnimation*>, float> mixes;
    explicit SkAnimationStateData(const SkSkeletonData* data) : skeletonData(data) {}
    void SetMix(const SkAnimation* from, const SkAnimation* to, float duration);
    bool SetMixByName(const std::string& from, const std::string& to, float duration);
    float GetMix(const SkAnimation* from, const SkAnimation* to) const;
};

struct SkTrackEntry {
    const SkAnimation* animation = nullptr;  // the shared empty animation for SetEmptyAnimation
    int32_t trackIndex = 0;
    bool loop = false;
    float trackTime = 0;
    float trackLast = -1;  // track time at the previous apply: events after it and up to now fire
    float mixTime = 0, mixDuration = 0;
    std::unique_ptr<SkTrackEntry> mixingFrom;
};

struct SkAnimationState;
using SkAnimationListener = void (*)(SkAnimationState* state, SkEventType type, SkTrackEntry* entry,
                                     const SkEvent* event);

struct SkAnimationState {
    SkAnimationStateData* data;
    std::vector<std::unique_ptr<SkTrackEntry>> tracks;
    SkAnimationListener listener = nullptr;
    void* rendererObject = nullptr;

    explicit SkAnimationState(SkAnimationStateData* d) : data(d) {}
    SkTrackEntry* SetAnimation(int32_t track, const SkAnimation* animation, bool loop);
    SkTrackEntry* SetEmptyAnimation(int32_t track, float mixDuration);
    void ClearTrack(int32_t track);
    SkTrackEntry* GetCurrent(int32_t track) const;
    // Advances every track by delta seconds (negative runs back).
    void Update(float delta);
    // Poses the skeleton from the tracks, lowest first; fires event keys.
    void Apply(SkSkeleton& skeleton);
};

// The empty animation that SetEmptyAnimation plays: no timelines, no duration.
const SkAnimation* SkAnimation_Empty();

// Poses the skeleton at time (seconds; a looping animation wraps): values
// keyed here blend over the current pose by alpha (1 replaces it).
void SkAnimation_Apply(const SkAnimation& animation, SkSkeleton& skeleton, float time, bool loop, float alpha);
// Moves what the animation keys back towards the setup pose by alpha.
void SkAnimation_ApplySetup(const SkAnimation& animation, const SkAnimation* except, SkSkeleton& skeleton,
                            float alpha);
// The event keys passed going from track time last (exclusive; below 0:
// from the start inclusive) forwards to now (inclusive), in firing order.
void SkAnimation_Events(const SkAnimation& animation, float last, float now, bool loop,
                        std::vector<const SkEvent*>* out);

// ---- Bounds and clipping ----

struct SkPolygon {
    const SkAttachment* attachment = nullptr;  // the bounding box it came from
    std::vector<float> vertices;               // x, y pairs
};

struct SkSkeletonBounds {
    std::vector<SkPolygon> polygons;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    void Update(const SkSkeleton& skeleton, bool updateAabb);
    bool AabbContainsPoint(float x, float y) const;
    // The first polygon containing the point, or null.
    const SkPolygon* ContainsPoint(float x, float y) const;
    // The first polygon that the segment crosses, or null.
    const SkPolygon* IntersectsSegment(float x1, float y1, float x2, float y2) const;
};

bool SkPolygon_ContainsPoint(const float* vertices, int count, float x, float y);
bool SkPolygon_IntersectsSegment(const float* vertices, int count, float x1, float y1, float x2, float y2);

// Clips triangles to the polygon of a clipping attachment (convex; a
// concave polygon is clipped to its convex hull).
struct SkSkeletonClipping {
    const SkClippingAttachment* clipAttachment = nullptr;
    std::vector<float> clippingPolygon;  // world x, y pairs, counter-clockwise on screen
    std::vector<float> clippedVertices, clippedUVs;
    std::vector<uint16_t> clippedTriangles;

    void ClipStart(const SkSlot& slot, const SkClippingAttachment* clip);
    void ClipEnd(const SkSlot& slot);  // ends when slot is the clip's end slot
    void ClipEnd2();
    bool IsClipping() const { return clipAttachment != nullptr; }
    void ClipTriangles(const float* vertices, const uint16_t* triangles, int triangleCount, const float* uvs);
};
