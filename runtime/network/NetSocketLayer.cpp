// The lowest layer of networking: POSIX sockets, IPv4 only. Readiness is
// asked with poll(), so handles of any number work; sends never raise
// SIGPIPE. Failures are console lines and result values, never script errors.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/network/NetCommon.h"
#include "runtime/network/qvSocket.h"

int32_t g_network_last_error = 0;

int Network_InitWinsock() { return 0; }  // POSIX sockets need no start-up

bool Network_ResolveAddress(const char* host, in_addr* out) {
    if (!host) return false;
    if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
    if (inet_pton(AF_INET, host, out) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    int rc = getaddrinfo(host, nullptr, &hints, &list);
    if (rc != 0 || !list) {
        g_network_last_error = rc;
        return false;
    }
    *out = ((const sockaddr_in*)list->ai_addr)->sin_addr;
    freeaddrinfo(list);
    return true;
}

std::string Network_ResolveToText(const char* host) {
    in_addr address;
    if (!Network_ResolveAddress(host, &address)) return "";
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

void Network_PrintSocketError(int code) {
    struct Entry {
        int code;
        const char* text;
    };
    static const Entry table[] = {
        {EINTR, "Error (EINTR): interrupted system call\n"},
        {EBADF, "Error (EBADF): bad file number\n"},
        {EACCES, "Error (EACCES): permission denied\n"},
        {EFAULT, "Error (EFAULT): bad address\n"},
        {EINVAL, "Error (EINVAL): invalid argument\n"},
        {EMFILE, "Error (EMFILE): too many open files\n"},
        {EWOULDBLOCK, "Error (EWOULDBLOCK): operation would block\n"},
        {EINPROGRESS, "Error (EINPROGRESS): operation now in progress\n"},
        {EALREADY, "Error (EALREADY): operation already in progress\n"},
        {ENOTSOCK, "Error (ENOTSOCK): socket operation on non-socket\n"},
        {EDESTADDRREQ, "Error (EDESTADDRREQ): destination address required\n"},
        {EMSGSIZE, "Error (EMSGSIZE): message too long\n"},
        {EPROTOTYPE, "Error (EPROTOTYPE): protocol wrong type for socket\n"},
        {ENOPROTOOPT, "Error (ENOPROTOOPT): option or protocol not available\n"},
        {EPROTONOSUPPORT, "Error (EPROTONOSUPPORT): protocol not suppported\n"},
        {EOPNOTSUPP, "Error (EOPNOTSUPP): operation not supported on socket\n"},
        {ETIMEDOUT, "Error (ETIMEDOUT): Connection timed out.\n"},
        {ECONNREFUSED, "Error (ECONNREFUSED): Connection refused.\n"},
    };
    for (const Entry& e : table)
        if (e.code == code) {
            Net_Log("%s", e.text);
            return;
        }
}

int Network_ConnectionState() { return 2; }  // the loopback interface is always there

void Network_PlatformUpdate() {}

bool Net_SetNonBlocking(int handle, bool on) {
    int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0) return false;
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(handle, F_SETFL, flags) == 0;
}

int Net_BytesAvailable(int handle) {
    int count = 0;
    if (handle < 0 || ioctl(handle, FIONREAD, &count) != 0) return 0;
    return count;
}

namespace {
int SetLinger(int handle, bool on) {
    linger l{};
    l.l_onoff = on ? 1 : 0;
    l.l_linger = 0;
    return setsockopt(handle, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}
int SetTimeout(int handle, int option, int ms) {
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return setsockopt(handle, SOL_SOCKET, option, &tv, sizeof tv);
}
int SetFlag(int handle, int level, int option) {
    int on = 1;
    return setsockopt(handle, level, option, &on, sizeof on);
}
}  // namespace

void qvSocket_CreateHandle(qvSocket* s) {
    s->handle = socket(AF_INET, s->type == eSocketType_udp ? SOCK_DGRAM : SOCK_STREAM, 0);
}

int qvSocket_CreateServerHandle(qvSocket* s) {
    bool stream = s->type == 0 || s->type == 6 || s->type == 7;
    if (!stream && s->type != 1) return -1;
    if (s->handle < 0) {
        s->handle = socket(AF_INET, stream ? SOCK_STREAM : SOCK_DGRAM, 0);
        if (s->handle < 0) {
            Net_Log("Error: Can't create socket\n");
            return -1;
        }
    }
    if (stream) {
        int rc = SetFlag(s->handle, IPPROTO_TCP, TCP_NODELAY);
        if (rc != 0) {
            Net_Log("Error (0x%8x): Could not set socket option\n", errno);
            return rc;
        }
        rc = SetLinger(s->handle, s->debugger);
        if (rc != 0) {
            Net_Log("Error (0x%08x): Could not set socket option\n", errno);
            return rc;
        }
    }
    if (!Net_SetNonBlocking(s->handle, true)) Net_Log("Error: Can't put socket into ASYNC mode\n");
    return qvSocket_SetTimeouts(s, s->readTimeout, s->writeTimeout);
}

int qvSocket_PostCreate(qvSocket*) { return 0; }

int qvSocket_Bind(qvSocket* s, const sockaddr_in* address) {
    int rc = bind(s->handle, (const sockaddr*)address, sizeof *address);
    if (rc == 0) return rc;
    Net_Log("Error (0x%8x): Can't bind port\n", errno);
    Net_Log("Setting SO_REUSEADDR and retrying...");
    SetFlag(s->handle, SOL_SOCKET, SO_REUSEADDR);
    rc = bind(s->handle, (const sockaddr*)address, sizeof *address);
    if (rc != 0) Net_Log("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", errno);
    return rc;
}

int qvSocket_Listen(qvSocket* s, int backlog) {
    int rc = listen(s->handle, backlog);
    if (rc != 0) Net_Log("Error: Can't listen to socket\n");
    return rc;
}

int qvSocket_Accept(qvSocket* s) {
    socklen_t length = sizeof s->peerAddress;
    int handle = accept(s->handle, (sockaddr*)&s->peerAddress, &length);
    if (handle < 0) Network_PrintSocketError(errno);
    return handle;
}

int ConnectWrap(qvSocket* s, const char* host, int port) {
    in_addr resolved;
    if (!Network_ResolveAddress(host, &resolved)) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr = resolved;
    inet_ntop(AF_INET, &resolved, s->ip, sizeof s->ip);
    s->port = port;
    if (s->handle < 0) s->handle = socket(AF_INET, SOCK_STREAM, 0);
    if (s->handle < 0) {
        g_network_last_error = -1;
        return -1;
    }
    SetFlag(s->handle, IPPROTO_TCP, TCP_NODELAY);
    if (SetLinger(s->handle, true) != 0) Net_Log("Error (0x%08x): Could not set socket option\n", errno);
    if (!Net_SetNonBlocking(s->handle, true)) Net_Log("ioctlsocket failed with error: %ld\n", (long)errno);
    int rc = connect(s->handle, (const sockaddr*)&address, sizeof address);
    g_network_last_error = rc;
    if (rc != 0 && errno != EINPROGRESS && errno != EWOULDBLOCK) {
        Net_Log("Error (0x%8x): Could not set socket option\n", errno);
        qvSocket_CloseHandle(s);
        return rc;
    }
    g_network_last_error = 0;
    if (g_network_async_connect) {
        s->asyncConnectPending = true;
        s->connectStart = Net_Now();
        return 0;
    }
    pollfd p{s->handle, POLLIN | POLLOUT, 0};
    int ready = poll(&p, 1, g_network_connect_timeout);
    if (ready > 0) {
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(s->handle, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == 0) {
            Net_SetNonBlocking(s->handle, false);
            return 0;
        }
        Net_Log("Socket error connecting\n");
    } else {
        Net_Log("Socket timeout connecting\n");
    }
    qvSocket_CloseHandle(s);
    g_network_last_error = -1;
    return -1;
}

int qvSocket_PollConnect(qvSocket* s) {
    if (s->handle < 0) return -1;
    pollfd p{s->handle, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(s->handle, SOL_SOCKET, SO_ERROR, &error, &length);
    return error == 0 ? 1 : -1;
}

int qvSocket_BytesAvailable(qvSocket* s) { return Net_BytesAvailable(s->handle); }

int qvSocket_Read(qvSocket* s, uint8_t* buffer, int size, int flags) {
    return (int)recv(s->handle, buffer, (size_t)size, flags | s->transferFlags);
}

int qvSocket_Write(qvSocket* s, const uint8_t* data, int length) {
    if (s->handle < 0) return -1;
    return (int)send(s->handle, data, (size_t)length, MSG_NOSIGNAL | s->transferFlags);
}

int qvSocket_ReceiveFrom(qvSocket* s, uint8_t* buffer, int size, int flags, std::string* senderText,
                         int* senderPort) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    int n = (int)recvfrom(s->handle, buffer, (size_t)size, flags | s->transferFlags, (sockaddr*)&from, &length);
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    *senderText = text;
    *senderPort = ntohs(from.sin_port);
    return n;
}

namespace {
int SendDatagram(int handle, const sockaddr_in& address, const uint8_t* data, int length, int flags) {
    int n = (int)sendto(handle, data, (size_t)length, MSG_NOSIGNAL | flags, (const sockaddr*)&address,
                        sizeof address);
    if (n < 0) {
        Network_PrintSocketError(errno);
        return -2;
    }
    return n < length ? -3 : 0;
}
}  // namespace

int qvSocket_SendToAddress(qvSocket* s, const char* host, int port, const uint8_t* data, int length) {
    in_addr resolved;
    if (!Network_ResolveAddress(host, &resolved)) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr = resolved;
    return SendDatagram(s->handle, address, data, length, s->transferFlags);
}

int qvSocket_Broadcast(qvSocket* s, int port, const uint8_t* data, int length) {
    if (s->broadcastHandle < 0) {
        s->broadcastHandle = socket(AF_INET, SOCK_DGRAM, 0);
        if (s->broadcastHandle < 0) return -1;
        SetFlag(s->broadcastHandle, SOL_SOCKET, SO_BROADCAST);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    return SendDatagram(s->broadcastHandle, address, data, length, 0);
}

int qvSocket_SetTimeouts(qvSocket* s, int readMs, int writeMs) {
    s->readTimeout = readMs;
    s->writeTimeout = writeMs;
    if (s->handle < 0) return 0;
    int rc = SetTimeout(s->handle, SO_RCVTIMEO, readMs);
    if (rc == 0) rc = SetTimeout(s->handle, SO_SNDTIMEO, writeMs);
    return rc;
}

int qvSocket_SetAbortiveClose(qvSocket* s) {
    int rc = SetLinger(s->handle, true);
    if (rc != 0) Net_Log("Error (0x%08x): Could not set socket option\n", errno);
    return rc;
}

void qvSocket_CloseHandle(qvSocket* s) {
    if (s->handle >= 0) close(s->handle);
    s->handle = -1;
}
