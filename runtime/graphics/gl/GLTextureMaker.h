// GLTextureMaker: blank textures made on a thread of their own, in a context
// that shares the device's objects.
//
// On a software renderer the making of a texture's storage is most of what
// putting a page on the device costs: the driver fills a 2048 x 2048 page's
// 16 MB as it makes it, 10 to 40 ms wherever that runs. Made here, that time
// leaves the main thread's frames; the thread runs at the lowest nice
// value, so on a shared core it takes mostly what the frames leave (of the
// idle class it would wait behind the decodes, and pages would reach the
// device late). Each texture is fenced
// in the maker's context once made, and handed over only once its fence has
// signalled in the main context, so the main thread never binds a texture
// the maker is still making. A texture of the spares' kind that the device
// is done with comes back as a spare, fenced in the main context behind the
// draws that read it, so the maker makes one fewer. The maker makes GL calls
// only in its own context; the main context's calls (the fence's wait, a
// given-back texture's fence, deleting what is not taken) are made by the
// thread that owns it.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

class GLContext;

class GLTextureMaker {
public:
    // Starts the thread in a context shared with `main` (current on the
    // calling thread, and staying so). Null, with the reason in error, when
    // no shared context can be made or made current on the thread.
    static GLTextureMaker* Start(GLContext* main, std::string* error);
    // Stops the thread (after the texture it is making) and deletes every
    // texture made and not taken when the main context is current on the
    // caller (else they go with the context).
    void Stop(bool mainCurrent);
    ~GLTextureMaker() { Stop(true); }

    // Asks for a blank texture of one level of the size and format given,
    // sampled linearly; answers its ticket (never 0). A few spares of the
    // largest kind asked for are kept made ahead: a request of that kind
    // takes one (made, or the furthest on) and another is made behind it.
    uint64_t Request(uint32_t width, uint32_t height, GLenum internal, GLenum format, GLenum type);
    enum class Got { Pending, Ready, Failed };
    // Main thread: the ticket's texture once made and fenced (Ready, and the
    // texture is the caller's), Pending before that, Failed when it could
    // not be made or the ticket is unknown (the ticket is done with then).
    Got Take(uint64_t ticket, GLuint* texture);
    // Main thread: the ticket's texture is not wanted: it goes, made or not.
    void Cancel(uint64_t ticket);
    // Main thread: a spare of the kind made already and fenced, when there
    // is one (another is made behind it); false, changing nothing, else.
    bool TakeSpare(uint32_t width, uint32_t height, GLenum internal, GLenum format, GLenum type, GLuint* texture);
    // Main thread: a texture of the spares' kind (as the maker makes them)
    // that its owner is done with: it becomes a spare in place of one not
    // made yet, or while there are fewer than the maker keeps, and is the
    // maker's then (true); false, changing nothing, else. It is handed out
    // only once the draws already asked to read it are done.
    bool GiveBack(GLuint texture, uint32_t width, uint32_t height, GLenum internal, GLenum format, GLenum type);
    // Spare textures made ahead and not yet taken by a request (tests).
    int32_t SparesMade();
    // Tests: while held, the thread makes nothing.
    void Hold(bool held);
    // Tests: while held, textures given back are taken as still read by a
    // draw (their fences as not signalled).
    void HoldGivenBack(bool held);

    GLTextureMaker(const GLTextureMaker&) = delete;
    GLTextureMaker& operator=(const GLTextureMaker&) = delete;

private:
    struct Shared;
    explicit GLTextureMaker(Shared* s) : shared(s) {}
    Shared* shared;
};
