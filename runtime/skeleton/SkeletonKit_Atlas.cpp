// Atlas text: pages, each a name line followed by "key: values" lines, then
// its regions, each a name line followed by its own "key: values" lines
// (indented or not). A blank line ends a page; the next line names a new one.
// Region keys: "xy", "size", "orig", "offset" (or "bounds" and "offsets"),
// "rotate" (true, false or degrees), "index". Page keys: "size"; the others
// (format, filter, repeat, pma) are read and left.
#include <cstdlib>
#include <cstring>

#include "runtime/skeleton/SkeletonKit.h"

namespace {

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Up to `max` comma-separated integers; false unless exactly `want` parse.
bool Ints(const std::string& text, int want, int32_t* out) {
    int n = 0;
    const char* p = text.c_str();
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p || n >= want) return false;
        out[n++] = (int32_t)v;
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == ',') ++p;
        else if (*p) return false;
    }
    return n == want;
}

}  // namespace

SkAtlas::~SkAtlas() {
    if (hooks.dispose)
        for (auto& p : pages) hooks.dispose(p.get(), hooks.context);
}

SkAtlasRegion* SkAtlas::FindRegion(const std::string& name) const {
    for (const auto& r : regions)
        if (r->name == name) return r.get();
    return nullptr;
}

std::unique_ptr<SkAtlas> SkAtlas_Create(const char* text, size_t length, const std::string& directory,
                                        const std::string& file, const SkAtlasTextureHooks& hooks,
                                        std::string* error) {
    auto atlas = std::make_unique<SkAtlas>();
    std::vector<std::string> lines;
    {
        std::string cur;
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '\n') {
                lines.push_back(cur);
                cur.clear();
            } else {
                cur += text[i];
            }
        }
        lines.push_back(cur);
    }
    auto fail = [&](const std::string& where, const std::string& what) {
        *error = file + ": atlas " + where + ": " + what;
        return nullptr;
    };

    SkAtlasPage* page = nullptr;
    SkAtlasRegion* region = nullptr;
    bool pageSized = false;
    auto finishPage = [&]() {
        if (page && hooks.create) hooks.create(page, directory + page->name, hooks.context);
    };
    auto finishRegion = [&]() -> bool {
        if (!region) return true;
        SkAtlasRegion& r = *region;
        if (r.originalWidth == 0 && r.originalHeight == 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        return true;
    };
    bool expectPage = true;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string line = Trim(lines[n]);
        if (line.empty()) {
            if (!expectPage && !finishRegion()) return nullptr;
            region = nullptr;
            expectPage = true;
            continue;
        }
        const size_t colon = line.find(':');
        if (expectPage) {
            if (colon != std::string::npos && !page)
                return fail("line " + std::to_string(n + 1), "a page name was expected, found \"" + line + "\"");
            if (colon != std::string::npos) {
                // A key line right after a blank line continues the last region or page.
                expectPage = false;
            } else {
                finishPage();
                atlas->pages.push_back(std::make_unique<SkAtlasPage>());
                page = atlas->pages.back().get();
                page->name = line;
                pageSized = false;
                region = nullptr;
                expectPage = false;
                atlas->hooks = hooks;
                continue;
            }
        }
        if (colon == std::string::npos) {
            finishRegion();
            atlas->regions.push_back(std::make_unique<SkAtlasRegion>());
            region = atlas->regions.back().get();
            region->name = line;
            region->page = page;
            continue;
        }
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        int32_t v[4];
        if (!region) {
            const std::string where = "page \"" + page->name + "\" field \"" + key + "\"";
            if (key == "size") {
                if (!Ints(value, 2, v) || v[0] < 0 || v[1] < 0) return fail(where, "two sizes expected, found \"" + value + "\"");
                page->width = v[0];
                page->height = v[1];
                pageSized = true;
            }
            continue;
        }
        SkAtlasRegion& r = *region;
        const std::string where = "region \"" + r.name + "\" field \"" + key + "\"";
        if (key == "xy") {
            if (!Ints(value, 2, v)) return fail(where, "two numbers expected, found \"" + value + "\"");
            r.x = v[0], r.y = v[1];
        } else if (key == "size") {
            if (!Ints(value, 2, v) || v[0] < 0 || v[1] < 0) return fail(where, "two sizes expected, found \"" + value + "\"");
            r.width = v[0], r.height = v[1];
        } else if (key == "bounds") {
            if (!Ints(value, 4, v) || v[2] < 0 || v[3] < 0) return fail(where, "four numbers expected, found \"" + value + "\"");
            r.x = v[0], r.y = v[1], r.width = v[2], r.height = v[3];
        } else if (key == "orig") {
            if (!Ints(value, 2, v)) return fail(where, "two numbers expected, found \"" + value + "\"");
            r.originalWidth = v[0], r.originalHeight = v[1];
        } else if (key == "offset") {
            if (!Ints(value, 2, v)) return fail(where, "two numbers expected, found \"" + value + "\"");
            r.offsetX = v[0], r.offsetY = v[1];
        } else if (key == "offsets") {
            if (!Ints(value, 4, v)) return fail(where, "four numbers expected, found \"" + value + "\"");
            r.offsetX = v[0], r.offsetY = v[1], r.originalWidth = v[2], r.originalHeight = v[3];
        } else if (key == "rotate") {
            if (value == "true") r.degrees = 90;
            else if (value == "false") r.degrees = 0;
            else if (Ints(value, 1, v) && (v[0] == 0 || v[0] == 90)) r.degrees = v[0];
            else return fail(where, "true, false, 0 or 90 expected, found \"" + value + "\"");
        } else if (key == "index") {
            if (!Ints(value, 1, v)) return fail(where, "a number expected, found \"" + value + "\"");
        }
        (void)pageSized;
    }
    finishRegion();
    finishPage();
    if (atlas->pages.empty()) {
        *error = file + ": atlas: no page";
        return nullptr;
    }
    // Texture coordinates once every page knows its size (the hook may set it).
    for (auto& rp : atlas->regions) {
        SkAtlasRegion& r = *rp;
        const float pw = r.page->width > 0 ? (float)r.page->width : 1.0f;
        const float ph = r.page->height > 0 ? (float)r.page->height : 1.0f;
        const int32_t w = r.degrees == 90 ? r.height : r.width;
        const int32_t h = r.degrees == 90 ? r.width : r.height;
        r.u = (float)r.x / pw;
        r.v = (float)r.y / ph;
        r.u2 = (float)(r.x + w) / pw;
        r.v2 = (float)(r.y + h) / ph;
    }
    return atlas;
}
