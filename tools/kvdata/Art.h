// The art vocabulary of the placeholder pictures: the shapes a `paint` line
// of the manifests lays over frames of a sprite, in the colour indices 0..3
// the palette shader recolours (see Assets.h). Seeded shapes (icons, sigils,
// portraits) take the seed plus the frame number, so every frame of a sheet
// of them is its own.
#pragma once

#include <cstdint>

#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Manifest.h"

namespace KvData {

// Paints the shape over frame `frame` of the picture.
void PaintShape(Picture& p, const FramePaint& shape, int32_t frame);

}  // namespace KvData
