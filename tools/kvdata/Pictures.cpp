#include "tools/kvdata/Pictures.h"

#include <unistd.h>

#include <librsvg/rsvg.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <climits>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "tools/kvdata/Art.h"

namespace KvData {

namespace {

// The converter's revision: raise it when the conversion of rendered pixels
// to indices changes, so every cached render is drawn again.
constexpr int kConverterRevision = 1;

std::string At(const std::string& file, int line) { return file + (line > 0 ? ":" + std::to_string(line) : "") + ": "; }

bool StartsWith(const std::string& s, size_t at, const char* with) { return s.compare(at, std::strlen(with), with) == 0; }

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The five named entities and character references, as attribute values
// hold them; anything else is left as written (librsvg refuses it).
std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        size_t semi = s.find(';', i);
        if (semi == std::string::npos) {
            out += s[i];
            continue;
        }
        std::string name = s.substr(i + 1, semi - i - 1);
        long code = -1;
        if (name == "lt") code = '<';
        else if (name == "gt") code = '>';
        else if (name == "amp") code = '&';
        else if (name == "quot") code = '"';
        else if (name == "apos") code = '\'';
        else if (name.size() > 1 && name[0] == '#')
            code = name[1] == 'x' ? std::strtol(name.c_str() + 2, nullptr, 16) : std::strtol(name.c_str() + 1, nullptr, 10);
        if (code > 0 && code < 128) {
            out += (char)code;
            i = semi;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The name at `at` (up to a blank, '/', '>' or '=').
size_t NameEnd(const std::string& s, size_t at) {
    while (at < s.size() && !Blank(s[at]) && s[at] != '/' && s[at] != '>' && s[at] != '=' && s[at] != '<') ++at;
    return at;
}

}  // namespace

const std::string* XmlElement::Attribute(const std::string& key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

std::string XmlElement::LocalName() const {
    size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

bool ScanXml(const std::string& text, const std::string& file, std::vector<XmlElement>* elements, std::string* error) {
    elements->clear();
    std::vector<size_t> open;  // the elements not closed yet
    size_t counted = 0;
    int line = 1;
    auto lineAt = [&](size_t pos) {
        for (; counted < pos && counted < text.size(); ++counted)
            if (text[counted] == '\n') ++line;
        return line;
    };
    auto fail = [&](int at, const std::string& what) {
        *error = At(file, at) + what;
        return false;
    };
    bool rooted = false;  // the root element has closed
    size_t i = StartsWith(text, 0, "\xEF\xBB\xBF") ? 3 : 0, n = text.size();  // past a byte order mark
    while (i < n) {
        size_t lt = text.find('<', i);
        size_t stop = lt == std::string::npos ? n : lt;
        if (open.empty())
            for (size_t k = i; k < stop; ++k)
                if (!Blank(text[k])) return fail(lineAt(k), "text outside the root element");
        if (lt == std::string::npos) break;
        int at = lineAt(lt);
        if (StartsWith(text, lt, "<!--")) {
            size_t e = text.find("-->", lt + 4);
            if (e == std::string::npos) return fail(at, "a comment is not closed");
            i = e + 3;
            continue;
        }
        if (StartsWith(text, lt, "<![CDATA[")) {
            size_t e = text.find("]]>", lt + 9);
            if (e == std::string::npos || open.empty()) return fail(at, "a CDATA section outside the root or not closed");
            i = e + 3;
            continue;
        }
        if (StartsWith(text, lt, "<?")) {
            size_t e = text.find("?>", lt + 2);
            if (e == std::string::npos) return fail(at, "a processing instruction is not closed");
            i = e + 2;
            continue;
        }
        if (StartsWith(text, lt, "<!")) {
            // A DOCTYPE or any other declaration: entities and external
            // subsets would let in text this scan does not see, and a
            // picture needs none of them.
            return fail(at, "a picture declares no entities: no DOCTYPE or other declaration");
        }
        if (StartsWith(text, lt, "</")) {
            size_t nameEnd = NameEnd(text, lt + 2);
            std::string name = text.substr(lt + 2, nameEnd - lt - 2);
            size_t gt = nameEnd;
            while (gt < n && Blank(text[gt])) ++gt;
            if (gt >= n || text[gt] != '>') return fail(at, "the end tag </" + name + "> is not closed");
            if (open.empty()) return fail(at, "</" + name + "> closes no element");
            XmlElement& top = (*elements)[open.back()];
            if (top.name != name)
                return fail(at, "</" + name + "> closes <" + top.name + "> (line " + std::to_string(top.line) + ")");
            top.end = gt + 1;
            open.pop_back();
            if (open.empty()) rooted = true;
            i = gt + 1;
            continue;
        }
        size_t nameEnd = NameEnd(text, lt + 1);
        std::string name = text.substr(lt + 1, nameEnd - lt - 1);
        if (name.empty()) return fail(at, "a '<' that starts no tag");
        if (rooted) return fail(at, "a second root element <" + name + ">");
        XmlElement e;
        e.name = name;
        e.line = at;
        e.begin = lt;
        e.parent = open.empty() ? -1 : (int)open.back();
        size_t j = nameEnd;
        while (true) {
            while (j < n && Blank(text[j])) ++j;
            if (j >= n) return fail(at, "the tag <" + name + "> is not closed");
            if (text[j] == '>') {
                e.openEnd = j + 1;
                break;
            }
            if (StartsWith(text, j, "/>")) {
                e.selfClosing = true;
                e.openEnd = e.end = j + 2;
                break;
            }
            size_t keyEnd = NameEnd(text, j);
            std::string key = text.substr(j, keyEnd - j);
            if (key.empty()) return fail(lineAt(j), "a stray '" + std::string(1, text[j]) + "' in the tag <" + name + ">");
            j = keyEnd;
            while (j < n && Blank(text[j])) ++j;
            if (j >= n || text[j] != '=') return fail(lineAt(j), "the attribute " + key + " of <" + name + "> has no value");
            ++j;
            while (j < n && Blank(text[j])) ++j;
            if (j >= n || (text[j] != '"' && text[j] != '\''))
                return fail(lineAt(j), "the value of " + key + " of <" + name + "> is not quoted");
            size_t close = text.find(text[j], j + 1);
            if (close == std::string::npos)
                return fail(lineAt(j), "the value of " + key + " of <" + name + "> is not closed");
            std::string value = text.substr(j + 1, close - j - 1);
            if (value.find('<') != std::string::npos)
                return fail(lineAt(j), "the value of " + key + " of <" + name + "> holds a '<'");
            e.attributes.emplace_back(key, Decode(value));
            j = close + 1;
        }
        elements->push_back(e);
        if (!e.selfClosing)
            open.push_back(elements->size() - 1);
        else if (open.empty())
            rooted = true;
        i = e.openEnd;
    }
    if (!open.empty()) {
        const XmlElement& e = (*elements)[open.back()];
        return fail(e.line, "<" + e.name + "> is not closed");
    }
    if (elements->empty()) return fail(0, "no element: not an SVG file");
    return true;
}

namespace {

struct Reference {
    std::string id;
    int line;
};

// The elements a picture is drawn with: shapes, groups, definitions and
// their uses, patterns and clip paths (content/README.md). Anything else
// (filters, masks, scripts, foreign content) is refused: none is
// needed, and some cost the renderer without bound.
const std::set<std::string>& DrawnElements() {
    static const std::set<std::string> names = {"svg",     "g",    "defs",    "symbol", "use",     "rect",
                                                "path",    "line", "polygon", "polyline", "circle", "ellipse",
                                                "pattern", "clipPath", "style", "title", "desc"};
    return names;
}

// The attributes those elements take: geometry, placement, references, the
// fill and stroke, and the pictures' own data-pose.
const std::set<std::string>& DrawnAttributes() {
    static const std::set<std::string> names = {
        "xmlns", "xmlns:xlink", "id", "data-pose", "width", "height", "x", "y", "x1", "y1", "x2", "y2", "cx", "cy",
        "r", "rx", "ry", "d", "points", "transform", "viewBox", "preserveAspectRatio", "href", "xlink:href",
        "patternUnits", "patternContentUnits", "patternTransform", "clipPathUnits", "clip-path", "clip-rule",
        "shape-rendering", "fill", "fill-rule", "fill-opacity", "stroke", "stroke-width", "stroke-linejoin",
        "stroke-linecap", "stroke-dasharray", "stroke-dashoffset", "stroke-miterlimit", "stroke-opacity",
        "opacity", "color", "visibility", "display", "overflow", "version", "class", "style"};
    return names;
}

// Why an element of that local name (written `shown`) may not be drawn
// ("" when it may).
std::string ElementWhy(const std::string& local, const std::string& shown) {
    if (local == "text") return "<text> is not drawn (fonts differ between machines): draw the letters as shapes";
    if (local == "image") return "<image> is not drawn: draw the picture itself";
    if (local == "filter" || (local.size() > 2 && local.compare(0, 2, "fe") == 0))
        return "<" + shown + "> is not drawn: a picture uses no filters";
    if (!DrawnElements().count(shown))
        return "<" + shown + "> is not an element a picture is drawn with (shapes, <g>, <defs>, <symbol>, <use>, "
               "<pattern>, <clipPath>)";
    return std::string();
}

// Why an element may not be drawn ("" when it may).
std::string Forbidden(const XmlElement& e) {
    const std::string why = ElementWhy(e.LocalName(), e.name);
    if (!why.empty()) return why;
    for (const auto& [key, value] : e.attributes) {
        if ((key == "href" || (key.size() > 5 && key.compare(key.size() - 5, 5, ":href") == 0)) &&
            (value.empty() || value[0] != '#'))
            return "<" + e.name + "> names " + value + ": a picture names only the #ids it or the motifs define";
        if (!DrawnAttributes().count(key))
            return "the attribute " + key + " of <" + e.name + "> is not one a picture is drawn with";
    }
    return std::string();
}

void UrlReferences(const std::string& value, int line, std::vector<Reference>* out) {
    for (size_t at = value.find("url("); at != std::string::npos; at = value.find("url(", at + 4)) {
        size_t k = at + 4;
        while (k < value.size() && (Blank(value[k]) || value[k] == '\'' || value[k] == '"')) ++k;
        if (k >= value.size() || value[k] != '#') continue;
        size_t end = ++k;
        while (end < value.size() && value[end] != ')' && value[end] != '\'' && value[end] != '"' && !Blank(value[end]))
            ++end;
        if (end > k) out->push_back({value.substr(k, end - k), line});
    }
}

// The #ids an element names: href and xlink:href of "#id", url(#id) in any
// attribute, and in the text of a <style> (`text` the one its offsets are in).
void References(const std::string& text, const XmlElement& e, std::vector<Reference>* out) {
    for (const auto& [key, value] : e.attributes) {
        if ((key == "href" || (key.size() > 5 && key.compare(key.size() - 5, 5, ":href") == 0)) && value.size() > 1 &&
            value[0] == '#')
            out->push_back({value.substr(1), e.line});
        UrlReferences(value, e.line, out);
    }
    if (e.LocalName() == "style" && !e.selfClosing && e.end > e.openEnd)
        UrlReferences(text.substr(e.openEnd, e.end - e.openEnd), e.line, out);
}

// ---- The drawing as an XML parser reads it ----
//
// Every drawing (a picture, a motif file, and the composed picture handed
// to librsvg) is read by libxml2 as UTF-8, without a DTD, entities, network
// access or XInclude, and its tree is checked against what the pictures
// are drawn with: the elements and attributes above, in the SVG namespace
// (xlink:href in the XLink one), style properties of the same kinds in a
// style="..." attribute or a <style> element, no url( but to a #id of the
// drawing, no data: anywhere, no escape or comment in a style that could
// hide either, and a size within bounds. librsvg is given the checked tree
// as libxml2 writes it back, never the text the scan read.

constexpr size_t kLargestStyle = 64u << 10;   // bytes of one style text
constexpr size_t kMostElements = 200000;      // elements of one drawing

const char* const kSvgNamespace = "http://www.w3.org/2000/svg";
const char* const kXlinkNamespace = "http://www.w3.org/1999/xlink";

// The style properties a picture may set: the presentation attributes
// above that are properties.
const std::set<std::string>& DrawnProperties() {
    static const std::set<std::string> names = {
        "fill", "fill-rule", "fill-opacity", "stroke", "stroke-width", "stroke-linejoin", "stroke-linecap",
        "stroke-dasharray", "stroke-dashoffset", "stroke-miterlimit", "stroke-opacity", "opacity", "color",
        "visibility", "display", "overflow", "shape-rendering", "clip-path", "clip-rule"};
    return names;
}

// The functions a value may call: the transforms and url(#id).
const std::set<std::string>& DrawnFunctions() {
    static const std::set<std::string> names = {"url", "matrix", "translate", "scale", "rotate", "skewX", "skewY"};
    return names;
}

// The line of the byte at `at` (from 1).
int LineOf(const std::string& text, size_t at) {
    return 1 + (int)std::count(text.begin(), text.begin() + (ptrdiff_t)std::min(at, text.size()), '\n');
}

// The offset of the first byte that is not UTF-8 (overlong forms, UTF-16
// surrogates and code points past U+10FFFF included), npos when all are.
size_t NotUtf8(const std::string& s) {
    const unsigned char* b = (const unsigned char*)s.data();
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = b[i];
        size_t more;
        unsigned least;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1, least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, least = 0x10000;
        } else {
            return i;
        }
        if (i + more >= n) return i;
        unsigned code = c & (0x3F >> more);
        for (size_t k = 1; k <= more; ++k) {
            if (i + k >= n || (b[i + k] & 0xC0) != 0x80) return i;
            code = code << 6 | (b[i + k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        i += more + 1;
    }
    return std::string::npos;
}

// Why a value (an attribute's, or a style property's) may not be drawn:
// "" when it may. No data: (nor any other scheme), no call but the
// transforms and url(#id), no escape.
std::string ValueWhy(const std::string& value) {
    std::string lower = value;
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    if (lower.find("data:") != std::string::npos) return "holds data:, which a picture never uses";
    if (value.find('\\') != std::string::npos) return "holds a '\\', which a picture never uses";
    for (size_t open = value.find('('); open != std::string::npos; open = value.find('(', open + 1)) {
        size_t start = open;
        while (start > 0 && (std::isalnum((unsigned char)value[start - 1]) || value[start - 1] == '-')) --start;
        const std::string name = value.substr(start, open - start);
        if (!DrawnFunctions().count(name)) return "calls " + name + "(, which a picture never uses";
        if (name != "url") continue;
        size_t k = open + 1;
        while (k < value.size() && (Blank(value[k]) || value[k] == '\'' || value[k] == '"')) ++k;
        if (k >= value.size() || value[k] != '#') return "holds a url( to something but a #id of the drawing";
    }
    return std::string();
}

// Why a list of style declarations ("fill:#000; stroke:none") may not be
// drawn: "" when every property is one a picture sets to a value it may.
std::string DeclarationsWhy(const std::string& text) {
    if (text.find("/*") != std::string::npos) return "holds a comment, which could hide what it sets";
    if (text.find('@') != std::string::npos) return "holds an at-rule ('@'), which a picture never uses";
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        const std::string declaration = text.substr(at, end - at);
        at = end + 1;
        if (declaration.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        const size_t colon = declaration.find(':');
        if (colon == std::string::npos) return "holds \"" + declaration.substr(0, 40) + "\", which sets no property";
        std::string property = declaration.substr(0, colon);
        property.erase(0, property.find_first_not_of(" \t\r\n"));
        property.erase(property.find_last_not_of(" \t\r\n") + 1);
        if (!DrawnProperties().count(property))
            return "sets " + property.substr(0, 40) + ", which is not a property a picture is drawn with";
        const std::string why = ValueWhy(declaration.substr(colon + 1));
        if (!why.empty()) return "sets " + property + ", which " + why;
    }
    return std::string();
}

// Why a <style> element's text may not be drawn: rules of simple selectors
// (names, classes, ids) and declarations a style attribute may hold.
std::string StyleSheetWhy(const std::string& text) {
    if (text.size() > kLargestStyle)
        return "is " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(kLargestStyle) +
               " a picture's style may be";
    size_t at = 0;
    while (true) {
        const size_t open = text.find('{', at);
        const std::string selectors = text.substr(at, open == std::string::npos ? std::string::npos : open - at);
        if (selectors.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.#,*> \t\r\n") !=
            std::string::npos)
            return "holds \"" + selectors.substr(0, 40) + "\", which is no list of simple selectors";
        if (open == std::string::npos) {
            if (selectors.find_first_not_of(" \t\r\n") != std::string::npos) return "ends in a rule without declarations";
            return std::string();
        }
        const size_t close = text.find('}', open);
        if (close == std::string::npos) return "holds a rule that is not closed";
        const std::string declarations = text.substr(open + 1, close - open - 1);
        if (declarations.find('{') != std::string::npos) return "holds a rule inside a rule";
        const std::string why = DeclarationsWhy(declarations);
        if (!why.empty()) return why;
        at = close + 1;
    }
}

void InitXml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Swallows libxml2's messages (the parse's last error is read instead).
void Quiet(void*, const char*, ...) {}

// The drawing checked before anything reads it as XML: its size, UTF-8
// throughout, and an XML declaration (if any) that names UTF-8. False with
// "file:line: what".
bool CheckBytes(const std::string& file, const std::string& text, std::string* error) {
    if (text.size() > kLargestDrawing) {
        *error = At(file, 0) + "the drawing is larger than the " + std::to_string(kLargestDrawing) +
                 " bytes a picture may be";
        return false;
    }
    const size_t bad = NotUtf8(text);
    if (bad != std::string::npos) {
        *error = At(file, LineOf(text, bad)) + "a byte that is not UTF-8 (a drawing is written in UTF-8)";
        return false;
    }
    const size_t start = StartsWith(text, 0, "\xEF\xBB\xBF") ? 3 : 0;
    if (StartsWith(text, start, "<?xml")) {
        const size_t end = text.find("?>", start);
        const std::string declaration = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t encoding = declaration.find("encoding");
        if (encoding != std::string::npos) {
            size_t q = declaration.find_first_of("\"'", encoding);
            size_t e = q == std::string::npos ? q : declaration.find(declaration[q], q + 1);
            std::string name = q == std::string::npos || e == std::string::npos ? "" : declaration.substr(q + 1, e - q - 1);
            for (char& c : name) c = (char)std::toupper((unsigned char)c);
            if (name != "UTF-8" && name != "UTF8") {
                *error = At(file, LineOf(text, start)) + "the drawing declares the encoding " +
                         (q == std::string::npos ? std::string("(unreadable)") : declaration.substr(q + 1, e - q - 1)) +
                         ": a drawing is written in UTF-8";
                return false;
            }
        }
    }
    if (text.find("<!DOCTYPE") != std::string::npos || text.find("<!ENTITY") != std::string::npos) {
        const size_t at = std::min(text.find("<!DOCTYPE"), text.find("<!ENTITY"));
        *error = At(file, LineOf(text, at)) + "a picture declares no entities: no DOCTYPE or other declaration";
        return false;
    }
    return true;
}

// Why a node of the parsed tree may not be drawn ("" when it may), with its
// line in *line.
std::string NodeWhy(xmlNode* node, int* line) {
    *line = (int)xmlGetLineNo(node);
    switch (node->type) {
        case XML_ELEMENT_NODE: break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE: return std::string();
        case XML_ENTITY_REF_NODE: return "an entity reference, which a picture never uses";
        case XML_PI_NODE: return "a processing instruction, which a picture never uses";
        default: return "a node of a kind a picture never uses";
    }
    const std::string local = (const char*)node->name;
    const std::string shown = node->ns && node->ns->prefix ? std::string((const char*)node->ns->prefix) + ":" + local : local;
    const std::string elementWhy = ElementWhy(local, shown);
    if (!elementWhy.empty()) return elementWhy;
    if (!node->ns || std::strcmp((const char*)node->ns->href, kSvgNamespace) != 0)
        return "<" + shown + "> is not an SVG element (the drawing's elements are in " + kSvgNamespace + ")";
    for (xmlNs* ns = node->nsDef; ns; ns = ns->next)
        if (!ns->href || (std::strcmp((const char*)ns->href, kSvgNamespace) != 0 &&
                          std::strcmp((const char*)ns->href, kXlinkNamespace) != 0))
            return "<" + shown + "> declares the namespace " + (ns->href ? (const char*)ns->href : "") +
                   ", which a picture never uses";
    for (xmlAttr* a = node->properties; a; a = a->next) {
        std::string key = (const char*)a->name;
        if (a->ns) {
            if (!a->ns->href || std::strcmp((const char*)a->ns->href, kXlinkNamespace) != 0 || key != "href")
                return "the attribute " + key + " of <" + shown + "> is in a namespace a picture never uses";
            key = "xlink:href";
        }
        if (!DrawnAttributes().count(key) || key == "xmlns" || key == "xmlns:xlink")
            return "the attribute " + key + " of <" + shown + "> is not one a picture is drawn with";
        xmlChar* raw = xmlNodeListGetString(node->doc, a->children, 1);
        const std::string value = raw ? (const char*)raw : "";
        xmlFree(raw);
        if ((key == "href" || key == "xlink:href") && (value.empty() || value[0] != '#'))
            return "<" + shown + "> names " + value.substr(0, 80) + ": a picture names only the #ids it or the motifs define";
        const std::string why = key == "style" ? DeclarationsWhy(value) : ValueWhy(value);
        if (!why.empty()) return "the attribute " + key + " of <" + shown + "> " + why;
    }
    if (local == "style") {
        std::string sheet;
        for (xmlNode* c = node->children; c; c = c->next) {
            if (c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE && c->type != XML_COMMENT_NODE)
                return "<style> holds an element";
            if (c->type != XML_COMMENT_NODE && c->content) sheet += (const char*)c->content;
            if (sheet.size() > kLargestStyle) break;
        }
        const std::string why = StyleSheetWhy(sheet);
        if (!why.empty()) return "<style> " + why;
    }
    return std::string();
}

// Parses the drawing and checks its tree; with `written`, the checked tree
// as libxml2 writes it (what librsvg is given). False with "file:line: what".
bool CheckDrawing(const std::string& file, const std::string& text, std::string* error, std::string* written = nullptr) {
    if (!CheckBytes(file, text, error)) return false;
    InitXml();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        *error = At(file, 0) + "no XML parser";
        return false;
    }
    xmlSetGenericErrorFunc(nullptr, Quiet);
    // No XML_PARSE_NOENT (entities stay unexpanded), no DTD loading or
    // validation, no XInclude; no network access.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOXINCNODE;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, text.data(), (int)text.size(), file.c_str(), "UTF-8", options);
    if (!doc) {
        const xmlError* e = xmlCtxtGetLastError(ctxt);
        std::string why = e && e->message ? e->message : "it is not well-formed XML";
        while (!why.empty() && Blank(why.back())) why.pop_back();
        *error = At(file, e ? e->line : 0) + "not a drawing an XML parser reads: " + why;
        xmlFreeParserCtxt(ctxt);
        return false;
    }
    xmlFreeParserCtxt(ctxt);
    auto fail = [&](int line, const std::string& why) {
        *error = At(file, line) + why;
        xmlFreeDoc(doc);
        return false;
    };
    if (doc->intSubset || doc->extSubset) return fail(1, "a picture declares no entities: no DOCTYPE or other declaration");
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root) return fail(0, "no element: not an SVG file");
    for (xmlNode* top = doc->children; top; top = top->next)
        if (top->type != XML_ELEMENT_NODE && top->type != XML_COMMENT_NODE)
            return fail((int)xmlGetLineNo(top), "a node beside the root that a picture never uses");
    // Depth first, on a stack of our own (a drawing may nest deep).
    size_t elements = 0;
    std::vector<xmlNode*> stack = {root};
    while (!stack.empty()) {
        xmlNode* node = stack.back();
        stack.pop_back();
        int line = 0;
        const std::string why = NodeWhy(node, &line);
        if (!why.empty()) return fail(line, why);
        if (node->type != XML_ELEMENT_NODE) continue;
        if (++elements > kMostElements)
            return fail(line, "more than " + std::to_string(kMostElements) + " elements: no drawing needs so many");
        for (xmlNode* c = node->last; c; c = c->prev) stack.push_back(c);
    }
    if (written) {
        xmlBufferPtr buffer = xmlBufferCreate();
        xmlSaveCtxtPtr save = buffer ? xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML) : nullptr;
        const bool saved = save && xmlSaveDoc(save, doc) >= 0;
        if (save) xmlSaveClose(save);
        if (saved) written->assign((const char*)xmlBufferContent(buffer), (size_t)xmlBufferLength(buffer));
        if (buffer) xmlBufferFree(buffer);
        if (!saved) return fail(0, "the checked drawing could not be written back");
    }
    xmlFreeDoc(doc);
    return true;
}

// The file's bytes, at most `most` of them.
bool ReadText(const std::string& path, std::string* out, size_t most = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    if ((uintmax_t)size > most) size = (std::streamoff)most;
    out->resize((size_t)size);
    in.seekg(0);
    in.read(out->data(), size);
    return (bool)in;
}

// A drawing's bytes; of one larger than a drawing may be, one byte more
// than that, which the check refuses by its size without reading it all.
bool ReadDrawing(const std::string& path, std::string* out) { return ReadText(path, out, kLargestDrawing + 1); }

// A whole number of pixels, in decimal digits ("195" or "195px"); -1 for
// anything else (a fraction, an exponent, a hexadecimal number, a unit).
// A number too long to be a size reads as INT32_MAX, so the size check
// names it as too large.
int32_t Pixels(const std::string* value) {
    if (!value) return -1;
    std::string v = *value;
    while (!v.empty() && Blank(v.back())) v.pop_back();
    if (v.size() > 2 && v.compare(v.size() - 2, 2, "px") == 0) v.resize(v.size() - 2);
    if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return -1;
    size_t digits = v.find_first_not_of('0') == std::string::npos ? 0 : v.size() - v.find_first_not_of('0');
    if (digits > 9) return INT32_MAX;
    int32_t n = (int32_t)std::stol(v);
    return n < 1 ? -1 : n;
}

// The references between the ids of a composed picture: an element with an
// id names what it and everything inside it name. A cycle (a <use> of its
// own group, a pattern filled with itself) is refused with the line of the
// element it starts at, and so is a picture whose uses would expand to more
// elements than any drawing needs (a use of a use of a use ... of many).
constexpr double kMostDrawnElements = 200000;

bool CheckReferences(const std::string& file, const std::string& text, std::string* error) {
    std::vector<XmlElement> el;
    if (!ScanXml(text, file, &el, error)) return false;
    std::map<std::string, size_t> byId;
    for (size_t k = 0; k < el.size(); ++k)
        if (const std::string* id = el[k].Attribute("id")) byId.emplace(*id, k);
    // Each element belongs to the nearest element holding it (or itself)
    // that has an id, the root standing for those none holds; what it names
    // is named by its owner, which also holds (and so draws) the elements
    // with an id inside it.
    std::vector<size_t> owner(el.size(), 0);
    std::vector<std::vector<size_t>> names(el.size());
    std::vector<double> own(el.size(), 0);
    for (size_t k = 0; k < el.size(); ++k) {
        size_t up = el[k].parent < 0 ? 0 : owner[(size_t)el[k].parent];
        bool named = k > 0 && el[k].Attribute("id");
        owner[k] = named ? k : up;
        if (named) names[up].push_back(k);
        own[owner[k]] += 1;
        std::vector<Reference> refs;
        References(text, el[k], &refs);
        for (const Reference& r : refs) {
            auto it = byId.find(r.id);
            if (it != byId.end()) names[owner[k]].push_back(it->second);  // librsvg draws a missing one as nothing
        }
    }
    // Depth first over the ids, on a stack of our own (a chain of uses may
    // be long): 0 unseen, 1 on the path, 2 done; `drawn` the elements an
    // id expands to.
    std::vector<int> state(el.size(), 0);
    std::vector<double> drawn(el.size(), 0);
    std::vector<std::pair<size_t, size_t>> path;  // an element and the next of the ids it names
    for (size_t start = 0; start < el.size(); ++start) {
        if (state[start]) continue;
        state[start] = 1;
        path.push_back({start, 0});
        while (!path.empty()) {
            auto& [k, next] = path.back();
            if (next < names[k].size()) {
                size_t n = names[k][next++];
                if (state[n] == 1) {
                    *error = At(file, el[n].line) + "#" + *el[n].Attribute("id") +
                             " names itself through what it holds (a cycle of uses or patterns)";
                    return false;
                }
                if (state[n] == 0) {
                    state[n] = 1;
                    path.push_back({n, 0});
                }
                continue;
            }
            double total = own[k];
            for (size_t n : names[k]) total += drawn[n];
            drawn[k] = std::min(total, 1e18);
            state[k] = 2;
            path.pop_back();
        }
    }
    if (drawn[0] > kMostDrawnElements) {
        *error = At(file, el[0].line) + "its uses expand to more than " + std::to_string((int)kMostDrawnElements) +
                 " elements: no drawing needs so many";
        return false;
    }
    return true;
}

// The element of a motif file that a definition belongs to: the child of
// the root's <defs> (or of the root) holding it.
size_t TopOf(const std::vector<XmlElement>& el, size_t k) {
    while (true) {
        int p = el[k].parent;
        if (p <= 0) return k;
        if (el[(size_t)p].parent == 0 && el[(size_t)p].LocalName() == "defs") return k;
        k = (size_t)p;
    }
}

// The poses an element is drawn in (data-pose="0 2": whole numbers from 0,
// apart by blanks). False with the error for any other value; *posed false
// and no poses for an element drawn in every pose.
bool PosesOf(const XmlElement& e, const std::string& file, bool* posed, std::set<int32_t>* poses, std::string* error) {
    *posed = false;
    poses->clear();
    const std::string* value = e.Attribute("data-pose");
    if (!value) return true;
    *posed = true;
    const std::string& v = *value;
    bool whole = true;
    for (size_t i = 0; i < v.size() && whole;) {
        if (Blank(v[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < v.size() && !Blank(v[j])) ++j;
        std::string word = v.substr(i, j - i);
        whole = word.size() <= 6 && word.find_first_not_of("0123456789") == std::string::npos;
        if (whole) poses->insert((int32_t)std::stoi(word));
        i = j;
    }
    if (whole && !poses->empty()) return true;
    *error = At(file, e.line) + "data-pose=\"" + v + "\" of <" + e.name +
             "> is not a list of poses (whole numbers from 0 apart by blanks, as \"0 2\")";
    return false;
}

// `text` without the elements (and what they hold) not drawn in `pose`;
// each keeps its line breaks, so the lines after it keep their numbers.
// `elements` are the text's, in document order. *posed: some element
// carries data-pose.
bool DrawnInPose(const std::string& text, const std::vector<XmlElement>& elements, const std::string& file,
                 int32_t pose, std::string* out, bool* posed, std::string* error) {
    out->clear();
    size_t at = 0;  // the text up to here is taken or left out
    std::set<int32_t> poses;
    for (const XmlElement& e : elements) {
        bool has = false;
        if (!PosesOf(e, file, &has, &poses, error)) return false;
        if (!has) continue;
        *posed = true;
        if (e.parent < 0) {
            *error = At(file, e.line) + "the root <" + e.name + "> is drawn in every pose: data-pose goes on what it holds";
            return false;
        }
        if (e.begin < at || poses.count(pose)) continue;  // inside what is left out already, or drawn
        out->append(text, at, e.begin - at);
        for (size_t k = e.begin; k < e.end; ++k)
            if (text[k] == '\n') *out += '\n';
        at = e.end;
    }
    out->append(text, at, std::string::npos);
    return true;
}

// The composed picture parsed and checked as a whole; its text becomes the
// checked tree as written back, which alone librsvg is given.
bool Checked(const std::string& file, ComposedPicture* out, std::string* error) {
    std::string written;
    if (!CheckDrawing(file, out->text, error, &written)) return false;
    out->text = std::move(written);
    out->checked = true;
    return true;
}

}  // namespace

bool LoadMotifs(const std::string& folder, MotifLibrary* library, std::string* error) {
    *library = MotifLibrary{};
    library->folder = folder;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return true;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".svg") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    struct Place {
        std::string file;
        int line;
    };
    std::map<std::string, Place> places;
    for (const std::string& file : files) {
        std::string text;
        if (!ReadDrawing(file, &text)) {
            *error = "cannot read " + file;
            return false;
        }
        std::vector<XmlElement> el;
        if (!CheckBytes(file, text, error) || !ScanXml(text, file, &el, error) || !CheckDrawing(file, text, error))
            return false;
        if (el[0].LocalName() != "svg") {
            *error = At(file, el[0].line) + "a motif file's root is <svg>, not <" + el[0].name + ">";
            return false;
        }
        std::map<size_t, size_t> entryOf;  // top element -> entry
        for (size_t k = 1; k < el.size(); ++k) {
            const std::string* id = el[k].Attribute("id");
            if (!id) continue;
            auto [it, fresh] = places.emplace(*id, Place{file, el[k].line});
            if (!fresh) {
                *error = At(file, el[k].line) + "the motif id " + *id + " is given twice (first at " + it->second.file +
                         ":" + std::to_string(it->second.line) + "): every id is unique across the motif files";
                return false;
            }
            size_t top = TopOf(el, k);
            auto at = entryOf.find(top);
            if (at == entryOf.end()) {
                MotifLibrary::Entry entry;
                entry.file = file;
                entry.line = el[top].line;
                entry.text = text.substr(el[top].begin, el[top].end - el[top].begin);
                at = entryOf.emplace(top, library->entries.size()).first;
                library->entries.push_back(std::move(entry));
                // The entry's own elements follow it in document order;
                // their offsets become the entry text's.
                for (size_t d = top; d < el.size() && el[d].begin < el[top].end; ++d) {
                    XmlElement inside = el[d];
                    inside.begin -= el[top].begin;
                    inside.openEnd -= el[top].begin;
                    inside.end -= el[top].begin;
                    library->entries.back().elements.push_back(inside);
                }
            }
            library->entries[at->second].ids.push_back(*id);
            library->byId[*id] = at->second;
        }
    }
    return true;
}

bool ComposePicture(const std::string& file, const std::string& text, const MotifLibrary& motifs, int32_t width,
                    int32_t height, ComposedPicture* out, std::string* error, int32_t pose) {
    *out = ComposedPicture{};
    std::vector<XmlElement> el;
    if (!CheckBytes(file, text, error) || !ScanXml(text, file, &el, error)) return false;
    const XmlElement& root = el[0];
    auto fail = [&](int line, const std::string& what) {
        *error = At(file, line) + what;
        return false;
    };
    if (root.LocalName() != "svg") return fail(root.line, "the root element is <" + root.name + ">, not <svg>");
    const std::string* crisp = root.Attribute("shape-rendering");
    if (!crisp || *crisp != "crispEdges")
        return fail(root.line, "the root <svg> needs shape-rendering=\"crispEdges\" (exact pixels, no blending)");
    int32_t w = Pixels(root.Attribute("width")), h = Pixels(root.Attribute("height"));
    if (w < 0 || h < 0) return fail(root.line, "the root <svg> needs a width and a height in whole pixels (digits)");
    if (w > kLargestFrameWidth || h > kLargestFrameHeight)
        return fail(root.line, "the picture is " + (w == INT32_MAX ? std::string("too wide") : std::to_string(w)) +
                                   " x " + (h == INT32_MAX ? std::string("too high") : std::to_string(h)) +
                                   ", larger than any frame (at most " + std::to_string(kLargestFrameWidth) + " x " +
                                   std::to_string(kLargestFrameHeight) + ")");
    if (width >= 0 && (w != width || h != height))
        return fail(root.line, "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", its frames " +
                                   std::to_string(width) + " x " + std::to_string(height));
    std::map<std::string, int> own;  // the picture's ids -> their lines
    std::vector<Reference> wanted;
    for (const XmlElement& e : el) {
        std::string why = Forbidden(e);
        if (!why.empty()) return fail(e.line, why);
        if (const std::string* id = e.Attribute("id")) own.emplace(*id, e.line);
        References(text, e, &wanted);
    }
    // What the scan read, read again by an XML parser and checked as a tree.
    if (!CheckDrawing(file, text, error)) return false;
    // The motifs named and not defined, and those they name in turn, in the
    // order first named.
    std::vector<size_t> copied;
    std::set<size_t> taken;
    std::vector<std::pair<Reference, std::string>> todo;  // the reference and the file naming it
    for (const Reference& r : wanted) todo.push_back({r, file});
    for (size_t t = 0; t < todo.size(); ++t) {
        const Reference& r = todo[t].first;
        if (own.count(r.id)) continue;
        auto it = motifs.byId.find(r.id);
        if (it == motifs.byId.end()) {
            *error = At(todo[t].second, r.line) + "#" + r.id + " is defined neither in the picture nor in a motif file (" +
                     (motifs.folder.empty() ? std::string("no motif folder") : motifs.folder + "/*.svg") + ")";
            return false;
        }
        if (!taken.insert(it->second).second) continue;
        const MotifLibrary::Entry& entry = motifs.entries[it->second];
        for (const std::string& id : entry.ids) {
            auto clash = own.find(id);
            if (clash != own.end())
                return fail(clash->second, "the picture's id " + id + " is also the motif's at " + entry.file + ":" +
                                               std::to_string(entry.line) + ", which the picture uses");
        }
        for (const XmlElement& e : entry.elements) {
            std::string why = Forbidden(e);
            if (!why.empty()) {
                *error = At(entry.file, e.line) + why;
                return false;
            }
            std::vector<Reference> more;
            References(entry.text, e, &more);
            for (const Reference& m : more) todo.push_back({m, entry.file});
        }
        copied.push_back(it->second);
    }
    // The pose: what is not drawn in it is left out, of the picture and of
    // the motifs it uses alike (the offsets of the root's tags stay: the
    // root is drawn in every pose).
    out->width = w;
    out->height = h;
    out->posed = false;
    std::string posed;
    if (!DrawnInPose(text, el, file, pose, &posed, &out->posed, error)) return false;
    out->text = posed;
    if (copied.empty()) return CheckReferences(file, out->text, error) && Checked(file, out, error);
    // The copies go at the end of the root, so the picture's lines keep
    // their numbers in librsvg's messages too.
    std::string defs = "<defs>";
    bool xlink = false;
    for (size_t c : copied) {
        const MotifLibrary::Entry& entry = motifs.entries[c];
        std::string drawn;
        if (!DrawnInPose(entry.text, entry.elements, entry.file, pose, &drawn, &out->posed, error)) return false;
        defs += drawn + "\n";
        xlink = xlink || drawn.find("xlink:") != std::string::npos;
    }
    defs += "</defs>";
    size_t rootEnd = posed.size() - (text.size() - root.end);  // what follows the root is never left out
    if (root.selfClosing)
        out->text = posed.substr(0, root.openEnd - 2) + ">" + defs + "</svg>" + posed.substr(root.openEnd);
    else {
        size_t close = posed.rfind("</", rootEnd - 1);
        out->text = posed.substr(0, close) + defs + posed.substr(close);
    }
    if (xlink && !root.Attribute("xmlns:xlink"))
        out->text.insert(root.begin + 1 + root.name.size(), " xmlns:xlink=\"http://www.w3.org/1999/xlink\"");
    return CheckReferences(file, out->text, error) && Checked(file, out, error);
}

namespace {

// librsvg's message, without the line break it ends with.
std::string Reason(const GError* e) {
    std::string text = e && e->message ? e->message : "no reason given";
    while (!text.empty() && Blank(text.back())) text.pop_back();
    return text;
}

}  // namespace

bool RenderPicture(const ComposedPicture& picture, const std::string& file, Picture* out, std::string* error,
                   std::vector<BadPixel>* bad) {
    *out = Picture{};
    if (!picture.checked) {
        *error = file + ": the drawing was not checked (ComposePicture checks it): it is not drawn";
        return false;
    }
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data((const guint8*)picture.text.data(), (gsize)picture.text.size(), &gerror);
    if (!handle) {
        *error = file + ": librsvg cannot read it: " + Reason(gerror);
        g_clear_error(&gerror);
        return false;
    }
    rsvg_handle_set_dpi(handle, 96);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        g_object_unref(handle);
        *error = file + ": no surface of " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, (double)picture.width, (double)picture.height};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        *error = file + ": librsvg cannot draw it: " + Reason(gerror);
        g_clear_error(&gerror);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    out->width = picture.width;
    out->height = picture.height;
    out->pixels.assign((size_t)picture.width * (size_t)picture.height, 0);
    size_t refused = 0;
    BadPixel first{};
    const uint32_t colours[4] = {IndexColour(0), IndexColour(1), IndexColour(2), IndexColour(3)};
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint32_t* row = (const uint32_t*)(data + (size_t)y * (size_t)stride);
        for (int32_t x = 0; x < picture.width; ++x) {
            // Cairo's pixels: alpha, red, green, blue from the top byte,
            // premultiplied by alpha.
            uint32_t px = row[x];
            uint32_t a = px >> 24, r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
            if (a == 0) continue;
            if (a != 255 || r != g || g != b) {
                auto straight = [&](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                BadPixel p{x, y, straight(r) | (straight(g) << 8) | (straight(b) << 16) | (a << 24)};
                if (refused++ == 0) first = p;
                if (bad) bad->push_back(p);
                continue;
            }
            int lo = (int)std::min<uint32_t>(r / 85, 3);
            int rest = (int)r - 85 * lo;
            int level = (32 * rest + 85) / 170;  // round(16 * rest / 85); never a tie
            int index = lo < 3 && kBayer[y & 3][x & 3] < level ? lo + 1 : lo;
            out->pixels[(size_t)y * (size_t)picture.width + (size_t)x] = colours[index];
        }
    }
    cairo_surface_destroy(surface);
    if (refused == 0) return true;
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", first.rgba & 255, (first.rgba >> 8) & 255,
                  (first.rgba >> 16) & 255);
    uint32_t alpha = first.rgba >> 24;
    std::string what = alpha != 255 ? std::string(colour) + " at alpha " + std::to_string(alpha) +
                                          " of 255, partly clear (an edge drawn smooth, an opacity or a blur)"
                                    : std::string(colour) + ", not a grey";
    *error = file + ": pixel " + std::to_string(first.x) + "," + std::to_string(first.y) + " is " + what +
             (refused > 1 ? " (and " + std::to_string(refused - 1) + " pixels more)" : std::string()) +
             ": a picture holds the greys #000 #555 #aaa #fff, greys between them and clear pixels";
    return false;
}

const std::string& PictureRendererIdentity() {
    static const std::string identity = "kvdata picture converter " + std::to_string(kConverterRevision) +
                                        "; librsvg " + std::to_string(rsvg_major_version) + "." +
                                        std::to_string(rsvg_minor_version) + "." + std::to_string(rsvg_micro_version) +
                                        "; cairo " + cairo_version_string();
    return identity;
}

namespace {

// FNV-1a over what a render depends on.
std::string RenderKey(const ComposedPicture& c) {
    std::string what = PictureRendererIdentity() + "\n" + std::to_string(c.width) + " x " + std::to_string(c.height) +
                       "\n" + c.text;
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : what) h = (h ^ ch) * 1099511628211ull;
    char key[24];
    std::snprintf(key, sizeof key, "%016llx", (unsigned long long)h);
    return key;
}

// A cache file: "KVPIC1 W H\n", then a byte a pixel, its index or 4 for clear.
constexpr uint8_t kClearByte = 4;

bool ReadCached(const std::string& path, int32_t width, int32_t height, Picture* out) {
    std::string bytes;
    if (!ReadText(path, &bytes)) return false;
    std::string head = "KVPIC1 " + std::to_string(width) + " " + std::to_string(height) + "\n";
    size_t count = (size_t)width * (size_t)height;
    if (bytes.size() != head.size() + count || bytes.compare(0, head.size(), head) != 0) return false;
    out->width = width;
    out->height = height;
    out->pixels.assign(count, 0);
    const uint32_t colours[kClearByte + 1] = {IndexColour(0), IndexColour(1), IndexColour(2), IndexColour(3), 0u};
    for (size_t i = 0; i < count; ++i) {
        uint8_t v = (uint8_t)bytes[head.size() + i];
        if (v > kClearByte) return false;
        out->pixels[i] = colours[v];
    }
    return true;
}

void WriteCached(const std::string& path, const Picture& p) {
    std::string bytes = "KVPIC1 " + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
    for (uint32_t px : p.pixels) bytes += (char)((px >> 24) == 0 ? kClearByte : (uint8_t)((px & 255) / 85));
    // Written beside and renamed, so a cache file is always whole.
    std::string part = path + "." + std::to_string(getpid()) + ".part";
    std::ofstream out(part, std::ios::binary);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    out.close();
    if (!out || std::rename(part.c_str(), path.c_str()) != 0) std::remove(part.c_str());
}

}  // namespace

bool RenderPictures(const std::vector<PictureRequest>& requests, const std::string& motifs, const std::string& cache,
                    bool prune, std::vector<Picture>* out, std::string* error, PictureRenderStats* stats, int threads,
                    std::vector<bool>* posed) {
    out->assign(requests.size(), Picture{});
    PictureRenderStats counts;
    std::vector<std::string> errors(requests.size());
    std::vector<ComposedPicture> composed(requests.size());
    std::vector<std::string> keys(requests.size());
    MotifLibrary library;
    if (!requests.empty() && !LoadMotifs(motifs, &library, error)) return false;
    std::error_code ec;
    if (!cache.empty()) std::filesystem::create_directories(cache, ec);
    // On as many threads as there are cores (six at most: the build runs
    // other steps beside); each picture has its own librsvg handle.
    if (threads <= 0) threads = (int)std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    auto parallel = [&](size_t count, const auto& each) {
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t k; (k = next.fetch_add(1)) < count;) each(k);
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < std::min<int>(threads, (int)count); ++t) pool.emplace_back(work);
        work();
        for (std::thread& t : pool) t.join();
    };
    // Compose every picture and key it.
    parallel(requests.size(), [&](size_t i) {
        const PictureRequest& r = requests[i];
        std::string text;
        if (!ReadDrawing(r.file, &text))
            errors[i] = "cannot read " + r.file;
        else if (ComposePicture(r.file, text, library, r.width, r.height, &composed[i], &errors[i], r.pose))
            keys[i] = RenderKey(composed[i]);
    });
    // Requests of the same text and size share one render.
    std::map<std::string, size_t> firstOfKey;
    std::vector<size_t> distinct;
    std::set<std::string> used;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (keys[i].empty()) continue;
        used.insert(keys[i] + ".pic");
        if (firstOfKey.emplace(keys[i], i).second) distinct.push_back(i);
    }
    // Each distinct picture read back from the cache, or rendered and cached.
    std::atomic<int> cached{0}, rendered{0};
    parallel(distinct.size(), [&](size_t k) {
        size_t i = distinct[k];
        std::string path = cache.empty() ? std::string() : cache + "/" + keys[i] + ".pic";
        if (!path.empty() && ReadCached(path, requests[i].width, requests[i].height, &(*out)[i])) {
            ++cached;
            return;
        }
        ++rendered;
        if (RenderPicture(composed[i], requests[i].file, &(*out)[i], &errors[i]) && !path.empty())
            WriteCached(path, (*out)[i]);
    });
    counts.rendered = rendered;
    counts.cached = cached;
    for (size_t i = 0; i < requests.size(); ++i)
        if (!keys[i].empty() && firstOfKey[keys[i]] != i) {
            (*out)[i] = (*out)[firstOfKey[keys[i]]];
            errors[i] = errors[firstOfKey[keys[i]]];
        }
    if (prune && !cache.empty())
        for (const auto& e : std::filesystem::directory_iterator(cache, ec))
            if (!used.count(e.path().filename().string())) std::filesystem::remove(e.path(), ec);
    if (stats) *stats = counts;
    if (posed) {
        posed->assign(requests.size(), false);
        for (size_t i = 0; i < requests.size(); ++i) (*posed)[i] = composed[i].posed;
    }
    // Every failing picture, so one build names all there are to mend.
    constexpr int kShown = 20;
    // The frames of a line ask once a pose: an error they share is given once.
    std::string all;
    int failed = 0;
    std::set<std::string> given;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (errors[i].empty()) continue;
        std::string line = errors[i] + (requests[i].context.empty() ? "" : " (" + requests[i].context + ")");
        if (!given.insert(line).second) continue;
        if (failed++ < kShown) all += (all.empty() ? "" : "\n") + line;
    }
    if (failed > kShown) all += "\n... and " + std::to_string(failed - kShown) + " pictures more";
    if (failed == 0) return true;
    *error = all;
    return false;
}

}  // namespace KvData
