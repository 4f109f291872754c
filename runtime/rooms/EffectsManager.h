// Layer effects: effect definitions, effect instances, the filter host and
// the effects manager.
//
// A room layer can carry an effect, a full-screen pass drawn around the
// layer. An effect comes in one of two kinds:
//   - a filter (kind 1): a shader named "<name>_shader" with named
//     parameters, run by the runtime's own host object, FilterHost;
//   - an effect (kind 2): a script constructor named after the effect, whose
//     struct provides the handlers ("step", "layer_begin", ...) itself.
// Scripts, layers and room data see both through one managed value, the
// EffectInstance (object kind 22), which holds the host (the FilterHost or
// the constructed struct) and the definition. A layer keeps the instance in
// its effect value; the room keeps the ids of the layers that carry one.
//
// Definitions come from the data file's "FEDS" chunk: a list of entries,
// each a name and a JSON info text ("name", "displayname", "type" = "filter"
// or "effect", "parameters" = [{ "name", "displayname", "type" = "float",
// "int", "bool" or "sampler", "elements", "arraysize", "default(s)", "min",
// "max", "options" }]). A name the chunk lacks is defined on first use: from
// a global variable "<name>_info" holding such a text, else by a default
// definition (a filter, or an effect when the name begins with "effect_" or
// "_effect_"). Definitions are shared (reference counted): an instance keeps
// the definition it was made from even when a later definition of the same
// name replaces it in the map.
//
// Parameters are members of the host, named as in the definition; their
// defaults are written when the instance is made. The member
// "vzAffectsSingleLayerOnly" chooses how a filter runs:
//   - whole-target mode (0): after the layer is drawn, the current target is
//     run through the shader into a temporary surface, which then replaces
//     the target's content;
//   - single-layer mode (1): the layer is drawn into a temporary surface of
//     its own, which is run through the shader and composited onto the
//     target with premultiplied alpha, so the layers below are untouched.
// Temporary surfaces come from a pool kept by size; one nobody took for a
// spare frame is freed.
//
// Each frame the effects stage steps the effects of the current room's
// layers (at most once per instance); the room start and end tell every
// effect host "room_start" and "room_end"; the end of the game drops every
// layer effect and temporary surface. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/values/ObjectBase.h"
#include "runtime/values/RValue.h"

class CInstance;
class CRoom;
struct CLayer;
struct GameImage;
struct Shader;

// ---- Definitions ----------------------------------------------------------------
enum LayerEffectKind : int32_t { EFFECT_KIND_NONE = 0, EFFECT_KIND_FILTER = 1, EFFECT_KIND_EFFECT = 2 };
enum EffectParamType : int32_t {
    EFFECT_PARAM_UNKNOWN = 0,
    EFFECT_PARAM_FLOAT = 1,
    EFFECT_PARAM_INT = 2,
    EFFECT_PARAM_BOOL = 3,
    EFFECT_PARAM_SAMPLER = 4,
};

// A block of parameter values as the info text gives them: numbers already
// in the type's form (floats rounded to 32 bits, ints truncated to 32 bits,
// bools 0 or 1), sampler defaults as sprite names.
struct EffectValues {
    bool present = false;               // false: the text gave none
    std::vector<double> numbers;        // T values (float, int, bool)
    std::vector<std::string> texts;     // T values (sampler)
};

struct EffectParameter {
    std::string name, displayName;
    bool hasName = false;
    int32_t type = EFFECT_PARAM_UNKNOWN;
    int32_t elements = 0, arraySize = 0;
    EffectValues defaults, min, max;    // min and max are kept, not used
    bool repeat = false, filter = false;  // samplers: address mode and filtering
    // Values per instance of the parameter: elements x max(array size, 1).
    int32_t ValueCount() const;
};

struct EffectDefinition {
    std::string name, displayName;
    std::string target;                 // the shader (filters) or constructor script (effects)
    int32_t kind = EFFECT_KIND_NONE;
    std::vector<EffectParameter> parameters;
};
using EffectDefinitionRef = std::shared_ptr<const EffectDefinition>;

// Parses an info text into a definition named `name` (used when the text
// gives no name). A text that is not JSON raises "JSON parse error" and
// gives an empty definition (kind 0, no parameters).
EffectDefinitionRef EffectDefinition_Parse(const char* name, const char* info);
// The definition made for a name nothing defines.
EffectDefinitionRef EffectDefinition_Default(const char* name);

// ---- Filter host (object kind 21) ------------------------------------------------
class FilterHost : public QVObjectBase {
public:
    FilterHost(Shader* shader, EffectDefinitionRef definition);
    ~FilterHost() override;
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;

    Shader* shader = nullptr;           // null: the filter runs without uniforms
    EffectDefinitionRef definition;
    int32_t tempSurface = -1;           // the layer's own surface between layer_begin and layer_end
    int64_t startTime = -1;             // microseconds; -1 before the first step
    int64_t elapsed = 0;
    // Uniform handles (-1: the shader has none of that name).
    int32_t hTime = -1, hPTime = -1, hSurfaceDimensions = -1, hSurfaceTexelSize = -1, hCamOffset = -1,
            hPreMultiplyAlpha = -1;
    // Per parameter of the definition: its uniform (samplers: its sampler
    // slot) and, for samplers, the "<name>Dimensions" and "<name>TexelSize" uniforms.
    std::vector<int32_t> paramHandles, dimensionHandles, texelHandles;
};

// ---- Effect instance (object kind 22) -----------------------------------------------
class EffectInstance : public QVObjectBase {
public:
    EffectInstance();
    ~EffectInstance() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    bool MarkChildren(uint32_t* bitmap, int bits) override;
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;
    void Detach() override;

    QVObjectBase* host = nullptr;       // kept alive by this instance's mark
    EffectDefinitionRef definition;
    uint32_t serial = 0;
    int32_t lastSteppedFrame = -1;

    // Parameter operations; each gives null or false without a host or definition.
    void ApplyDefaults();
    // One member from raw values of a layer's effect record.
    void SetParameterFromData(const char* name, int32_t valueKind, int32_t count, const void* values);
    RValue* GetParameter(const char* name);          // declared names only; the cell is made when missing
    bool GetParameters(RValue* out);                 // a new "EffectParameterObject" struct
    void GetParameterNames(RValue* result);          // a new array; unchanged without parameters
    bool SetParameter(const char* name, const RValue* value);
    bool SetParameters(const RValue* source);
    RValue* GetHostMember(const char* name);         // any member that is set
};

// The member naming whole-target (0) or single-layer (1) mode.
constexpr const char* EFFECT_SINGLE_LAYER_MEMBER = "vzAffectsSingleLayerOnly";

bool EffectInstance_IsValue(const RValue* value);
EffectInstance* EffectInstance_FromValue(const RValue* value);  // null when not an effect value
QVObjectBase* EffectInstance_GetFilterHost(const RValue* value);
// A struct value on the instance (the previous content of out is not released).
void EffectInstance_ToValue(EffectInstance* instance, RValue* out);

// Calls the host's member of that name when it is a method.
void FilterHost_CallHandler(QVObjectBase* host, const char* name, int argc, RValue* args);
// For each effect layer of the room (the current room for null; visible
// layers only with visibleOnly) whose effect is an instance: the handler
// without arguments.
void FilterHost_BroadcastHandler(const char* name, CRoom* room, bool visibleOnly);
// The host of the layer's effect while the effect is enabled (null: none);
// the room drawing calls its "layer_begin" and "layer_end".
QVObjectBase* Layer_EnabledEffectHost(const CLayer* layer);

// ---- The manager --------------------------------------------------------------------
struct TempSurface {
    int32_t width = 0, height = 0;
    int32_t surface = -1;
    int32_t releaseFrame = -1;
    bool inUse = false;
};

class EffectsManager {
public:
    // The FEDS payload: every entry parsed and added. False (load error
    // reported) when an offset, count or text lies outside the file.
    bool Load(const GameImage& image, uint32_t payload, uint32_t size);
    EffectDefinitionRef GetDefinition(const char* name);
    void AddDefinition(const char* name, EffectDefinitionRef definition);
    EffectDefinitionRef FindDefinition(const char* name) const;  // null when not in the map
    int32_t DefinitionCount() const { return (int32_t)definitions_.size(); }
    EffectInstance* CreateEffect(const char* name);
    void InitRoomLayers();
    void SetupLayerEffect(CRoom* room, CLayer* layer);
    void Step(CRoom* room);
    int32_t AcquireTempSurface(int32_t width, int32_t height);
    void ReleaseTempSurface(int32_t surface);
    void Clear();
    // Forgets the definitions as well (between games of a process: tests, restarts).
    void Reset();

    CInstance* InternalInstance() const { return internal_; }
    int32_t Frame() const { return frame_; }
    const std::vector<TempSurface>& TempSurfaces() const { return pool_; }
    bool LayersInitialised() const { return layersInitialised_; }

private:
    // The instance effect constructors run with as self (of the internal object).
    void CreateInternalInstance();
    void DropInternalInstance();

    std::unordered_map<std::string, EffectDefinitionRef> definitions_;
    CInstance* internal_ = nullptr;
    int32_t frame_ = 0;
    std::vector<TempSurface> pool_;
    bool layersInitialised_ = false;
};
extern EffectsManager g_EffectsManager;

// Registers the FEDS reader and forgets every definition.
void Effects_Install();
