// The game-data stream the host asks for once after connecting, and the
// debug side file.
#include <cstring>

#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Console.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/debugger/DebugInternal.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Timeline.h"
#include "runtime/values/Code.h"
#include "runtime/values/Function.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/Variable.h"

namespace {

constexpr uint32_t TAG_VERSION = 0x5645525F, TAG_CODE = 0x434F4445, TAG_OBJECTS = 0x4F424A5F,
                   TAG_SCRIPTS = 0x53435254, TAG_NAMES = 0x46554E43, TAG_ROOM_CODES = 0x43434F44,
                   TAG_TIMELINES = 0x544D4C4E;
constexpr uint32_t STREAM_VERSION = 17;
constexpr int32_t EVENT_TYPES = 15;

void Start(DebugReply& reply, bool withCommand) {
    reply.Reset();
    reply.U32(DEBUG_PACKET_MAGIC);
    reply.U32(0);
    if (withCommand) reply.U32(2);
}

void Send(qvSocket* client, DebugReply& reply) {
    int32_t size = reply.Position();
    reply.PatchU32(4, (uint32_t)size);
    Debug_SendBytes(client, reply.Buffer()->data, (size_t)size);
}

void WriteCodes(DebugReply& reply) {
    int32_t at = reply.Position();
    reply.U32(0);
    uint32_t n = 0;
    for (int32_t i = Code_Count() - 1; i >= 0; --i) {
        CCode* code = Code_GetByIndex(i);
        if (!code) continue;
        reply.U32((uint32_t)code->index);
        reply.Text(code->name);
        ++n;
    }
    reply.PatchU32(at, n);
    RunnerConsole.Output("%d code buffers added (%d)\n", (int)n, reply.Position());
}

void WriteObjects(DebugReply& reply) {
    int32_t at = reply.Position();
    reply.U32(0);
    uint32_t n = 0;
    for (int32_t i = 0, count = Object_Count(); i < count; ++i) {
        ObjectDefinition* def = Object_Get(i);
        if (!def) continue;
        ++n;
        reply.U32((uint32_t)def->index);
        reply.U32(def->flags);
        reply.U32((uint32_t)def->spriteIndex);
        reply.U32((uint32_t)def->maskIndex);
        reply.U32((uint32_t)def->depth);
        reply.U32((uint32_t)def->parentIndex);
        reply.Text(def->name);
        for (int32_t type = 0; type < EVENT_TYPES; ++type) {
            int32_t countAt = reply.Position();
            reply.U32(0);
            uint32_t events = 0;
            if (def->events) {
                def->events->ForEach([&](uint64_t key, CEvent* event) {
                    if ((int64_t)(key >> 32) != type || !event) return;
                    CCode* code = event->code;
                    reply.U32((uint32_t)key);
                    reply.U32(code ? (uint32_t)code->index : 0xFFFFFFFFu);
                    reply.U64(Debug_CodeKey(code));
                    reply.Text(code ? code->name : nullptr);
                    ++events;
                });
            }
            reply.PatchU32(countAt, events);
        }
    }
    reply.PatchU32(at, n);
}

void WriteScripts(DebugReply& reply) {
    int32_t count = Script_Count();
    reply.U32((uint32_t)count);
    for (int32_t i = 0; i < count; ++i) {
        CScript* script = Script_GetByIndex(i);
        CCode* code = script ? script->code : nullptr;
        if (!script || script->codeIndex == -1 || !code) {
            reply.U32(0xFFFFFFFFu);
        } else {
            uint64_t key = Debug_CodeKey(code);
            reply.U32((uint32_t)script->codeIndex & 0x7FFFFFFFu);
            reply.U64(key);
            auto* bytecode = (VMBuffer*)code->bytecode;
            reply.U64(key ? key + (uint64_t)(bytecode ? bytecode->start : 0) : 0);
        }
        reply.Text(script ? script->name : nullptr);
    }
}

void WriteNames(DebugReply& reply) {
    int32_t functions = Function_Count();
    reply.U32((uint32_t)functions);
    for (int32_t i = 0; i < functions; ++i) {
        const char* name = nullptr;
        Function_GetInfo(i, &name, nullptr, nullptr);
        reply.Text(name);
    }
    int32_t at = reply.Position();
    reply.U32(0);
    uint32_t n = 0;
    int32_t names = Variable_MemberNameCount();
    g_Debug.knownNamesLimit = 100000 + names;
    for (int32_t i = 0; i < names; ++i) {
        const char* name = Variable_MemberName(i);
        if (!name) continue;
        reply.S32(100000 + i);
        reply.Text(name);
        ++n;
    }
    reply.PatchU32(at, n);
}

// The name the debug side file gives the n-th instance creation code: its
// INST table holds offsets of zero-terminated names inside the side file.
// Null when the table has no such entry or it points outside the file.
const char* InstanceCodeName(uint32_t n) {
    const DebugSideFile& side = g_DebugSideFile;
    const GameImage& image = side.image;
    if (!image.base || side.instSize < 4 || (uint64_t)side.inst + side.instSize > image.size) return nullptr;
    uint32_t count = Net_ReadU32(image.base + side.inst);
    if (n >= count || (uint64_t)(n + 1) * 4 + 4 > side.instSize) return nullptr;
    uint32_t at = Net_ReadU32(image.base + side.inst + 4 + n * 4);
    if (at >= image.size || !std::memchr(image.base + at, 0, image.size - at)) return nullptr;
    return (const char*)image.base + at;
}

void WriteRoomCodes(DebugReply& reply) {
    int32_t rooms = Room_GetCount();
    reply.U32((uint32_t)(rooms < 0 ? 0 : rooms));
    uint32_t running = 0;  // instance codes across all rooms, for the side file's names
    for (int32_t r = 0; r < rooms; ++r) {
        RoomData* room = RoomData_Get(r);
        reply.Text(room && !room->name.empty() ? room->name.c_str() : nullptr);
        CCode* creation = room ? room->creationCode : nullptr;
        if (creation) {
            reply.U32((uint32_t)creation->index);
            reply.U64(Debug_CodeKey(creation));
        } else {
            reply.U32(0xFFFFFFFFu);
        }
        int32_t at = reply.Position();
        reply.U32(0);
        uint32_t n = 0;
        if (room) {
            for (const RoomInstanceData& inst : room->instances) {
                if (inst.id < 0 || inst.creationCode < 0) continue;
                CCode* code = Code_GetByIndex(inst.creationCode);
                if (!code || code->index == -1) continue;
                reply.U32((uint32_t)code->index);
                reply.U64(Debug_CodeKey(code));
                reply.Text(InstanceCodeName(running++));
                reply.U32((uint32_t)inst.id);
                ++n;
            }
        }
        reply.PatchU32(at, n);
    }
}

// The code a timeline moment runs: its event's, or its script's.
CCode* MomentCode(const CTimeLine::Moment* moment) {
    if (!moment) return nullptr;
    if (moment->event) return moment->event->code;
    int32_t index = moment->script >= SCRIPT_ID_BASE ? moment->script - SCRIPT_ID_BASE : moment->script;
    CScript* script = index >= 0 ? Script_GetByIndex(index) : nullptr;
    return script ? script->code : nullptr;
}

void WriteTimelines(DebugReply& reply) {
    int32_t count = TimeLine_GetCount();
    reply.U32((uint32_t)(count < 0 ? 0 : count));
    for (int32_t i = 0; i < count; ++i) {
        CTimeLine* timeline = TimeLine_GetByIndex(i);
        reply.Text(timeline ? TimeLine_GetName(i) : nullptr);
        int32_t moments = timeline ? timeline->GetMomentCount() : 0;
        reply.U32((uint32_t)moments);
        for (int32_t m = 0; m < moments; ++m) {
            CCode* code = MomentCode(timeline->GetEvent(m));
            reply.U32((uint32_t)timeline->GetMomentTime(m));
            reply.U32(code ? (uint32_t)code->index : 0xFFFFFFFFu);
            reply.U64(Debug_CodeKey(code));
        }
    }
}

}  // namespace

void Debug_SendGameData(qvSocket* client, IBuffer* buffer) {
    DebugReply reply(buffer);
    Start(reply, true);
    reply.U32(TAG_VERSION);
    reply.U32(STREAM_VERSION);
    reply.U32(0);
    reply.U32(TAG_CODE);
    WriteCodes(reply);
    reply.U32(TAG_OBJECTS);
    WriteObjects(reply);
    reply.U32(TAG_SCRIPTS);
    WriteScripts(reply);
    reply.U32(TAG_NAMES);
    WriteNames(reply);
    reply.U32(TAG_ROOM_CODES);
    WriteRoomCodes(reply);
    reply.U32(TAG_TIMELINES);
    WriteTimelines(reply);
    Send(client, reply);
}

void Debug_SendSideFile(qvSocket* client, IBuffer* buffer) {
    DebugReply reply(buffer);
    Start(reply, false);
    const GameImage& image = g_DebugSideFile.image;
    if (image.base && image.size > 0) reply.Raw(image.base, image.size);
    else reply.U32(0);
    RunnerConsole.Output("Debug_SendQVDebug: packet size %d\n", reply.Position());
    Send(client, reply);
}
