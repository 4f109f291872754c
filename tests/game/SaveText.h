// The save file's text as its writers leave it, read back line by line by
// the tests: "[section]" headers and key="value" lines ending in "\r\n".
#pragma once

#include <functional>
#include <sstream>
#include <string>

namespace save_text {

// Calls `section` with each header's name and `pair` with each key and value
// in the order the text holds them.
inline void Walk(const std::string& text, const std::function<void(const std::string&)>& section,
                 const std::function<void(const std::string&, const std::string&, const std::string&)>& pair) {
    std::istringstream in(text);
    std::string current;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1 && line[0] == '[') {
            current = line.substr(1, line.size() - 2);
            section(current);
        } else if (size_t eq = line.find("=\""); eq != std::string::npos) {
            pair(current, line.substr(0, eq), line.substr(eq + 2, line.size() - eq - 3));
        }
    }
}

}  // namespace save_text
