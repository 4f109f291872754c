// Skeleton data from the 4.0 JSON format: "skeleton", "bones", "slots",
// the "ik", "transform" and "path" constraints, "skins", "events" and
// "animations" (with constraint timelines).
// Every refusal names the file and the field that broke.
#include <json-c/json.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/skeleton/SkeletonKit.h"

namespace {

struct Reader {
    const SkAtlas& atlas;
    std::string file;
    std::string error;
    SkSkeletonData* data = nullptr;

    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = file + ": " + where + ": " + what;
        return false;
    }
};

json_object* Get(json_object* o, const char* key) {
    json_object* v = nullptr;
    return (o && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v)) ? v : nullptr;
}

bool IsNumber(json_object* v) {
    return v && (json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int));
}

// A number member: the default when absent, false when present and not a number.
bool Num(Reader& r, json_object* o, const char* key, float def, float* out, const std::string& where) {
    json_object* v = Get(o, key);
    if (!v) {
        *out = def;
        return true;
    }
    if (!IsNumber(v)) return r.Fail(where + "." + key, "a number was expected");
    *out = (float)json_object_get_double(v);
    return true;
}

// A whole number from a JSON number, held to +-2^28 (NaN gives the lower
// bound): every count and index of a skeleton is far below, so a wild value
// still fails its range check, and arithmetic on it cannot overflow.
int32_t Whole(float v) {
    constexpr float kLimit = (float)(1 << 28);
    if (!(v > -kLimit)) return -(1 << 28);
    if (v > kLimit) return 1 << 28;
    return (int32_t)v;
}

// An event's integer: the number, held to the int32 range.
int32_t EventInt(float v) {
    if (!(v >= -2147483648.0f)) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return (int32_t)v;
}

bool Str(Reader& r, json_object* o, const char* key, const char* def, std::string* out, const std::string& where,
         bool required = false) {
    json_object* v = Get(o, key);
    if (!v || json_object_is_type(v, json_type_null)) {
        if (required) return r.Fail(where + "." + key, "missing");
        *out = def ? def : "";
        return true;
    }
    if (!json_object_is_type(v, json_type_string)) return r.Fail(where + "." + key, "a string was expected");
    *out = json_object_get_string(v);
    return true;
}

bool Bool(json_object* o, const char* key, bool def) {
    json_object* v = Get(o, key);
    return v ? json_object_get_boolean(v) != 0 : def;
}

bool IsArray(json_object* v) { return v && json_object_is_type(v, json_type_array); }
bool IsObject(json_object* v) { return v && json_object_is_type(v, json_type_object); }

// "rrggbbaa" (or "rrggbb").
bool Colour(Reader& r, const std::string& text, SkColor* c, bool alpha, const std::string& where) {
    const size_t want = alpha ? 8 : 6;
    if (text.size() != want) return r.Fail(where, "a colour \"rrggbb" + std::string(alpha ? "aa" : "") + "\" was expected");
    float* ch[4] = {&c->r, &c->g, &c->b, &c->a};
    for (size_t i = 0; i < want / 2; ++i) {
        char buf[3] = {text[i * 2], text[i * 2 + 1], 0};
        char* end = nullptr;
        long v = std::strtol(buf, &end, 16);
        if (end != buf + 2) return r.Fail(where, "\"" + text + "\" is not a hexadecimal colour");
        *ch[i] = (float)v / 255.0f;
    }
    return true;
}

bool ColourMember(Reader& r, json_object* o, const char* key, SkColor* c, bool alpha, const std::string& where,
                  bool* present = nullptr) {
    std::string text;
    if (!Str(r, o, key, nullptr, &text, where)) return false;
    if (present) *present = !text.empty();
    if (text.empty()) return true;
    return Colour(r, text, c, alpha, where + "." + key);
}

bool FloatArray(Reader& r, json_object* a, std::vector<float>* out, const std::string& where) {
    if (!IsArray(a)) return r.Fail(where, "an array of numbers was expected");
    const size_t n = json_object_array_length(a);
    out->resize(n);
    for (size_t i = 0; i < n; ++i) {
        json_object* v = json_object_array_get_idx(a, i);
        if (!IsNumber(v)) return r.Fail(where + "[" + std::to_string(i) + "]", "a number was expected");
        (*out)[i] = (float)json_object_get_double(v);
    }
    return true;
}

// Vertices of a vertex attachment: plain pairs when there are as many
// floats as 2 * vertexCount, else weighted runs.
bool Vertices(Reader& r, json_object* o, int vertexCount, SkVertexAttachment* a, const std::string& where) {
    std::vector<float> v;
    if (!FloatArray(r, Get(o, "vertices"), &v, where + ".vertices")) return false;
    a->worldVerticesLength = vertexCount * 2;
    if ((int)v.size() == vertexCount * 2) {
        a->vertices = std::move(v);
        return true;
    }
    const int bones = (int)r.data->bones.size();
    size_t i = 0;
    for (int n = 0; n < vertexCount; ++n) {
        if (i >= v.size()) return r.Fail(where + ".vertices", "too few weighted vertices");
        const int count = Whole(v[i++]);
        if (count < 0 || i + (size_t)count * 4 > v.size()) return r.Fail(where + ".vertices", "a weighted vertex runs past the end");
        a->bones.push_back(count);
        for (int k = 0; k < count; ++k) {
            const int bone = Whole(v[i]);
            if (bone < 0 || bone >= bones) return r.Fail(where + ".vertices", "bone index " + std::to_string(bone) + " is out of range");
            a->bones.push_back(bone);
            a->vertices.push_back(v[i + 1]);
            a->vertices.push_back(v[i + 2]);
            a->vertices.push_back(v[i + 3]);
            i += 4;
        }
    }
    if (i != v.size()) return r.Fail(where + ".vertices", "weighted vertices do not match the vertex count");
    return true;
}

struct PendingLink {
    SkMeshAttachment* mesh;
    std::string skin, parent;
    int32_t slot;
    bool timelines;
    std::string where;
};

SkAttachmentRef ReadAttachment(Reader& r, json_object* o, const std::string& name, int32_t slot,
                               std::vector<PendingLink>* links, const std::string& where) {
    std::string type, actualName, path;
    if (!Str(r, o, "type", "region", &type, where) || !Str(r, o, "name", name.c_str(), &actualName, where) ||
        !Str(r, o, "path", actualName.c_str(), &path, where))
        return nullptr;
    if (type == "region") {
        auto a = std::make_shared<SkRegionAttachment>(actualName);
        a->path = path;
        if (!Num(r, o, "x", 0, &a->x, where) || !Num(r, o, "y", 0, &a->y, where) ||
            !Num(r, o, "scaleX", 1, &a->scaleX, where) || !Num(r, o, "scaleY", 1, &a->scaleY, where) ||
            !Num(r, o, "rotation", 0, &a->rotation, where) || !Num(r, o, "width", 32, &a->width, where) ||
            !Num(r, o, "height", 32, &a->height, where) || !ColourMember(r, o, "color", &a->color, true, where))
            return nullptr;
        const SkAtlasRegion* region = r.atlas.FindRegion(path);
        if (!region) return r.Fail(where, "region \"" + path + "\" is not in the atlas"), nullptr;
        a->SetRegion(*region);
        a->UpdateOffset();
        return a;
    }
    if (type == "mesh" || type == "linkedmesh") {
        auto a = std::make_shared<SkMeshAttachment>(actualName);
        a->path = path;
        if (!ColourMember(r, o, "color", &a->color, true, where) || !Num(r, o, "width", 0, &a->width, where) ||
            !Num(r, o, "height", 0, &a->height, where))
            return nullptr;
        const SkAtlasRegion* region = r.atlas.FindRegion(path);
        if (!region) return r.Fail(where, "region \"" + path + "\" is not in the atlas"), nullptr;
        if (type == "linkedmesh") {
            PendingLink link{a.get(), "", "", slot, Bool(o, "timelines", true), where};
            if (!Str(r, o, "skin", "", &link.skin, where) || !Str(r, o, "parent", nullptr, &link.parent, where, true))
                return nullptr;
            a->page = region->page;
            a->regionUVs.clear();
            links->push_back(link);
            // UVs follow once the parent is known.
            a->path = path;
            return a;
        }
        if (!FloatArray(r, Get(o, "uvs"), &a->regionUVs, where + ".uvs")) return nullptr;
        if (a->regionUVs.size() % 2) return r.Fail(where + ".uvs", "an even count was expected"), nullptr;
        std::vector<float> tris;
        if (!FloatArray(r, Get(o, "triangles"), &tris, where + ".triangles")) return nullptr;
        const int vertexCount = (int)a->regionUVs.size() / 2;
        if (tris.size() % 3) return r.Fail(where + ".triangles", "a multiple of three was expected"), nullptr;
        for (float t : tris) {
            if (t < 0 || Whole(t) >= vertexCount) return r.Fail(where + ".triangles", "index " + std::to_string(Whole(t)) + " is past the vertices"), nullptr;
            a->triangles.push_back((uint16_t)t);
        }
        if (!Vertices(r, o, vertexCount, a.get(), where)) return nullptr;
        float hull = 0;
        if (!Num(r, o, "hull", 0, &hull, where)) return nullptr;
        a->hullLength = Whole(hull) * 2;
        a->UpdateUVs(*region);
        return a;
    }
    if (type == "boundingbox" || type == "clipping" || type == "path") {
        std::shared_ptr<SkVertexAttachment> a;
        if (type == "clipping") {
            auto c = std::make_shared<SkClippingAttachment>(actualName);
            std::string end;
            if (!Str(r, o, "end", "", &end, where)) return nullptr;
            if (!end.empty()) {
                c->endSlot = r.data->FindSlot(end);
                if (!c->endSlot) return r.Fail(where + ".end", "slot \"" + end + "\" not found"), nullptr;
            }
            a = c;
        } else if (type == "path") {
            auto p = std::make_shared<SkPathAttachment>(actualName);
            p->closed = Bool(o, "closed", false);
            p->constantSpeed = Bool(o, "constantSpeed", true);
            if (Get(o, "lengths") && !FloatArray(r, Get(o, "lengths"), &p->lengths, where + ".lengths")) return nullptr;
            a = p;
        } else {
            a = std::make_shared<SkVertexAttachment>(SK_ATTACHMENT_BOUNDING_BOX, actualName);
        }
        float count = 0;
        if (!Num(r, o, "vertexCount", 0, &count, where)) return nullptr;
        if (count < 0) return r.Fail(where + ".vertexCount", "must not be negative"), nullptr;
        if (!Vertices(r, o, Whole(count), a.get(), where)) return nullptr;
        if (type == "path" && Whole(count) % 3 != 0)
            return r.Fail(where + ".vertexCount", "a path has three vertices per point"), nullptr;
        return a;
    }
    if (type == "point") {
        auto a = std::make_shared<SkPointAttachment>(actualName);
        if (!Num(r, o, "x", 0, &a->x, where) || !Num(r, o, "y", 0, &a->y, where) ||
            !Num(r, o, "rotation", 0, &a->rotation, where))
            return nullptr;
        return a;
    }
    r.Fail(where + ".type", "unknown attachment type \"" + type + "\"");
    return nullptr;
}

// Calls read(key, where) for each key of the timeline array `keys` at
// `where`; false when it is not an array or a read fails.
template <typename Read>
bool EachKey(Reader& r, json_object* keys, const std::string& where, Read&& read) {
    if (!IsArray(keys)) return r.Fail(where, "an array of keys was expected");
    for (size_t i = 0; i < json_object_array_length(keys); ++i)
        if (!read(json_object_array_get_idx(keys, i), where + "[" + std::to_string(i) + "]")) return false;
    return true;
}

// Reads the keys of one timeline: time, values (named by keys, with their
// defaults) and curve.
bool ReadKeys(Reader& r, json_object* keys, SkTimeline* t, const char* const* names, const float* defaults,
              int count, const std::string& where) {
    if (!IsArray(keys)) return r.Fail(where, "an array of keys was expected");
    t->valuesPerKey = count;
    const size_t n = json_object_array_length(keys);
    for (size_t i = 0; i < n; ++i) {
        json_object* k = json_object_array_get_idx(keys, i);
        const std::string kw = where + "[" + std::to_string(i) + "]";
        if (!IsObject(k)) return r.Fail(kw, "a key object was expected");
        float time = 0;
        if (!Num(r, k, "time", 0, &time, kw)) return false;
        if (!t->times.empty() && time < t->times.back()) return r.Fail(kw + ".time", "keys must be in time order");
        t->times.push_back(time);
        for (int v = 0; v < count; ++v) {
            float value = 0;
            if (!Num(r, k, names[v], defaults[v], &value, kw)) return false;
            t->values.push_back(value);
        }
        SkCurve curve;
        json_object* c = Get(k, "curve");
        if (c && json_object_is_type(c, json_type_string)) {
            if (std::strcmp(json_object_get_string(c), "stepped") != 0) return r.Fail(kw + ".curve", "\"stepped\" or control points expected");
            curve.kind = SkCurve::STEPPED;
        } else if (c) {
            if (!FloatArray(r, c, &curve.bezier, kw + ".curve")) return false;
            if ((int)curve.bezier.size() != 4 * count) return r.Fail(kw + ".curve", std::to_string(4 * count) + " control values were expected");
            curve.kind = SkCurve::BEZIER;
        }
        t->curves.push_back(std::move(curve));
    }
    return true;
}

bool ReadColourKeys(Reader& r, json_object* keys, SkTimeline* t, int mode, const std::string& where) {
    // mode 0 rgba, 1 rgb, 2 alpha, 3 rgba2, 4 rgb2
    if (!IsArray(keys)) return r.Fail(where, "an array of keys was expected");
    t->type = (mode >= 3) ? SK_TIMELINE_TWO_COLOR : SK_TIMELINE_COLOR;
    t->valuesPerKey = (mode >= 3) ? 7 : 4;
    const size_t n = json_object_array_length(keys);
    for (size_t i = 0; i < n; ++i) {
        json_object* k = json_object_array_get_idx(keys, i);
        const std::string kw = where + "[" + std::to_string(i) + "]";
        if (!IsObject(k)) return r.Fail(kw, "a key object was expected");
        float time = 0;
        if (!Num(r, k, "time", 0, &time, kw)) return false;
        t->times.push_back(time);
        SkColor light, dark{0, 0, 0, 1};
        if (mode == 2) {
            float a = 1;
            if (!Num(r, k, "value", 1, &a, kw)) return false;
            light.a = a;
        } else if (mode <= 1) {
            if (!ColourMember(r, k, "color", &light, mode == 0, kw)) return false;
        } else {
            if (!ColourMember(r, k, "light", &light, mode == 3, kw) || !ColourMember(r, k, "dark", &dark, false, kw))
                return false;
        }
        t->values.insert(t->values.end(), {light.r, light.g, light.b, light.a});
        if (mode >= 3) t->values.insert(t->values.end(), {dark.r, dark.g, dark.b});
        SkCurve curve;
        json_object* c = Get(k, "curve");
        if (c && json_object_is_type(c, json_type_string)) {
            curve.kind = SkCurve::STEPPED;
        } else if (c) {
            std::vector<float> b;
            if (!FloatArray(r, c, &b, kw + ".curve")) return false;
            // Colour curves key fewer values than the timeline holds: unkeyed
            // channels (alpha of rgb, the rest of alpha) move linearly.
            const int keyed = (mode == 0) ? 4 : (mode == 1) ? 3 : (mode == 2) ? 1 : (mode == 3) ? 7 : 6;
            if ((int)b.size() != 4 * keyed) return r.Fail(kw + ".curve", std::to_string(4 * keyed) + " control values were expected");
            curve.kind = SkCurve::BEZIER;
            curve.bezier.assign((size_t)4 * t->valuesPerKey, NAN);
            const int map[5][7] = {{0, 1, 2, 3}, {0, 1, 2}, {3}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 4, 5, 6}};
            for (int v = 0; v < keyed; ++v)
                for (int q = 0; q < 4; ++q) curve.bezier[(size_t)map[mode][v] * 4 + q] = b[(size_t)v * 4 + q];
        }
        t->curves.push_back(std::move(curve));
    }
    return true;
}

// A key member that defaults to another value of the same key (mixY to
// mixX): keys that lack it take that value.
void FollowDefault(json_object* keys, SkTimeline* t, const char* key, int value, int from) {
    for (size_t i = 0; i < t->times.size(); ++i)
        if (!Get(json_object_array_get_idx(keys, i), key))
            t->values[i * (size_t)t->valuesPerKey + (size_t)value] = t->values[i * (size_t)t->valuesPerKey + (size_t)from];
}

template <typename Data>
int32_t FindConstraint(const std::vector<std::unique_ptr<Data>>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name == name) return (int32_t)i;
    return -1;
}

// Calls read(value, constraint index, where) for each constraint named in
// the object member key of an animation.
template <typename Data, typename Read>
bool EachConstraint(Reader& r, json_object* o, const char* key, const std::vector<std::unique_ptr<Data>>& list,
                    const char* kind, const std::string& where, Read&& read) {
    json_object* m = Get(o, key);
    if (!m) return true;
    const std::string mw = where + "." + key;
    if (!IsObject(m)) return r.Fail(mw, "an object was expected");
    json_object_object_foreach(m, name, value) {
        const std::string kw = mw + "." + name;
        const int32_t target = FindConstraint(list, name);
        if (target < 0) return r.Fail(kw, std::string(kind) + " constraint not found");
        if (!read(value, target, kw)) return false;
    }
    return true;
}

// "ik", "transform" and "path" of an animation: keys of the constraints' values.
bool ReadConstraintTimelines(Reader& r, json_object* o, SkAnimation* anim, const std::string& where) {
    const SkSkeletonData& d = *r.data;
    auto ik = [&](json_object* keys, int32_t target, const std::string& kw) {
        SkTimeline t;
        t.type = SK_TIMELINE_IK;
        t.target = target;
        static const char* const kNames[] = {"mix", "softness"};
        static const float kDefaults[] = {1, 0};
        if (!ReadKeys(r, keys, &t, kNames, kDefaults, 2, kw)) return false;
        for (size_t i = 0; i < t.times.size(); ++i) {
            json_object* k = json_object_array_get_idx(keys, i);
            t.ikSwitches.push_back(Bool(k, "bendPositive", true) ? 1 : -1);
            t.ikSwitches.push_back(Bool(k, "compress", false) ? 1 : 0);
            t.ikSwitches.push_back(Bool(k, "stretch", false) ? 1 : 0);
        }
        anim->timelines.push_back(std::move(t));
        return true;
    };
    auto transform = [&](json_object* keys, int32_t target, const std::string& kw) {
        SkTimeline t;
        t.type = SK_TIMELINE_TRANSFORM;
        t.target = target;
        static const char* const kNames[] = {"mixRotate", "mixX", "mixY", "mixScaleX", "mixScaleY", "mixShearY"};
        static const float kOnes[] = {1, 1, 1, 1, 1, 1};
        if (!ReadKeys(r, keys, &t, kNames, kOnes, 6, kw)) return false;
        FollowDefault(keys, &t, "mixY", 2, 1);
        FollowDefault(keys, &t, "mixScaleY", 4, 3);
        anim->timelines.push_back(std::move(t));
        return true;
    };
    auto path = [&](json_object* timelines, int32_t target, const std::string& pw) {
        if (!IsObject(timelines)) return r.Fail(pw, "an object was expected");
        json_object_object_foreach(timelines, kind, keys) {
            SkTimeline t;
            t.target = target;
            const std::string kw = pw + "." + kind;
            static const char* const kValue[] = {"value"};
            static const char* const kMix[] = {"mixRotate", "mixX", "mixY"};
            static const float kZero[] = {0}, kOnes[] = {1, 1, 1};
            bool ok;
            if (std::strcmp(kind, "position") == 0 || std::strcmp(kind, "spacing") == 0) {
                t.type = kind[0] == 'p' ? SK_TIMELINE_PATH_POSITION : SK_TIMELINE_PATH_SPACING;
                ok = ReadKeys(r, keys, &t, kValue, kZero, 1, kw);
            } else if (std::strcmp(kind, "mix") == 0) {
                t.type = SK_TIMELINE_PATH_MIX;
                ok = ReadKeys(r, keys, &t, kMix, kOnes, 3, kw);
                if (ok) FollowDefault(keys, &t, "mixY", 2, 1);
            } else {
                return r.Fail(kw, "unknown path timeline");
            }
            if (!ok) return false;
            anim->timelines.push_back(std::move(t));
        }
        return true;
    };
    return EachConstraint(r, o, "ik", d.ikConstraints, "IK", where, ik) &&
           EachConstraint(r, o, "transform", d.transformConstraints, "transform", where, transform) &&
           EachConstraint(r, o, "path", d.pathConstraints, "path", where, path);
}

bool ReadAnimation(Reader& r, const std::string& name, json_object* o, const std::string& where) {
    auto anim = std::make_unique<SkAnimation>();
    anim->name = name;
    SkSkeletonData& d = *r.data;

    json_object* bones = Get(o, "bones");
    if (bones) {
        if (!IsObject(bones)) return r.Fail(where + ".bones", "an object was expected");
        json_object_object_foreach(bones, boneName, boneTimelines) {
            const std::string bw = where + ".bones." + boneName;
            SkBoneData* bone = d.FindBone(boneName);
            if (!bone) return r.Fail(bw, "bone not found");
            if (!IsObject(boneTimelines)) return r.Fail(bw, "an object was expected");
            json_object_object_foreach(boneTimelines, kind, keys) {
                SkTimeline t;
                t.target = bone->index;
                static const char* const kRot[] = {"value"};
                static const char* const kXY[] = {"x", "y"};
                static const float kZero[] = {0, 0}, kOne[] = {1, 1};
                bool ok;
                if (std::strcmp(kind, "rotate") == 0) {
                    t.type = SK_TIMELINE_ROTATE;
                    ok = ReadKeys(r, keys, &t, kRot, kZero, 1, bw + ".rotate");
                } else if (std::strcmp(kind, "translate") == 0) {
                    t.type = SK_TIMELINE_TRANSLATE;
                    ok = ReadKeys(r, keys, &t, kXY, kZero, 2, bw + ".translate");
                } else if (std::strcmp(kind, "scale") == 0) {
                    t.type = SK_TIMELINE_SCALE;
                    ok = ReadKeys(r, keys, &t, kXY, kOne, 2, bw + ".scale");
                } else if (std::strcmp(kind, "shear") == 0) {
                    t.type = SK_TIMELINE_SHEAR;
                    ok = ReadKeys(r, keys, &t, kXY, kZero, 2, bw + ".shear");
                } else {
                    return r.Fail(bw + "." + kind, "unknown bone timeline");
                }
                if (!ok) return false;
                anim->timelines.push_back(std::move(t));
            }
        }
    }

    if (!ReadConstraintTimelines(r, o, anim.get(), where)) return false;

    json_object* slots = Get(o, "slots");
    if (slots) {
        if (!IsObject(slots)) return r.Fail(where + ".slots", "an object was expected");
        json_object_object_foreach(slots, slotName, slotTimelines) {
            const std::string sw = where + ".slots." + slotName;
            SkSlotData* slot = d.FindSlot(slotName);
            if (!slot) return r.Fail(sw, "slot not found");
            if (!IsObject(slotTimelines)) return r.Fail(sw, "an object was expected");
            json_object_object_foreach(slotTimelines, kind, keys) {
                SkTimeline t;
                t.target = slot->index;
                const std::string kw = sw + "." + kind;
                if (std::strcmp(kind, "attachment") == 0) {
                    t.type = SK_TIMELINE_ATTACHMENT;
                    bool read = EachKey(r, keys, kw, [&](json_object* k, const std::string& iw) {
                        float time = 0;
                        std::string an;
                        if (!Num(r, k, "time", 0, &time, iw) || !Str(r, k, "name", "", &an, iw)) return false;
                        json_object* nv = Get(k, "name");
                        t.times.push_back(time);
                        t.attachmentNames.push_back(an);
                        t.attachmentSet.push_back(nv && !json_object_is_type(nv, json_type_null));
                        return true;
                    });
                    if (!read) return false;
                } else {
                    int mode = -1;
                    if (std::strcmp(kind, "rgba") == 0 || std::strcmp(kind, "color") == 0) mode = 0;
                    else if (std::strcmp(kind, "rgb") == 0) mode = 1;
                    else if (std::strcmp(kind, "alpha") == 0) mode = 2;
                    else if (std::strcmp(kind, "rgba2") == 0) mode = 3;
                    else if (std::strcmp(kind, "rgb2") == 0) mode = 4;
                    if (mode < 0) return r.Fail(kw, "unknown slot timeline");
                    if (!ReadColourKeys(r, keys, &t, mode, kw)) return false;
                    // Channels a partial timeline does not key keep the slot's current value.
                    static const uint32_t kMasks[] = {0xF, 0x7, 0x8, 0x7F, 0x77};
                    t.channelMask = kMasks[mode];
                }
                anim->timelines.push_back(std::move(t));
            }
        }
    }

    json_object* deform = Get(o, "deform");
    if (deform) {
        if (!IsObject(deform)) return r.Fail(where + ".deform", "an object was expected");
        json_object_object_foreach(deform, skinName, skinMap) {
            SkSkin* skin = d.FindSkin(skinName);
            const std::string dw = where + ".deform." + skinName;
            if (!skin) return r.Fail(dw, "skin not found");
            if (!IsObject(skinMap)) return r.Fail(dw, "an object was expected");
            json_object_object_foreach(skinMap, slotName, slotMap) {
                SkSlotData* slot = d.FindSlot(slotName);
                if (!slot) return r.Fail(dw + "." + slotName, "slot not found");
                if (!IsObject(slotMap)) return r.Fail(dw + "." + slotName, "an object was expected");
                json_object_object_foreach(slotMap, attName, keys) {
                    const std::string aw = dw + "." + slotName + "." + attName;
                    auto* att = dynamic_cast<SkVertexAttachment*>(skin->Get(slot->index, attName));
                    if (!att) return r.Fail(aw, "vertex attachment not found");
                    SkTimeline t;
                    t.type = SK_TIMELINE_DEFORM;
                    t.target = slot->index;
                    t.deformAttachment = att;
                    const size_t deformLength = att->bones.empty() ? att->vertices.size() : att->vertices.size() / 3 * 2;
                    bool read = EachKey(r, keys, aw, [&](json_object* k, const std::string& iw) {
                        float time = 0, offset = 0;
                        if (!Num(r, k, "time", 0, &time, iw) || !Num(r, k, "offset", 0, &offset, iw)) return false;
                        std::vector<float> v(deformLength, 0.0f), given;
                        if (Get(k, "vertices")) {
                            if (!FloatArray(r, Get(k, "vertices"), &given, iw + ".vertices")) return false;
                            if (offset < 0 || (size_t)offset + given.size() > deformLength)
                                return r.Fail(iw + ".vertices", "more vertices than the attachment has");
                            for (size_t q = 0; q < given.size(); ++q) v[(size_t)offset + q] = given[q];
                        }
                        if (att->bones.empty())
                            for (size_t q = 0; q < v.size(); ++q) v[q] += att->vertices[q];
                        t.times.push_back(time);
                        t.deforms.push_back(std::move(v));
                        SkCurve curve;
                        json_object* c = Get(k, "curve");
                        if (c && json_object_is_type(c, json_type_string)) curve.kind = SkCurve::STEPPED;
                        else if (c) {
                            if (!FloatArray(r, c, &curve.bezier, iw + ".curve") || curve.bezier.size() < 4)
                                return r.Fail(iw + ".curve", "four control values were expected");
                            curve.kind = SkCurve::BEZIER;
                        }
                        t.curves.push_back(std::move(curve));
                        return true;
                    });
                    if (!read) return false;
                    anim->timelines.push_back(std::move(t));
                }
            }
        }
    }

    json_object* drawOrder = Get(o, "drawOrder");
    if (drawOrder) {
        const std::string ow = where + ".drawOrder";
        SkTimeline t;
        t.type = SK_TIMELINE_DRAW_ORDER;
        const int slotCount = (int)d.slots.size();
        bool read = EachKey(r, drawOrder, ow, [&](json_object* k, const std::string& iw) {
            float time = 0;
            if (!Num(r, k, "time", 0, &time, iw)) return false;
            std::vector<int32_t> order;
            json_object* offsets = Get(k, "offsets");
            if (offsets) {
                if (!IsArray(offsets)) return r.Fail(iw + ".offsets", "an array was expected");
                order.assign((size_t)slotCount, -1);
                std::vector<int32_t> unchanged;
                int original = 0;
                for (size_t q = 0; q < json_object_array_length(offsets); ++q) {
                    json_object* e = json_object_array_get_idx(offsets, q);
                    const std::string ew = iw + ".offsets[" + std::to_string(q) + "]";
                    std::string sn;
                    float off = 0;
                    if (!Str(r, e, "slot", nullptr, &sn, ew, true) || !Num(r, e, "offset", 0, &off, ew)) return false;
                    SkSlotData* s = d.FindSlot(sn);
                    if (!s) return r.Fail(ew + ".slot", "slot \"" + sn + "\" not found");
                    if (s->index < original) return r.Fail(ew, "offsets must be in slot order");
                    while (original != s->index) unchanged.push_back(original++);
                    const int to = original + Whole(off);
                    if (to < 0 || to >= slotCount || order[(size_t)to] != -1) return r.Fail(ew + ".offset", "moves the slot out of the draw order");
                    order[(size_t)to] = original++;
                }
                while (original < slotCount) unchanged.push_back(original++);
                for (int q = slotCount - 1; q >= 0; --q)
                    if (order[(size_t)q] == -1) {
                        order[(size_t)q] = unchanged.back();
                        unchanged.pop_back();
                    }
            }
            t.times.push_back(time);
            t.drawOrders.push_back(std::move(order));
            return true;
        });
        if (!read) return false;
        anim->timelines.push_back(std::move(t));
    }

    json_object* events = Get(o, "events");
    if (events) {
        const std::string ew = where + ".events";
        SkTimeline t;
        t.type = SK_TIMELINE_EVENT;
        bool read = EachKey(r, events, ew, [&](json_object* k, const std::string& iw) {
            SkEvent e;
            std::string en;
            if (!Num(r, k, "time", 0, &e.time, iw) || !Str(r, k, "name", nullptr, &en, iw, true)) return false;
            e.data = d.FindEvent(en);
            if (!e.data) return r.Fail(iw + ".name", "event \"" + en + "\" not found");
            float iv = 0;
            if (!Num(r, k, "int", (float)e.data->intValue, &iv, iw) ||
                !Num(r, k, "float", e.data->floatValue, &e.floatValue, iw) ||
                !Str(r, k, "string", e.data->stringValue.c_str(), &e.stringValue, iw))
                return false;
            e.intValue = EventInt(iv);
            e.hasString = Get(k, "string") != nullptr || e.data->hasString;
            if (!t.times.empty() && e.time < t.times.back()) return r.Fail(iw + ".time", "keys must be in time order");
            t.times.push_back(e.time);
            t.events.push_back(std::move(e));
            return true;
        });
        if (!read) return false;
        anim->timelines.push_back(std::move(t));
    }

    for (const SkTimeline& t : anim->timelines)
        if (!t.times.empty()) anim->duration = std::max(anim->duration, t.times.back());
    d.animations.push_back(std::move(anim));
    return true;
}

// The members every constraint has: name, order, bones (found by name).
bool ConstraintBase(Reader& r, json_object* o, std::string* name, int32_t* order, std::vector<SkBoneData*>* bones,
                    const std::string& where) {
    float ord = 0;
    if (!IsObject(o)) return r.Fail(where, "an object was expected");
    if (!Str(r, o, "name", nullptr, name, where, true) || !Num(r, o, "order", 0, &ord, where)) return false;
    *order = (int32_t)ord;
    json_object* list = Get(o, "bones");
    if (!IsArray(list) || json_object_array_length(list) == 0) return r.Fail(where + ".bones", "an array of bone names was expected");
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* v = json_object_array_get_idx(list, i);
        const std::string bw = where + ".bones[" + std::to_string(i) + "]";
        if (!v || !json_object_is_type(v, json_type_string)) return r.Fail(bw, "a bone name was expected");
        SkBoneData* b = r.data->FindBone(json_object_get_string(v));
        if (!b) return r.Fail(bw, std::string("bone \"") + json_object_get_string(v) + "\" not found");
        bones->push_back(b);
    }
    return true;
}

bool TargetBone(Reader& r, json_object* o, SkBoneData** out, const std::string& where) {
    std::string name;
    if (!Str(r, o, "target", nullptr, &name, where, true)) return false;
    *out = r.data->FindBone(name);
    return *out ? true : r.Fail(where + ".target", "bone \"" + name + "\" not found");
}

// A mode named by one of the words, in order; the first when absent.
template <typename Mode>
bool ModeMember(Reader& r, json_object* o, const char* key, const std::vector<const char*>& words, Mode* out,
                const std::string& where) {
    std::string text;
    if (!Str(r, o, key, words[0], &text, where)) return false;
    for (size_t i = 0; i < words.size(); ++i)
        if (text == words[i]) {
            *out = (Mode)i;
            return true;
        }
    return r.Fail(where + "." + key, "unknown mode \"" + text + "\"");
}

// Calls read(item, where) for each item of the array member key (none
// when absent); false when it is not an array or a read fails.
template <typename Read>
bool EachItem(Reader& r, json_object* root, const char* key, Read&& read) {
    json_object* list = Get(root, key);
    if (!list) return true;
    if (!IsArray(list)) return r.Fail(key, "an array was expected");
    for (size_t i = 0; i < json_object_array_length(list); ++i)
        if (!read(json_object_array_get_idx(list, i), std::string(key) + "[" + std::to_string(i) + "]")) return false;
    return true;
}

bool ReadConstraints(Reader& r, json_object* root) {
    SkSkeletonData& d = *r.data;
    const bool ikRead = EachItem(r, root, "ik", [&](json_object* o, const std::string& where) {
        auto c = std::make_unique<SkIkConstraintData>();
        if (!ConstraintBase(r, o, &c->name, &c->order, &c->bones, where) || !TargetBone(r, o, &c->target, where) ||
            !Num(r, o, "mix", 1, &c->mix, where) || !Num(r, o, "softness", 0, &c->softness, where))
            return false;
        if (c->bones.size() > 2) return r.Fail(where + ".bones", "one bone or a parent and its child");
        if (c->bones.size() == 2 && c->bones[1]->parent != c->bones[0])
            return r.Fail(where + ".bones", "the second bone must be the first one's child");
        c->bendDirection = Bool(o, "bendPositive", true) ? 1 : -1;
        c->compress = Bool(o, "compress", false);
        c->stretch = Bool(o, "stretch", false);
        c->uniform = Bool(o, "uniform", false);
        d.ikConstraints.push_back(std::move(c));
        return true;
    });
    if (!ikRead) return false;
    const bool transformRead = EachItem(r, root, "transform", [&](json_object* o, const std::string& where) {
        auto c = std::make_unique<SkTransformConstraintData>();
        if (!ConstraintBase(r, o, &c->name, &c->order, &c->bones, where) || !TargetBone(r, o, &c->target, where) ||
            !Num(r, o, "rotation", 0, &c->offsetRotation, where) || !Num(r, o, "x", 0, &c->offsetX, where) ||
            !Num(r, o, "y", 0, &c->offsetY, where) || !Num(r, o, "scaleX", 0, &c->offsetScaleX, where) ||
            !Num(r, o, "scaleY", 0, &c->offsetScaleY, where) || !Num(r, o, "shearY", 0, &c->offsetShearY, where) ||
            !Num(r, o, "mixRotate", 1, &c->mixRotate, where) || !Num(r, o, "mixX", 1, &c->mixX, where) ||
            !Num(r, o, "mixY", c->mixX, &c->mixY, where) || !Num(r, o, "mixScaleX", 1, &c->mixScaleX, where) ||
            !Num(r, o, "mixScaleY", c->mixScaleX, &c->mixScaleY, where) ||
            !Num(r, o, "mixShearY", 1, &c->mixShearY, where))
            return false;
        for (const SkBoneData* b : c->bones)
            if (b == c->target) return r.Fail(where + ".target", "a bone cannot follow itself");
        c->local = Bool(o, "local", false);
        c->relative = Bool(o, "relative", false);
        d.transformConstraints.push_back(std::move(c));
        return true;
    });
    if (!transformRead) return false;
    const bool pathRead = EachItem(r, root, "path", [&](json_object* o, const std::string& where) {
        auto c = std::make_unique<SkPathConstraintData>();
        std::string slot;
        if (!ConstraintBase(r, o, &c->name, &c->order, &c->bones, where) ||
            !Str(r, o, "target", nullptr, &slot, where, true) ||
            !ModeMember(r, o, "positionMode", {"percent", "fixed"}, &c->positionMode, where) ||
            !ModeMember(r, o, "spacingMode", {"length", "fixed", "percent", "proportional"}, &c->spacingMode, where) ||
            !ModeMember(r, o, "rotateMode", {"tangent", "chain", "chainScale"}, &c->rotateMode, where) ||
            !Num(r, o, "rotation", 0, &c->offsetRotation, where) || !Num(r, o, "position", 0, &c->position, where) ||
            !Num(r, o, "spacing", 0, &c->spacing, where) || !Num(r, o, "mixRotate", 1, &c->mixRotate, where) ||
            !Num(r, o, "mixX", 1, &c->mixX, where) || !Num(r, o, "mixY", c->mixX, &c->mixY, where))
            return false;
        c->target = d.FindSlot(slot);
        if (!c->target) return r.Fail(where + ".target", "slot \"" + slot + "\" not found");
        d.pathConstraints.push_back(std::move(c));
        return true;
    });
    return pathRead;
}

bool ReadSkeleton(Reader& r, json_object* root) {
    SkSkeletonData& d = *r.data;
    if (!IsObject(root)) return r.Fail("(top)", "an object was expected");
    json_object* sk = Get(root, "skeleton");
    if (sk && (!Num(r, sk, "x", 0, &d.x, "skeleton") || !Num(r, sk, "y", 0, &d.y, "skeleton") ||
               !Num(r, sk, "width", 0, &d.width, "skeleton") || !Num(r, sk, "height", 0, &d.height, "skeleton")))
        return false;

    json_object* bones = Get(root, "bones");
    if (!IsArray(bones)) return r.Fail("bones", "an array was expected");
    for (size_t i = 0; i < json_object_array_length(bones); ++i) {
        json_object* b = json_object_array_get_idx(bones, i);
        std::string where = "bones[" + std::to_string(i) + "]";
        auto bone = std::make_unique<SkBoneData>();
        bone->index = (int32_t)i;
        std::string parent, transform;
        if (!Str(r, b, "name", nullptr, &bone->name, where, true) || !Str(r, b, "parent", "", &parent, where) ||
            !Num(r, b, "length", 0, &bone->length, where) || !Num(r, b, "x", 0, &bone->x, where) ||
            !Num(r, b, "y", 0, &bone->y, where) || !Num(r, b, "rotation", 0, &bone->rotation, where) ||
            !Num(r, b, "scaleX", 1, &bone->scaleX, where) || !Num(r, b, "scaleY", 1, &bone->scaleY, where) ||
            !Num(r, b, "shearX", 0, &bone->shearX, where) || !Num(r, b, "shearY", 0, &bone->shearY, where) ||
            !Str(r, b, "transform", "normal", &transform, where))
            return false;
        if (!parent.empty()) {
            bone->parent = d.FindBone(parent);
            if (!bone->parent) return r.Fail(where + ".parent", "bone \"" + parent + "\" not found");
        } else if (i > 0) {
            return r.Fail(where + ".parent", "only the first bone may be the root");
        }
        static const char* const kModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                             "noScaleOrReflection"};
        int mode = -1;
        for (int m = 0; m < 5; ++m)
            if (transform == kModes[m]) mode = m;
        if (mode < 0) return r.Fail(where + ".transform", "unknown inheritance \"" + transform + "\"");
        bone->inherit = (SkInherit)mode;
        d.bones.push_back(std::move(bone));
    }
    if (d.bones.empty()) return r.Fail("bones", "a skeleton needs a root bone");

    json_object* slots = Get(root, "slots");
    if (slots && !IsArray(slots)) return r.Fail("slots", "an array was expected");
    for (size_t i = 0; slots && i < json_object_array_length(slots); ++i) {
        json_object* s = json_object_array_get_idx(slots, i);
        std::string where = "slots[" + std::to_string(i) + "]";
        auto slot = std::make_unique<SkSlotData>();
        slot->index = (int32_t)i;
        std::string bone, blend;
        if (!Str(r, s, "name", nullptr, &slot->name, where, true) || !Str(r, s, "bone", nullptr, &bone, where, true) ||
            !ColourMember(r, s, "color", &slot->color, true, where) ||
            !ColourMember(r, s, "dark", &slot->dark, false, where, &slot->hasDark) ||
            !Str(r, s, "attachment", "", &slot->attachmentName, where) || !Str(r, s, "blend", "normal", &blend, where))
            return false;
        if (slot->hasDark) slot->dark.a = 1;
        slot->hasAttachment = !slot->attachmentName.empty();
        slot->bone = d.FindBone(bone);
        if (!slot->bone) return r.Fail(where + ".bone", "bone \"" + bone + "\" not found");
        static const char* const kBlend[] = {"normal", "additive", "multiply", "screen"};
        int mode = -1;
        for (int m = 0; m < 4; ++m)
            if (blend == kBlend[m]) mode = m;
        if (mode < 0) return r.Fail(where + ".blend", "unknown blend mode \"" + blend + "\"");
        slot->blendMode = (SkBlendMode)mode;
        d.slots.push_back(std::move(slot));
    }

    if (!ReadConstraints(r, root)) return false;

    json_object* events = Get(root, "events");
    if (events) {
        if (!IsObject(events)) return r.Fail("events", "an object was expected");
        json_object_object_foreach(events, name, e) {
            auto ev = std::make_unique<SkEventData>();
            ev->name = name;
            const std::string where = std::string("events.") + name;
            float iv = 0;
            if (!Num(r, e, "int", 0, &iv, where) || !Num(r, e, "float", 0, &ev->floatValue, where) ||
                !Str(r, e, "string", "", &ev->stringValue, where))
                return false;
            ev->intValue = EventInt(iv);
            ev->hasString = Get(e, "string") != nullptr;
            d.events.push_back(std::move(ev));
        }
    }

    json_object* skins = Get(root, "skins");
    std::vector<PendingLink> links;
    if (skins && !IsArray(skins)) return r.Fail("skins", "an array was expected");
    for (size_t i = 0; skins && i < json_object_array_length(skins); ++i) {
        json_object* s = json_object_array_get_idx(skins, i);
        std::string where = "skins[" + std::to_string(i) + "]";
        std::string name;
        if (!Str(r, s, "name", nullptr, &name, where, true)) return false;
        auto skin = std::make_unique<SkSkin>(name);
        json_object* atts = Get(s, "attachments");
        if (atts && !IsObject(atts)) return r.Fail(where + ".attachments", "an object was expected");
        if (atts) {
            json_object_object_foreach(atts, slotName, slotMap) {
                const std::string sw = where + ".attachments." + slotName;
                SkSlotData* slot = d.FindSlot(slotName);
                if (!slot) return r.Fail(sw, "slot not found");
                if (!IsObject(slotMap)) return r.Fail(sw, "an object was expected");
                json_object_object_foreach(slotMap, attName, att) {
                    const std::string aw = sw + "." + attName;
                    if (!IsObject(att)) return r.Fail(aw, "an object was expected");
                    SkAttachmentRef a = ReadAttachment(r, att, attName, slot->index, &links, aw);
                    if (!a) return false;
                    skin->Set(slot->index, attName, a);
                }
            }
        }
        if (name == "default") d.defaultSkin = skin.get();
        d.skins.push_back(std::move(skin));
    }
    for (const PendingLink& link : links) {
        SkSkin* skin = link.skin.empty() ? d.defaultSkin : d.FindSkin(link.skin);
        if (!skin) return r.Fail(link.where + ".skin", "skin \"" + link.skin + "\" not found");
        auto* parent = dynamic_cast<SkMeshAttachment*>(skin->Get(link.slot, link.parent));
        if (!parent) return r.Fail(link.where + ".parent", "mesh \"" + link.parent + "\" not found");
        SkMeshAttachment* m = link.mesh;
        m->bones = parent->bones;
        m->vertices = parent->vertices;
        m->worldVerticesLength = parent->worldVerticesLength;
        m->regionUVs = parent->regionUVs;
        m->triangles = parent->triangles;
        m->hullLength = parent->hullLength;
        if (link.timelines) m->deformAttachment = parent;
        const SkAtlasRegion* region = r.atlas.FindRegion(m->path);
        if (region) m->UpdateUVs(*region);
    }

    json_object* animations = Get(root, "animations");
    if (animations) {
        if (!IsObject(animations)) return r.Fail("animations", "an object was expected");
        json_object_object_foreach(animations, name, a) {
            if (!IsObject(a)) return r.Fail(std::string("animations.") + name, "an object was expected");
            if (!ReadAnimation(r, name, a, std::string("animations.") + name)) return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<SkSkeletonData> SkSkeletonJson_Read(const char* text, size_t length, const SkAtlas& atlas,
                                                    const std::string& file, std::string* error) {
    json_tokener* tok = json_tokener_new();
    json_object* root = json_tokener_parse_ex(tok, text, (int)length);
    const json_tokener_error jerr = json_tokener_get_error(tok);
    const size_t offset = tok->char_offset;
    json_tokener_free(tok);
    if (!root || jerr != json_tokener_success) {
        if (root) json_object_put(root);
        *error = file + ": JSON text broken at byte " + std::to_string(offset) + ": " +
                 json_tokener_error_desc(jerr == json_tokener_success ? json_tokener_error_parse_eof : jerr);
        return nullptr;
    }
    auto data = std::make_unique<SkSkeletonData>();
    Reader r{atlas, file, "", data.get()};
    const bool ok = ReadSkeleton(r, root);
    json_object_put(root);
    if (!ok) {
        *error = r.error;
        return nullptr;
    }
    return data;
}
