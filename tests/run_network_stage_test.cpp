// Networking inside a running game: the frame's network stage reads the
// socket, the asynchronous stage of the same frame runs the networking event
// with its map, the packet's buffer is gone after it, and the game's end
// closes every socket.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/network/Network.h"
#include "runtime/network/qvSocket.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/loop/RunnerModules.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace run_network_stage_test {

namespace {

using namespace DataWriter;

double MapNumber(CDS_Map* map, const char* key) {
    RValue k = RValue_Undefined();
    RValue_InitStringCopy(&k, key);
    DsHashNode* n = map->Find(&k);
    RValue_Free(&k);
    return n ? RValue_ToReal(&n->value) : -999;
}

TEST_F(LoopGameTest, ADatagramReachesTheNetworkingEventInTheFrameItArrives) {
    DataFile f;
    double type = -1, size = -1, bufferIndex = -1;
    int32_t handler = On("kiv_Object_o_net_Other_68", [&](CInstance* self, CInstance*) {
        Log("net", self);
        RValue map = RValue_Undefined();
        ASSERT_TRUE(Variable_GetBuiltin(self, Variable_FindBuiltin("async_load"), ARRAY_INDEX_WHOLE, &map));
        CDS_Map* data = DsMap_Lookup((int32_t)RValue_ToReal(&map));
        ASSERT_NE(data, nullptr);
        type = MapNumber(data, "type");
        size = MapNumber(data, "size");
        bufferIndex = MapNumber(data, "buffer");
    });
    Object o;
    o.name = "o_net";
    o.events = {{EVENT_OTHER, ASYNC_EVENT_NETWORKING, handler}};
    f.objects = {o};
    Room r;
    r.name = "rm";
    Instance i;
    i.object = 0;
    i.id = 100001;
    r.instances = {i};
    f.rooms = {r};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    Runner_InstallAsyncDelivery();
    // The fixture registers a few families only; the runner's buffer family
    // installs the releaser of event buffers.
    if (Function_Find("network_create_socket_ext") < 0) Network_RegisterBuiltins();
    AsyncRequest_SetBufferReleaser(Buffer_DeleteByIndex);

    RValue created = Call("network_create_socket_ext", {RValue_Real(1), RValue_Real(0)});
    int32_t id = (int32_t)RValue_ToReal(&created);
    ASSERT_GE(id, 0);
    sockaddr_in to{};
    socklen_t length = sizeof to;
    getsockname(SocketTable_Slot(id)->socket->handle, (sockaddr*)&to, &length);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int peer = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_EQ(sendto(peer, "ping", 4, 0, (sockaddr*)&to, sizeof to), 4);
    close(peer);
    for (int frame = 0; frame < 200 && trace.empty(); ++frame) {
        RunFrames(1);
        if (trace.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(type, NetEvent_Data);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(Buffer_GetByIndex((int32_t)bufferIndex), nullptr);

    Runner_ShutdownGame();
    EXPECT_FALSE(SocketTable_Slot(id)->used);
}

}  // namespace

}  // namespace run_network_stage_test
