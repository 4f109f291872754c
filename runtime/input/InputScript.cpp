#include "runtime/input/InputScript.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <map>
#include <sstream>

#include "runtime/input/IO_Main.h"

namespace {

// A whole decimal number within [least, most].
bool Number(const std::string& w, int32_t* out, long long least = -100000, long long most = 100000) {
    if (w.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(w.c_str(), &end, 10);
    if (!end || *end || errno == ERANGE || v < least || v > most) return false;
    *out = (int32_t)v;
    return true;
}

// The last frame a script may name: a tap or click at it still has a frame
// for its release, and the frame count stays an int32.
constexpr long long kLastFrame = 0x7FFFFFFFll - 3;

using Action = InputScript::Action;

std::string Lower(std::string s) {
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

// Windows virtual-key codes, as the runtime's keyboard state holds them.
bool KeyCode(const std::string& word, int32_t* code) {
    std::string w = Lower(word);
    if (w.size() == 1 && std::isalnum((unsigned char)w[0])) {
        *code = std::toupper((unsigned char)w[0]);
        return true;
    }
    static const std::map<std::string, int32_t> names = {
        {"backspace", 8}, {"tab", 9},    {"enter", 13}, {"shift", 16}, {"control", 17}, {"ctrl", 17},
        {"alt", 18},      {"escape", 27}, {"space", 32}, {"left", 37},  {"up", 38},       {"right", 39},
        {"down", 40},     {"delete", 46}};
    auto it = names.find(w);
    if (it != names.end()) {
        *code = it->second;
        return true;
    }
    int32_t n = 0;
    if (w.size() >= 2 && w[0] == 'f' && Number(w.substr(1), &n) && n >= 1 && n <= 12) {
        *code = 111 + n;
        return true;
    }
    if (Number(w, &n) && n >= 8 && n < IO_KEY_COUNT) {
        *code = n;
        return true;
    }
    return false;
}

bool Button(const std::string& word, int32_t* button) {
    std::string w = Lower(word);
    if (w == "left") *button = 1;
    else if (w == "right") *button = 2;
    else if (w == "middle") *button = 3;
    else return false;
    return true;
}

// One frame's values as a recording holds them: the mouse of device 0 (its
// position, last and current button, each button's held, released and
// pressed, the wheel), then the keyboard (last and current key, each key's
// held, released and pressed, the three overrides).
constexpr size_t kFrameValues = 4 + 3 * IO_BUTTON_COUNT + 2 + 2 + 3 * IO_KEY_COUNT + 3;

// Little-endian, written where `p` points, which moves on past it.
void Put(uint8_t*& p, int32_t v) {
    const uint32_t u = (uint32_t)v;
    p[0] = (uint8_t)u, p[1] = (uint8_t)(u >> 8), p[2] = (uint8_t)(u >> 16), p[3] = (uint8_t)(u >> 24);
    p += 4;
}

}  // namespace

bool InputScript_LooksLikeText(const uint8_t* data, size_t size) {
    // A compressed recording is a zlib stream (first byte 0x78).
    return size == 0 || data[0] != 0x78;
}

bool InputScript::Parse(const std::string& text, std::string* error) {
    *this = InputScript();
    std::istringstream in(text);
    std::string line;
    int32_t last = 0, end = -1;
    for (int n = 1; std::getline(in, line); ++n) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            *error = "line " + std::to_string(n) + ": " + what + ": " + line;
            actions_.clear();
            return false;
        };
        int32_t frame = 0;
        if (w.size() < 4 || Lower(w[0]) != "at" || Lower(w[1]) != "frame" || !Number(w[2], &frame, 0, kLastFrame))
            return fail("expected \"at frame N\" and an action");
        std::string verb = Lower(w[3]);
        size_t rest = w.size() - 4;
        Action a{Action::Move};
        a.frame = frame;
        int32_t button = 1;
        if (verb == "move") {
            if (rest != 2 || !Number(w[4], &a.x) || !Number(w[5], &a.y)) return fail("move needs X and Y");
            actions_.push_back(a);
        } else if (verb == "press" || verb == "click") {
            size_t at = 4;
            if (rest >= 2 && Number(w[4], &a.x) && Number(w[5], &a.y)) {
                a.moves = true;
                at = 6;
            } else if (verb == "click") {
                return fail("click needs X and Y");
            }
            if (at < w.size() && !Button(w[at++], &button)) return fail("unknown mouse button");
            if (at != w.size()) return fail("too many words");
            a.kind = Action::Press;
            a.code = button;
            actions_.push_back(a);
            if (verb == "click") {
                Action up{Action::Release};
                up.frame = frame + 1;
                up.code = button;
                actions_.push_back(up);
                frame += 1;
            }
        } else if (verb == "release") {
            if (rest > 1 || (rest == 1 && !Button(w[4], &button))) return fail("release takes only a mouse button");
            a.kind = Action::Release;
            a.code = button;
            actions_.push_back(a);
        } else if (verb == "key") {
            std::string how = rest == 2 ? Lower(w[5]) : "";
            if (rest != 2 || !KeyCode(w[4], &a.code) || (how != "down" && how != "up" && how != "tap"))
                return fail("key needs a key and down, up or tap");
            a.kind = how == "up" ? Action::KeyUp : Action::KeyDown;
            actions_.push_back(a);
            if (how == "tap") {
                Action up{Action::KeyUp};
                up.frame = frame + 1;
                up.code = a.code;
                actions_.push_back(up);
                frame += 1;
            }
        } else if (verb == "type") {
            // The text as written, after the one space that follows the verb.
            size_t at = Lower(line).find("type");
            std::string text = line.substr(at + 4);
            if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.erase(0, 1);
            while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
            if (text.empty()) return fail("type needs a text");
            a.kind = Action::Type;
            a.code = (int32_t)texts_.size();
            texts_.push_back(text);
            actions_.push_back(a);
        } else if (verb == "end") {
            if (rest != 0) return fail("end takes nothing more");
            end = frame;
            continue;
        } else {
            return fail("unknown action " + w[3]);
        }
        last = std::max(last, frame);
    }
    // Lines may come in any order; one frame's actions keep the order written.
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const Action& x, const Action& y) { return x.frame < y.frame; });
    frames_ = end >= 0 ? end : last + 2;
    return true;
}

bool InputScript::SameBefore(const InputScript& other, int32_t frame) const {
    auto before = [frame](const std::vector<Action>& actions) {
        size_t n = 0;
        while (n < actions.size() && actions[n].frame < frame) ++n;
        return n;
    };
    const size_t n = before(actions_);
    if (before(other.actions_) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const Action& a = actions_[i];
        const Action& b = other.actions_[i];
        if (a.kind != b.kind || a.frame != b.frame || a.x != b.x || a.y != b.y || a.moves != b.moves) return false;
        if (a.kind == Action::Type ? texts_[a.code] != other.texts_[b.code] : a.code != b.code) return false;
    }
    return true;
}

void InputScript::NextFrame(std::vector<uint8_t>* out) {
    bool pressed[IO_BUTTON_COUNT] = {}, released[IO_BUTTON_COUNT] = {};
    bool kp[IO_KEY_COUNT] = {}, kr[IO_KEY_COUNT] = {};
    typed_.clear();
    for (; next_ < actions_.size() && actions_[next_].frame <= frame_; ++next_) {
        const Action& a = actions_[next_];
        int bi = a.code - 1;
        switch (a.kind) {
            case Action::Move: mx_ = a.x, my_ = a.y; break;
            case Action::Press:
                if (a.moves) mx_ = a.x, my_ = a.y;
                if (!held_[bi]) pressed[bi] = true;
                held_[bi] = true;
                lastButton_ = a.code;
                break;
            case Action::Release:
                if (held_[bi]) released[bi] = true;
                held_[bi] = false;
                break;
            case Action::KeyDown:
                if (!keys_[a.code]) kp[a.code] = true;
                keys_[a.code] = true;
                lastKey_ = a.code;
                break;
            case Action::KeyUp:
                if (keys_[a.code]) kr[a.code] = true;
                keys_[a.code] = false;
                break;
            case Action::Type: typed_ += texts_[a.code]; break;
        }
    }
    ++frame_;
    int32_t current = 0;
    for (int i = 0; i < IO_BUTTON_COUNT && !current; ++i)
        if (held_[i]) current = i + 1;
    // Made in place, the frame's size known (a play script makes one each
    // frame it runs).
    const size_t start = out->size();
    out->resize(start + 4 * kFrameValues);
    uint8_t* b = out->data() + start;
    Put(b, mx_);
    Put(b, my_);
    Put(b, lastButton_);
    Put(b, current);
    for (int i = 0; i < IO_BUTTON_COUNT; ++i) {
        Put(b, held_[i]);
        Put(b, released[i]);
        Put(b, pressed[i]);
    }
    Put(b, 0);  // wheel up
    Put(b, 0);  // wheel down
    int32_t currentKey = 0;
    for (int k = 0; k < IO_KEY_COUNT && !currentKey; ++k)
        if (keys_[k]) currentKey = k;
    Put(b, lastKey_);
    Put(b, currentKey);
    for (int k = 0; k < IO_KEY_COUNT; ++k) {
        Put(b, keys_[k]);
        Put(b, kr[k]);
        Put(b, kp[k]);
    }
    Put(b, 0);
    Put(b, 0);
    Put(b, 0);
    assert(b == out->data() + out->size());
}
