// The network builtins: argument checks, a call into the socket table or a
// socket, the result. Creators and senders preset -1.
#include <arpa/inet.h>

#include <cstring>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/network/NetCommon.h"
#include "runtime/network/Network.h"
#include "runtime/network/qvServer.h"
#include "runtime/network/qvSocket.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"

namespace {
constexpr int32_t network_send_binary = 1;
constexpr int32_t network_send_text = 2;

enum NetConfig : int32_t {
    NetConfig_ConnectTimeout = 0,
    NetConfig_AsyncConnect = 1,
    NetConfig_EnableReliableUdp = 2,
    NetConfig_DisableReliableUdp = 3,
    NetConfig_AbortiveClose = 4,
    NetConfig_WebSocketProtocol = 5,
};

// The used slot of an id, or null.
SocketSlot* UsedSlot(int32_t id) {
    SocketSlot* slot = SocketTable_Slot(id);
    return slot && slot->used ? slot : nullptr;
}

// The socket a slot stands for: its own, or its server's listening socket.
qvSocket* SlotSocket(SocketSlot* slot) {
    if (!slot) return nullptr;
    return slot->socket ? slot->socket : slot->server ? slot->server->listening : nullptr;
}

bool EnoughArgs(int argc, int needed) {
    if (argc >= needed) return true;
    Error_Raise("Illegal argument count");
    return false;
}

// The buffer of argument n when size bytes of it can be sent; null otherwise
// (a size past the buffer's end raises an error).
IBuffer* SendBuffer(const char* name, RValue* args, int n, int32_t size) {
    int32_t index = Arg_GetInt32(args, n);
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) return nullptr;
    if (size < 0 || size > buffer->size) {
        Error_Raise("%s: size %d is outside buffer %d of %d bytes", name, size, index, buffer->size);
        return nullptr;
    }
    return buffer;
}

int32_t CreateSocket(int32_t type, bool bound, int port) {
    SocketLock lock(SocketMutex());
    if (type == eSocketType_bluetooth) {
        Error_Raise("Error: Bluetooth not yet implemented");
        return -1;
    }
    int32_t id = SocketTable_Alloc();
    if (id < 0) {
        Error_Raise("Cannot allocate any more sockets");
        return -1;
    }
    qvSocket* s = new qvSocket();
    qvSocket_Init(s, type);
    qvSocket_PostCreate(s);
    SocketTable_Slot(id)->socket = s;
    s->id = id;
    qvSocket_AllocBuffer(s, 65536);
    if (bound) {
        qvSocket_CreateHandle(s);
        if (type != eSocketType_stream3) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons((uint16_t)port);
            address.sin_addr.s_addr = htonl(INADDR_ANY);
            if (s->handle < 0 || qvSocket_Bind(s, &address) != 0) {
                FreeSocketByIndex(id);
                return -1;
            }
        }
    } else if (SocketType_IsDatagram(type)) {
        qvSocket_CreateHandle(s);
    }
    return id;
}

BUILTIN(F_network_create_socket) { Builtin_SetReal(result, CreateSocket(Arg_GetInt32(args, 0), false, 0)); }

BUILTIN(F_network_create_socket_ext) {
    Builtin_SetReal(result, CreateSocket(Arg_GetInt32(args, 0), true, Arg_GetInt32(args, 1)));
}

void Network_CreateServer(RValue* result, RValue* args, bool raw) {
    Builtin_SetReal(result, -1);
    SocketLock lock(SocketMutex());
    int32_t type = Arg_GetInt32(args, 0), port = Arg_GetInt32(args, 1), max = Arg_GetInt32(args, 2);
    if (max > SERVER_MAX_CLIENTS) {
        Error_Raise("Maximum number of clients for server must be less than %d on this platform", SERVER_MAX_CLIENTS);
        return;
    }
    if (max < 1) {
        Error_Raise("Maximum number of clients for server cannot be less than 1");
        return;
    }
    if (type == eSocketType_bluetooth) {
        Error_Raise("Error: Bluetooth not yet implemented");
        return;
    }
    if (type == eSocketType_wss) {
        Error_Raise("Error: WSS not yet implemented");
        return;
    }
    int32_t id = SocketTable_Alloc();
    if (id < 0) {
        Error_Raise("Cannot allocate anymore sockets");
        return;
    }
    qvServer* server = new qvServer();
    qvServer_Init(server, raw);
    SocketTable_Slot(id)->server = server;
    if (qvServer_Create(server, type, port, max, false) < 0) {
        FreeSocketByIndex(id);
        return;
    }
    qvServer_SetId(server, id);
    Builtin_SetReal(result, id);
}

BUILTIN(F_network_create_server) { Network_CreateServer(result, args, false); }
BUILTIN(F_network_create_server_raw) { Network_CreateServer(result, args, true); }

// The script socket a connect builtin names; raises for any other id.
qvSocket* ConnectTarget(RValue* args) {
    int32_t id = Arg_GetInt32(args, 0);
    SocketSlot* slot = UsedSlot(id);
    if (!slot || !slot->socket || slot->acceptedClient) {
        Error_Raise("Illegal socket index");
        return nullptr;
    }
    return slot->socket;
}

int32_t Connect(int argc, RValue* args, bool handshake, bool async) {
    if (handshake && argc != 3) {
        Error_Raise("Illegal argument count");
        return -1;
    }
    if (!EnoughArgs(argc, 3)) return -1;
    SocketLock lock(SocketMutex());
    qvSocket* s = ConnectTarget(args);
    if (!s) return -1;
    const char* host = Arg_GetString(args, 1);
    int port = Arg_GetInt32(args, 2);
    bool saved = g_network_async_connect;
    if (async) g_network_async_connect = true;
    int rc = (handshake || async || SocketType_IsWebSocket(s->type)) ? qvSocket_Connect(s, host, port, handshake)
                                                             : ConnectWrap(s, host, port);
    g_network_async_connect = saved;
    if (async) return rc >= 0 ? s->id : -1;
    return rc;
}

BUILTIN(F_network_connect) { Builtin_SetReal(result, Connect(argc, args, true, false)); }
BUILTIN(F_network_connect_raw) { Builtin_SetReal(result, Connect(argc, args, false, false)); }
BUILTIN(F_network_connect_async) { Builtin_SetReal(result, Connect(argc, args, true, true)); }
BUILTIN(F_network_connect_raw_async) { Builtin_SetReal(result, Connect(argc, args, false, true)); }

BUILTIN(F_network_send_packet) {
    Builtin_SetReal(result, -1);
    SocketLock lock(SocketMutex());
    qvSocket* s = SlotSocket(UsedSlot(Arg_GetInt32(args, 0)));
    int32_t size = Arg_GetInt32(args, 2);
    if (!s) return;
    IBuffer* buffer = SendBuffer("network_send_packet", args, 1, size);
    if (!buffer) return;
    int rc = SocketType_IsWebSocket(s->type) ? qvSocket_Send(s, buffer->data, size, true, false)
                                             : qvSocket_SendPacket(s, buffer->data, size);
    Builtin_SetReal(result, rc);
}

BUILTIN(F_network_send_raw) {
    Builtin_SetReal(result, -1);
    int32_t options = argc > 3 ? Arg_GetInt32(args, 3) : 0;
    if ((options & network_send_binary) && (options & network_send_text))
        Error_Raise("network_send_raw() - Invalid combined use of network_send_binary and network_send_text");
    if (options & ~(network_send_binary | network_send_text))
        Error_Raise("network_send_raw() - Invalid 'options' parameter");
    SocketLock lock(SocketMutex());
    qvSocket* s = SlotSocket(UsedSlot(Arg_GetInt32(args, 0)));
    int32_t size = Arg_GetInt32(args, 2);
    if (!s) return;
    IBuffer* buffer = SendBuffer("network_send_raw", args, 1, size);
    if (!buffer) return;
    if (SocketType_IsWebSocket(s->type)) {
        Builtin_SetReal(result, qvSocket_Send(s, buffer->data, size, false, (options & network_send_text) != 0));
        return;
    }
    if (options & network_send_binary)
        Error_Raise("network_send_raw() - Invalid use of network_send_binary option with non-WebSocket socket");
    else if (options & network_send_text)
        Error_Raise("network_send_raw() - Invalid use of network_send_text option with non-WebSocket socket");
    Builtin_SetReal(result, qvSocket_Write(s, buffer->data, size));
}

BUILTIN(F_network_send_broadcast) {
    Builtin_SetReal(result, -1);
    if (!EnoughArgs(argc, 4)) return;
    SocketLock lock(SocketMutex());
    int32_t index = Arg_GetInt32(args, 2);
    if (!Buffer_GetByIndex(index)) {
        Error_Raise("Illegal Buffer ID");
        return;
    }
    qvSocket* s = SlotSocket(UsedSlot(Arg_GetInt32(args, 0)));
    int32_t size = Arg_GetInt32(args, 3);
    if (!s) return;
    IBuffer* buffer = SendBuffer("network_send_broadcast", args, 2, size);
    if (!buffer) return;
    int rc = qvSocket_Broadcast(s, Arg_GetInt32(args, 1), buffer->data, size);
    Builtin_SetReal(result, rc < 0 ? rc : size);
}

void SendUdp(RValue* result, RValue* args, bool header, const char* name) {
    Builtin_SetReal(result, -1);
    SocketLock lock(SocketMutex());
    int32_t id = Arg_GetInt32(args, 0);
    int32_t size = Arg_GetInt32(args, 4);
    if (!UsedSlot(id)) return;
    IBuffer* buffer = SendBuffer(name, args, 3, size);
    if (!buffer) return;
    Builtin_SetReal(result, Network_SendUdp(id, Arg_GetString(args, 1), Arg_GetInt32(args, 2), buffer->data, size, header));
}

BUILTIN(F_network_send_udp) { SendUdp(result, args, true, "network_send_udp"); }
BUILTIN(F_network_send_udp_raw) { SendUdp(result, args, false, "network_send_udp_raw"); }

BUILTIN(F_network_resolve) {
    std::string text;
    {
        SocketLock lock(SocketMutex());
        text = Network_ResolveToText(Arg_GetString(args, 0));
    }
    RValue_SetStringCopy(result, text.c_str());
}

BUILTIN(F_network_destroy) { FreeSocketByIndex(Arg_GetInt32(args, 0)); }

BUILTIN(F_network_set_timeout) {
    Builtin_SetReal(result, 0);
    SocketLock lock(SocketMutex());
    qvSocket* s = SlotSocket(UsedSlot(Arg_GetInt32(args, 0)));
    if (s) Builtin_SetReal(result, qvSocket_SetTimeouts(s, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

BUILTIN(F_network_set_config) {
    Builtin_SetReal(result, 0);
    SocketLock lock(SocketMutex());
    int32_t parameter = argc > 0 ? Arg_GetInt32(args, 0) : -1;
    if (parameter >= NetConfig_ConnectTimeout && parameter <= NetConfig_WebSocketProtocol && !EnoughArgs(argc, 2))
        return;
    switch (parameter) {
    case NetConfig_ConnectTimeout: g_network_connect_timeout = Arg_GetInt32(args, 1); return;
    case NetConfig_AsyncConnect: g_network_async_connect = Arg_GetBool(args, 1); return;
    case NetConfig_EnableReliableUdp:
    case NetConfig_DisableReliableUdp:
    case NetConfig_AbortiveClose:
    case NetConfig_WebSocketProtocol: break;
    default:
        Error_Raise("network_set_config : unknown parameter");
        Builtin_SetReal(result, -1);
        return;
    }
    SocketSlot* slot = UsedSlot(Arg_GetInt32(args, 1));
    if (!slot) return;
    if (slot->server && parameter != NetConfig_AbortiveClose) {
        if (parameter == NetConfig_EnableReliableUdp)
            Error_Raise("unable to enable reliable UDP on a server it must be a socket");
        else if (parameter == NetConfig_DisableReliableUdp)
            Error_Raise("unable to disable reliable UDP on a server it must be a socket");
        else
            Error_Raise("unable to set WS Protocol on a server it must be a socket");
        return;
    }
    qvSocket* s = SlotSocket(slot);
    if (!s) return;
    if (parameter == NetConfig_EnableReliableUdp) s->reliable = true;
    else if (parameter == NetConfig_DisableReliableUdp) s->reliable = false;
    else if (parameter == NetConfig_AbortiveClose) Builtin_SetReal(result, qvSocket_SetAbortiveClose(s));
    else if (EnoughArgs(argc, 3)) s->protocol = Arg_GetString(args, 2);
}
}  // namespace

void Network_RegisterBuiltins() {
    Network_Shutdown();
    static const BuiltinEntry entries[] = {
        {"network_create_socket", F_network_create_socket, 1},
        {"network_create_socket_ext", F_network_create_socket_ext, 2},
        {"network_create_server", F_network_create_server, 3},
        {"network_create_server_raw", F_network_create_server_raw, 3},
        {"network_connect", F_network_connect, 3},
        {"network_connect_raw", F_network_connect_raw, 3},
        {"network_connect_async", F_network_connect_async, 3},
        {"network_connect_raw_async", F_network_connect_raw_async, 3},
        {"network_send_packet", F_network_send_packet, 3},
        {"network_send_raw", F_network_send_raw, 3, 4},
        {"network_send_broadcast", F_network_send_broadcast, 3, 4},
        {"network_send_udp", F_network_send_udp, 5},
        {"network_send_udp_raw", F_network_send_udp_raw, 5},
        {"network_resolve", F_network_resolve, 1},
        {"network_destroy", F_network_destroy, 1},
        {"network_set_timeout", F_network_set_timeout, 3},
        {"network_set_config", F_network_set_config, -1},
    };
    Function_AddTable(entries);
}
