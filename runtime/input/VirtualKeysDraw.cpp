// Drawing the shown virtual keys: white rectangles over the picture, their
// GUI-space rectangles mapped into the back buffer through the application
// surface's place in the window.
#include "runtime/graphics/Display.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/input/IO_Main.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

bool Shown(const VirtualKey& key) {
    return (key.flags & VIRTUAL_KEY_IN_USE) && (key.flags & VIRTUAL_KEY_SHOWN);
}

}  // namespace

int VirtualKeys_ShownCount() {
    int n = 0;
    for (int i = 0; i < g_VirtualKeyCount && i < IO_VIRTUAL_KEY_COUNT; ++i) n += Shown(g_VirtualKeys[i]);
    return n;
}

void VirtualKeys_MapRect(const VirtualKey& key, float rect[4]) {
    float backWidth = (float)g_DisplayState.windowWidth, backHeight = (float)g_DisplayState.windowHeight;
    const GuiSettings* gui = g_GraphicsUpcalls.guiSettings();
    float guiWidth = gui->width == -1 ? backWidth : gui->width;
    float guiHeight = gui->height == -1 ? backHeight : gui->height;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    AppSurface_GetWindowRect(&left, &top, &right, &bottom);
    auto mapX = [&](int32_t x) { return (float)x / guiWidth * (backWidth - 2.0f * (float)left) + (float)left; };
    auto mapY = [&](int32_t y) { return (float)y / guiHeight * (backHeight - 2.0f * (float)top) + (float)top; };
    rect[0] = mapX(key.left);
    rect[1] = mapY(key.top);
    rect[2] = mapX(key.right);
    rect[3] = mapY(key.bottom);
}

void VirtualKeys_Draw() {
    int shown = VirtualKeys_ShownCount();
    if (shown == 0) return;
    Graphics_SetGUIProjection();
    auto* v = (Vertex16*)VertexBatch_AllocQuads(nullptr, 16, (uint32_t)shown);
    if (!v) return;
    for (int i = 0; i < g_VirtualKeyCount && i < IO_VIRTUAL_KEY_COUNT; ++i) {
        if (!Shown(g_VirtualKeys[i])) continue;
        float r[4];
        VirtualKeys_MapRect(g_VirtualKeys[i], r);
        const float corners[4][2] = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
        for (const auto& c : corners) *v++ = {c[0], c[1], 0.0f, kWhite};
    }
}
