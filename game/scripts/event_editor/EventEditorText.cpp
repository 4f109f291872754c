#include "game/scripts/event_editor/EventEditorText.h"

#include "game/scripts/mods/ModGuard.h"

namespace kv_editor {

std::string CommittedText(const std::string& typed) {
    std::string out;
    out.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        unsigned char c = (unsigned char)typed[i];
        if (c == '\r' || c == '\n') {
            out += '#';
            if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
        } else if (c == '"') {
            out += '\'';
        } else if (c >= 0x20 && c != 0x7f) {
            out += (char)c;
        }
    }
    return out;
}

std::string TypedNameRefusal(const std::string& name) {
    if (name.size() > kTypedNameCap) return "longer than " + std::to_string(kTypedNameCap) + " bytes";
    std::string why = kv_mods::NameRefusal(name);
    if (!why.empty()) return why;
    if (name.find_first_of("/\\") != std::string::npos) return "a folder in the name";
    if (name == "." || name == "..") return "not a file name";
    return std::string();
}

}  // namespace kv_editor
