// The draw states the game's screens draw with, in the order a walk first
// meets them: made by benchmarks/record_draw_states.sh (do not edit by hand).
#include "runtime/graphics/DrawStateList.h"

const char* DrawStateList_Recorded() {
    return R"(# walks: title road
state textured+white source=33c53ae26b659fad topology=4 layout=24;4:16:0,1:28:8,0:6:12 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:28:0:1:1:1:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:0:1:0:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,0,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:28:0:1:0:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:0:1:1:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,0,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:0:1:0:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader source=03d3afe7f1a28890 topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:0:1:1:1:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:1:1:0:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:28:0:1:1:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader source=5bef61426b19ddd1 topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:28:0:1:1:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:28:1:1:1:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,0,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:1:1:0:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,0,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:0:1:1:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:1:1:1:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader source=5bef61426b19ddd1 topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:28:1:1:1:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader source=5bef61426b19ddd1 topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:0:1:0:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader source=5bef61426b19ddd1 topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:1:1:0:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:1:1:3:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
state shader,%20white%20colour source=520a482ea25ec13c topology=4 layout=24;0:6:12,1:28:8,4:16:0 blend=0,1,5,6,1,5,6,1,15 depth=0,1,4,0,255,255,1,1,1,8,1,1,1,8 raster=3,1,0,0,1,1 textures=0:115:0:1:2:1:3:3:3:1:16:0:0:16,1:28:0:1:1:21:3:3:3:1:16:0:0:16 targets=28,0,0,0,0
)";
}
