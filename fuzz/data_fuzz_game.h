// The small compiled game behind the data loader fuzz target, and the seed
// files built for it with the data writer (their code indices stay inside
// its compiled-function table, so every seed loads).
#pragma once

#include <string>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/datawriter/DataWriter_Audio.h"
#include "runtime/datawriter/DataWriter_Effect.h"
#include "runtime/datawriter/DataWriter_Extension.h"
#include "runtime/datawriter/DataWriter_Language.h"
#include "runtime/datawriter/DataWriter_Path.h"
#include "runtime/datawriter/DataWriter_Sequence.h"
#include "runtime/datawriter/DataWriter_Shader.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/datawriter/DataWriter_Tags.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/datawriter/DataWriter_Timeline.h"
#include "runtime/datafile/GameData.h"

namespace fuzzgame {

constexpr int FUNCTIONS = 16;

inline RValue* Script(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue**) { return result; }
inline void Event(QVObjectBase*, QVObjectBase*) {}
inline void Builtin(RValue*, CInstance*, CInstance*, int, RValue*) {}

inline void Link(CompiledCodeLink* link) {
    static std::vector<std::string> names;
    static std::vector<CompiledFunctionEntry> entries;
    static std::vector<FunctionRef> refs;
    static VariableRef vars[] = {{"doom", -1}, {"funds", -1}, {"hp", -1}, {"x", -1}};
    static VariableRef* varPtrs[] = {&vars[0], &vars[1], &vars[2], &vars[3], nullptr};
    static BuiltinRef builtins[] = {{"abs", 0}, {"kiv_Script_f0", 0}, {"nothing", 0}};
    static BuiltinRef* builtinPtrs[] = {&builtins[0], &builtins[1], &builtins[2], nullptr};
    if (entries.empty()) {
        for (int i = 0; i < FUNCTIONS; ++i) names.push_back((i % 2 ? "kiv_Object_o_" : "kiv_Script_f") + std::to_string(i));
        refs.resize(FUNCTIONS);
        for (int i = 0; i < FUNCTIONS; ++i) {
            refs[(size_t)i] = {names[(size_t)i].c_str(), 100000 + i};
            entries.push_back({names[(size_t)i].c_str(), i % 2 ? (void*)Event : (void*)Script, &refs[(size_t)i]});
        }
    }
    for (VariableRef& v : vars) v.id = -1;
    link->globalCount = 2;
    link->variableCount = 2;
    link->functionCount = FUNCTIONS;
    link->variables = varPtrs;
    link->builtins = builtinPtrs;
    link->functions = entries.data();
    link->stackTraceHead = &g_StackTraceHead;
}

inline void RegisterBuiltins() {
    Function_Reset();
    Function_Add("abs", Builtin, 1);
    Function_Add("draw_text", Builtin, 3);
}

// An effect with a parameter of each kind its reader knows.
inline constexpr const char* kSeedEffect = R"({ "name": "_filter_seed", "type": "filter", "parameters": [
    { "name": "strength", "type": "float", "elements": 1, "default": 0.5, "min": 0, "max": 2 },
    { "name": "steps", "type": "int", "elements": 1, "defaults": [ 3 ] },
    { "name": "on", "type": "bool", "elements": 1, "default": true },
    { "name": "weights", "type": "float", "elements": 2, "arraysize": 3, "default": [ 1, 2, 3 ] },
    { "name": "noise", "type": "sampler", "elements": 1, "default": "spr_seed", "options": "repeat|filter" } ] })";

inline std::vector<std::vector<uint8_t>> Seeds() {
    using namespace DataWriter;
    std::vector<std::vector<uint8_t>> out;

    DataFile a;
    a.options.constants = {{"@@SleepMargin", "2"}, {"@@DrawColour", "0xFF00"}, {"VersionMajor", "1"}};
    a.features = {"audio-fx"};
    a.scripts = {{"kiv_Script_f0", 0}, {"kiv_Script_f2", 2}};
    a.globalCode = {4};
    a.gameEndCode = {6};
    Object parent;
    parent.name = "o_parent";
    parent.events = {{EVENT_CREATE, 0, 1}, {EVENT_STEP, 0, 3}};
    Object child;
    child.name = "o_child";
    child.parent = 0;
    child.events = {{EVENT_DRAW, 0, 5}, {EVENT_COLLISION, 0, 7}};
    Object other;
    other.name = "o_other";
    other.vertices = {{1, 2}, {3, 4}};
    other.usesPhysics = true;
    other.events = {{EVENT_COLLISION, 0, -1}, {EVENT_ALARM, 3, 9}};
    a.objects = {parent, child, other};
    Room room;
    room.name = "rm_start";
    room.creationCode = 11;
    room.views.resize(2);
    room.backgrounds.resize(1);
    Instance inst;
    inst.object = 1;
    inst.id = 100001;
    inst.creationCode = 13;
    room.instances = {inst, inst};
    room.tiles.resize(2);
    a.rooms = {room};
    a.header.roomOrder = {0};
    out.push_back(Build(a));

    DataFile b;
    b.header.formatVersion = 14;
    b.options.legacyLayout = true;
    b.code = {{"kiv_Script_f0", {0x11000000u, 0xC0020000u, 0x1u, 0x16000000u}}};
    b.objects = {parent};
    b.objects[0].events = {{EVENT_CREATE, 0, 1}};
    out.push_back(Build(b));

    DataFile c;
    c.code = {{"kiv_Script_f0", {0x45000000u, 0xA0000000u, 0xD9000000u, 0u}}};
    c.variables = {{"score", -1, 0, {{0, 0}}}};
    c.variableGlobals = 1;
    c.functions = {{"abs", {{0, 2}}}};
    c.locals = {{"kiv_Script_f0", {"i"}}};
    Texture t;
    t.data = {1, 2, 3};
    c.textures = {t, Texture()};
    c.texturePages = {{0}, {1}, {7}};
    c.raw = {{"TMLN", {1, 2}}, {"SOND", {}}};
    out.push_back(Build(c));

    DataFile d;
    d.header.formatVersion = 7;
    d.objects = {parent};
    d.objects[0].events = {};
    d.rooms = {room};
    d.rooms[0].creationCode = -1;
    d.rooms[0].instances[0].creationCode = -1;
    d.rooms[0].instances[1].creationCode = -1;
    out.push_back(Build(d));

    // One of every other chunk the loader reads: sprites, fonts, backgrounds,
    // paths, sounds, audio groups and their data, shaders, effects,
    // sequences, curves, timelines, tags, languages, extensions, texture
    // groups and embedded images.
    DataFile e = a;
    // Audio on in the options, or the loader passes the audio groups over.
    e.options.audio = true;
    SpriteRecord sprite;
    sprite.name = "spr_seed";
    sprite.width = sprite.height = 2;
    sprite.frames = {WholeImageEntry(0, 0, 0, 2, 2)};
    sprite.masks = {{0xC0, 0xC0}};
    FontRecord font;
    font.name = "fnt_seed";
    font.displayName = "Seed";
    font.entry = WholeImageEntry(0, 0, 0, 2, 2);
    GlyphRecord glyph;
    glyph.ch = 'A';
    glyph.w = glyph.h = 2;
    glyph.shift = 3;
    glyph.kerning = {{'A', -1}};
    font.glyphs = {glyph};
    BackgroundRecord background;
    background.name = "bg_seed";
    background.entry = WholeImageEntry(0, 0, 0, 2, 2);
    Sound sound;
    sound.name = "snd_seed";
    sound.fileName = "snd_seed.wav";
    sound.audoIndex = 0;
    ShaderStageDesc stage;
    stage.body = "void main() {}";
    stage.blocks = {{"Globals", 0, {{"gm_Colour", 3, 4, 1, 0}}}};
    stage.samplers = {{"gm_BaseTexture", 0}};
    ShaderRecordDesc shader;
    shader.name = "sh_seed";
    shader.vertexBlob = ShaderBlob(stage);
    shader.pixelBlob = ShaderBlob(stage);
    shader.attributes = {"in_Position"};
    CurveRecord curve;
    curve.name = "curve_seed";
    CurveChannelRecord channel;
    channel.name = "x";
    channel.points = {{0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}};
    curve.channels = {channel};
    SequenceRecord sequence;
    sequence.name = "seq_seed";
    sequence.length = 10;
    // Tracks with keyframes (one key with a curve of its own) and a group,
    // so the track, key and embedded-curve readers have something to read.
    TrackRecord real{"GMRealTrack", 3, std::string("scale")};
    KeyRecord curved{0, -1, -1, 0, 2.5f};
    curved.hasEmbeddedCurve = 1;
    curved.embedded = curve;
    real.keyframes = {{0, 5, false, false, {KeyRecord{0, -1, -1, 0, 1.0f}}}, {5, 5, false, false, {curved}}};
    TrackRecord text{"GMTextTrack", 17, std::string("label")};
    KeyRecord words;
    words.text = "seed";
    text.keyframes = {{0, 10, false, false, {words}}};
    TrackRecord grouped{"GMGroupTrack", 11, std::string("g")};
    grouped.children = {real};
    sequence.tracks = {real, text, grouped};
    KeyRecord message;
    message.events = {std::string("seed_message")};
    sequence.messages = {{2, 1, false, false, {message}}};
    TagTable tags;
    tags.tags = {"seed"};
    tags.assets = {{1, 0, {"seed"}}};
    LanguageTable languages;
    languages.identifiers = {"hello"};
    languages.languages = {{"English", "en", {std::string("Hello")}}};
    ExtensionPackageRecord extension;
    extension.name = "ext_seed";
    ExtensionFileRecord extensionFile;
    extensionFile.fileName = "seed_missing.so";
    extensionFile.functions = {{"ext_seed_call", 1, 11, 2, "seed_call", {2}}};
    extension.files = {extensionFile};
    extension.options = {{"opt", "1", 1}};
    e.raw = {SpriteChunk({sprite}),
             FontChunk({font}),
             BackgroundChunk({background}),
             PathChunk({MakePathRecord("pth_seed", 0, false, 4, {{0, 0, 100}, {10, 5, 100}})}),
             SoundChunk({sound}),
             AudioGroupChunk({"audiogroup_default"}),
             AudioDataChunk({{'R', 'I', 'F', 'F', 0, 0, 0, 0}}),
             ShaderChunk({shader}),
             EffectChunk({{true, "_filter_seed", kSeedEffect}}),
             SequenceChunk({sequence}),
             AnimCurveChunk({curve}),
             TimelineChunk({MakeTimelineRecord(std::string("tl_seed"), {{0, 9}, {5, -1}})}),
             TagsChunk(tags),
             LanguageChunk(languages),
             ExtensionChunk({extension})};
    TextureGroupRecord group;
    group.name = "Default";
    group.textures = {0};
    group.sprites = {0};
    group.fonts = {0};
    e.raw.push_back(TextureGroupsChunk({group}));
    EmbeddedImageRecord embedded;
    embedded.name = "img_seed";
    embedded.entry.sourceWidth = embedded.entry.sourceHeight = 2;
    e.raw.push_back(EmbeddedImagesChunk({embedded}));
    e.textures = {t};
    e.texturePages = {{0}};
    out.push_back(Build(e));

    // A load that fails after its sequences, its curves and a sprite's own
    // sequence were read (at an unknown chunk after them), then a good load
    // and preparation: nothing of the failed load may be bound (the seeds
    // replay in this order in one process).
    DataFile f = e;
    SpriteRecord own = sprite;
    own.name = "spr_seed_sequence";
    own.sequence = sequence;
    f.raw[0] = SpriteChunk({sprite, own}, true);
    f.raw.push_back({"ZZZZ", {0, 0, 0, 0}});
    out.push_back(Build(f));
    out.push_back(Build(d));
    return out;
}

}  // namespace fuzzgame
