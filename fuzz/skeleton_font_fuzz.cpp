// Fuzz target for the skeleton texts and font files. The first input byte
// chooses what the rest feeds:
//   0  an atlas text;
//   1  skeleton JSON against the test skeleton's atlas, then, when it reads,
//      the skeleton posed by each of its animations at a few times;
//   2  an atlas and skeleton JSON, split at the first zero byte;
//   3  a font file, opened through FreeType as font_add opens one (its face,
//      character map, glyph metrics and kerning). An input that starts as a
//      TrueType or OpenType file does is taken whole as a font, so the
//      system's fonts serve as seeds.
// Nothing may read outside its input, leak, or crash.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/files/LoadSave.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/skeleton/SkeletonKit.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/values/Error.h"
#include "fuzz/FuzzSetup.h"
#include "tests/SkeletonFixture.h"

namespace {

void Quiet(const char*) {}

void Pose(const SkSkeletonData& data) {
    SkSkeleton skeleton(&data);
    skeleton.SetBonesToSetupPose();
    skeleton.SetSlotsToSetupPose();
    skeleton.UpdateWorldTransform();
    for (const auto& animation : data.animations) {
        if (!animation) continue;
        for (float t : {0.0f, 0.25f, 1.5f, 1e9f}) {
            SkAnimation_Apply(*animation, skeleton, t, true, 1.0f);
            skeleton.UpdateWorldTransform();
        }
    }
}

void RunSkeleton(const char* atlasText, size_t atlasLength, const char* json, size_t jsonLength) {
    std::string error;
    std::unique_ptr<SkAtlas> atlas = SkAtlas_Create(atlasText, atlasLength, "", "fuzz.atlas", {}, &error);
    if (!atlas || !json) return;
    std::unique_ptr<SkSkeletonData> data = SkSkeletonJson_Read(json, jsonLength, *atlas, "fuzz.json", &error);
    if (data) Pose(*data);
}

void RunFont(const uint8_t* data, size_t size) {
    File_SaveToSaveArea("fuzz.ttf", data, (int32_t)size);
    char path[FILE_PATH_CAPACITY];
    File_ResolveSavePath(path, sizeof path, "fuzz.ttf");
    {
        CFontVZ font;
        font.LoadFreeType(path, 12, false, false, 32, 127, true);
    }
    Texture_FreeAll();  // the glyph cache's page record, as at the end of a game
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Error_SetReporter(Quiet);
        fuzzsetup::SilenceOutput();
        fuzzsetup::UseMemorySaveArea();  // the font files go through it
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    if (size >= 4 && (std::memcmp(data, "\x00\x01\x00\x00", 4) == 0 || std::memcmp(data, "OTTO", 4) == 0 ||
                      std::memcmp(data, "true", 4) == 0 || std::memcmp(data, "ttcf", 4) == 0)) {
        RunFont(data, size);
        return 0;
    }
    const char* text = (const char*)data + 1;
    size_t n = size - 1;
    switch (data[0] % 4) {
    case 0: RunSkeleton(text, n, nullptr, 0); break;
    case 1: RunSkeleton(kSkeletonAtlas, std::strlen(kSkeletonAtlas), text, n); break;
    case 2: {
        const char* zero = (const char*)std::memchr(text, 0, n);
        size_t split = zero ? (size_t)(zero - text) : n;
        RunSkeleton(text, split, zero ? zero + 1 : "", zero ? n - split - 1 : 0);
        break;
    }
    case 3: RunFont(data + 1, n); break;
    }
    return 0;
}
