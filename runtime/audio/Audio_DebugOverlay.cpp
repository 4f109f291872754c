#include "runtime/audio/Audio_DebugOverlay.h"

#include <cstdio>
#include <mutex>

#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/QVOpenAL/QVOpenAL_Records.h"

namespace {

constexpr float kLeft = 10.0f;
constexpr float kTitleY = 100.0f;
constexpr float kLine = 14.0f;
constexpr float kBoxWidth = 100.0f;
constexpr float kBoxStep = 105.0f;
constexpr float kBoxLabel = 40.0f;
constexpr uint32_t kOutline = 0x0FF00000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPaused = 0xFF00FFFFu;
constexpr uint32_t kStopped = 0xFF0000FFu;
constexpr uint32_t kMarker = 0xFFFF0000u;

bool RowColour(int state, uint32_t* colour) {
    switch (state) {
    case AL_PLAYING: *colour = kWhite; return true;
    case AL_PAUSED: *colour = kPaused; return true;
    case AL_STOPPED: *colour = kStopped; return true;
    default: return false;
    }
}

// Whether an active voice plays on the source: the voice in the slot the
// source was made for.
bool TiedToVoice(unsigned sourceId) {
    for (size_t slot = 0; slot < g_Audio.sourceIds.size(); ++slot)
        if (g_Audio.sourceIds[slot] == sourceId) {
            const CNoise* voice = g_Audio.voices.Get((int64_t)slot);
            return voice && voice->active;
        }
    return false;
}

}  // namespace

void Audio_DrawDebugOverlay(const AudioOverlayDrawer& d) {
    if (!d.textWidth || !d.text || !d.rect) return;
    const float w3 = (float)d.textWidth(d.user, "MMM");
    const float w5 = (float)d.textWidth(d.user, "MMMMM");
    const float w8 = (float)d.textWidth(d.user, "MMMMMMMM");
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard<std::recursive_mutex> guard(c->lock);
    d.text(d.user, kLeft, kTitleY, kOutline, kWhite, "Audio Debug!");
    d.text(d.user, kLeft, kTitleY + kLine, kOutline, kWhite, "Active Sources");
    float y = kTitleY + 2 * kLine;
    char line[64];
    for (const SourceRecord* s = c->sourceHead; s; s = s->next) {
        uint32_t colour = 0;
        if (!RowColour(s->state, &colour)) continue;
        const bool tied = TiedToVoice(s->id);
        const BufferRecord* current = tied ? s->current : nullptr;
        float x = kLeft;
        auto column = [&](float advance, const char* text) {
            d.text(d.user, x, y, kOutline, colour, text);
            x += advance;
        };
        std::snprintf(line, sizeof line, "%d", (int)s->id);
        column(w3, line);
        std::snprintf(line, sizeof line, "%d", current ? (int)current->id : -1);
        column(w3, line);
        std::snprintf(line, sizeof line, "%d", s->buffersProcessed);
        column(w3, line);
        std::snprintf(line, sizeof line, "%d", s->buffersQueued);
        column(w3, line);
        std::snprintf(line, sizeof line, "%d", (int)(s->appliedGain * 65536.0f));
        column(w5, line);
        std::snprintf(line, sizeof line, "%-10s", current && current->name && *current->name ? current->name : "none");
        column(2 * w8, line);
        std::snprintf(line, sizeof line, "%08x", (unsigned)s->positionFrame);
        column(w8, line);
        for (const BufferRecord* b = s->queueHead; b; b = b->queueNext) {
            d.rect(d.user, x, y, kBoxWidth, kLine, colour);
            std::snprintf(line, sizeof line, "%d", (int)b->id);
            d.text(d.user, x + kBoxLabel, y, 0, kMarker, line);
            if (b == s->current && b->length > 0)
                d.rect(d.user, x + (float)((double)s->positionFrame * kBoxWidth / b->length), y, 1, kLine, kMarker);
            x += kBoxStep;
        }
        y += kLine;
    }
}
