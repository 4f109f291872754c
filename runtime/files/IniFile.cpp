#include "runtime/files/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/MemoryManager.h"

namespace {
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsCommentStart(char c) { return c == '#' || c == ';'; }

char* CopyBytes(const char* text, int32_t length) {
    char* out = (char*)MemoryManager_Alloc((size_t)length + 1);
    if (length > 0) std::memcpy(out, text, (size_t)length);
    return out;
}

bool Holds(const char* text, const char* bytes) { return std::strpbrk(text, bytes) != nullptr; }

// The key's value becomes the bytes given, up to a zero byte among them (as
// the text reads), as a string record of its own; the previous one is
// released, so a read that shared it keeps its text.
void SetKeyText(IniKey* key, const char* text, size_t length) {
    RValue made;
    RValue_InitStringCopyN(&made, text, (uint32_t)::strnlen(text, length));
    if (key->shared) SharedString_Release(key->shared);
    key->shared = made.str;
    key->value = SharedString_Text(made.str);
}

void FreeKey(IniKey* key) {
    MemoryManager_Free(key->name);
    SharedString_Release(key->shared);
    MemoryManager_Free(key);
}

void FreeSection(IniSection* section) {
    while (IniKey* key = section->keys) {
        section->keys = key->next;
        FreeKey(key);
    }
    MemoryManager_Free(section->name);
    MemoryManager_Free(section);
}

IniKey* NewKey(char* name, const char* value, size_t length) {
    IniKey* key = (IniKey*)MemoryManager_Alloc(sizeof(IniKey));
    key->name = name;
    key->shared = nullptr;
    key->read = 0;
    SetKeyText(key, value, length);
    return key;
}

void Append(char*& out, const char* text, size_t length) {
    std::memcpy(out, text, length);
    out += length;
}

// How a value is written (see the header): between double quotes, between
// apostrophes when it holds '"', bare when it holds both and reads back so,
// else between double quotes with its '"' written as apostrophes.
enum class Quoting { Double, Apostrophes, Bare, DoubleLossy };
Quoting QuotingOf(const char* value) {
    const bool doubles = std::strchr(value, '"') != nullptr, apostrophes = std::strchr(value, '\'') != nullptr;
    if (!doubles) return Quoting::Double;
    if (!apostrophes) return Quoting::Apostrophes;
    // Written with CR and LF as spaces; read from its first byte that is no
    // blank, up to a comment's start, less the blanks at its end.
    const size_t length = std::strlen(value);
    const char first = value[0], last = value[length - 1];
    if (IsBlank(first) || first == '"' || first == '\'' || IsBlank(last) || Holds(value, ";#"))
        return Quoting::DoubleLossy;
    return Quoting::Bare;
}

// The bytes a key's line takes: name, '=', the value and its quotes, CR LF.
size_t LineCost(const IniKey* k) {
    return std::strlen(k->name) + std::strlen(k->value) + 3 + (QuotingOf(k->value) == Quoting::Bare ? 0 : 2);
}

// The entries of a list in the order they are written: the list's order,
// but among entries of one name (a section or key repeated in the text)
// the one look-ups find, the first in the list, is written last of them and
// the others move up one place each. Reading puts the last of a name first,
// so the entry a change went to is the one found again after the next
// read; were the list written as it stands, every save would swap which of
// the repeated entries counts, and the next start would read the value of
// the save before.
template <typename Entry>
std::vector<Entry*> WrittenOrder(Entry* head) {
    std::vector<Entry*> order;
    std::unordered_map<std::string_view, std::vector<size_t>> places;
    bool repeated = false;
    for (Entry* e = head; e; e = e->next) {
        std::vector<size_t>& at = places[e->name];
        at.push_back(order.size());
        repeated = repeated || at.size() > 1;
        order.push_back(e);
    }
    if (!repeated) return order;
    for (const auto& [name, at] : places) {
        if (at.size() < 2) continue;
        Entry* found = order[at[0]];
        for (size_t i = 0; i + 1 < at.size(); ++i) order[at[i]] = order[at[i + 1]];
        order[at.back()] = found;
    }
    return order;
}

int64_t g_SizeLimit = INI_FILE_MAX;

// The names of each save-area file (by its path) that the game asked for or
// set since it started, as section + '\0' + key: what a flush that must leave
// keys out keeps first. A document opened anew for every save still knows
// the keys the start-up load read.
std::unordered_map<std::string, std::unordered_set<std::string>>& KnownNames() {
    static std::unordered_map<std::string, std::unordered_set<std::string>> names;
    return names;
}

std::string NamePair(const char* section, const char* key) {
    std::string pair(section);
    pair += '\0';
    pair += key;
    return pair;
}

// The first IniFile_SizeLimit() bytes of the file at the path, as FS_ReadWhole
// gives a whole file (one zero byte after them); null when it cannot be read.
uint8_t* ReadHead(const char* path, int64_t* length) {
    uint8_t* data = (uint8_t*)MemoryManager_Alloc((size_t)g_SizeLimit + 1);
    size_t got = 0;
    uint64_t fileSize = 0;
    if (FS_ReadHead(path, data, (size_t)g_SizeLimit, &got, &fileSize) != FS_READ_OK) {
        MemoryManager_Free(data);
        *length = 0;
        return nullptr;
    }
    data[got] = 0;
    *length = (int64_t)got;
    return data;
}
}  // namespace

int64_t IniFile_SizeLimit() { return g_SizeLimit; }
void IniFile_SetSizeLimit(int64_t bytes) { g_SizeLimit = bytes > 0 ? bytes : INI_FILE_MAX; }

bool IniFile_SectionNameWrites(const char* name) { return name && !Holds(name, "]\r\n"); }

// A key's line is read from its first byte that is no blank nor a comment's
// start (a '[' there begins a section line), up to the first '=', less the
// blanks and comment starts before it.
bool IniFile_KeyNameWrites(const char* name) {
    if (!name || Holds(name, "=\r\n") || name[0] == '[') return false;
    const size_t length = std::strlen(name);
    if (length == 0) return true;
    const char first = name[0], last = name[length - 1];
    return !IsBlank(first) && !IsCommentStart(first) && !IsBlank(last) && !IsCommentStart(last);
}

IniFile::IniFile() { InitEmpty(); }

IniFile::IniFile(const char* fileName) {
    InitEmpty();
    m_fileName = String_Duplicate(fileName ? fileName : "");
    int32_t size = 0;
    uint8_t* data = nullptr;
    char savePath[FILE_PATH_CAPACITY] = "";
    bool linkLeadsOut = false;
    int64_t oversized = 0;  // the size of a save-area file over the limit
    File_ResolveSavePath(savePath, sizeof savePath, m_fileName, &linkLeadsOut);
    if (linkLeadsOut) {
        // A link in the save area that leads out of it is neither read nor
        // written through: what it leads to stays as it is.
        m_unreadable = 1;
        Debug_Printf("IniFile: '%s' cannot be read (a link there leads out of the save folder); it is not written over\n",
                     m_fileName);
        data = File_LoadFromBundle(m_fileName, &size);
    } else if (savePath[0] && File_CanOpen(savePath)) {
        // The save area's copy is what the next flush replaces: one that
        // cannot be read whole is kept rather than overwritten.
        int64_t length = 0;
        FSReadStatus status = FS_READ_OK;
        data = FS_ReadWhole(savePath, &length, (uint64_t)g_SizeLimit, &status);
        if (status == FS_READ_TOO_LARGE) {
            // What lies within the limit is read, as the file cut there
            // would be: the keys before it are kept.
            oversized = length;
            data = ReadHead(savePath, &length);
            if (!data) {
                m_unreadable = 1;
                Debug_Printf("IniFile: '%s' cannot be read (%lld bytes, more than the %lld read); it is not written over\n",
                             Shown(savePath), (long long)oversized, (long long)g_SizeLimit);
            }
        }
        size = (int32_t)length;
    } else {
        // Something stands in the save area under this name that cannot be
        // read (a folder, a file the player may not read): what it holds is
        // unknown, so the document never writes over it.
        // A file standing where a folder of the path belongs (the save
        // folder itself, say) is as unreadable: stat fails with ENOTDIR;
        // so is whatever stands in a folder the player may not open (one a
        // game run by another user made), where stat fails with EACCES.
        errno = 0;
        const bool there = savePath[0] && FS_Exists(savePath);
        const int unseen = there || !savePath[0] ? 0 : errno;
        if (there || unseen == ENOTDIR || unseen == EACCES) {
            m_unreadable = 1;
            std::string why = unseen == ENOTDIR         ? std::string("a file stands where its folder belongs")
                              : unseen == EACCES         ? std::string("its folder may not be opened")
                              : FS_IsDirectory(savePath) ? std::string("it is a folder")
                                                         : std::string();
            if (why.empty()) {
                // Asked without waiting: an open of a pipe that no one
                // writes to would wait for ever, and the game with it.
                errno = 0;
                size_t got = 0;
                uint64_t bytes = 0;
                const FSReadStatus status = FS_ReadHead(savePath, nullptr, 0, &got, &bytes);
                why = status == FS_READ_NOT_REGULAR ? std::string("it is not a regular file")
                      : errno                      ? std::string(std::strerror(errno))
                                                   : std::string("it could not be opened");
            }
            Debug_Printf("IniFile: '%s' cannot be read (%s); it is not written over\n", Shown(savePath),
                         why.c_str());
            savePath[0] = 0;
        }
        data = File_LoadFromBundle(m_fileName, &size);
    }
    m_known = &KnownNames()[savePath[0] ? std::string(savePath) : std::string(m_fileName)];
    if (!data) return;
    m_text = (char*)data;  // the read leaves one zero byte after the data
    m_length = size;
    Parse();
    NameLostBrackets();
    if (oversized > 0 && savePath[0]) {
        // The text read ends where the limit cut it.
        if (m_damageLine == 0) m_damageLine = m_lines + 1;
        char why[128];
        std::snprintf(why, sizeof why, "is too large (%lld bytes; what lies within its first %lld is read)",
                      (long long)oversized, (long long)g_SizeLimit);
        KeepDamagedFile(savePath, why, Aside::Link, true);
    } else if (m_damageLine > 0 && savePath[0]) {
        char why[96];
        std::snprintf(why, sizeof why, "is damaged at line %d%s", (int)m_damageLine, m_damageWhy);
        KeepDamagedFile(savePath, why, Aside::Copy, true);
    } else if (m_untidyLine > 0 && savePath[0]) {
        char why[96];
        std::snprintf(why, sizeof why, "is damaged at line %d (%s)", (int)m_untidyLine, m_untidyWhy);
        KeepDamagedFile(savePath, why, Aside::Copy, false);
    }
    MemoryManager_Free(m_text);
    m_text = nullptr;
    m_length = 0;
}

// The name the console gives the save area's file at the path (see below).
const char* IniFile::Shown(const char* path) const { return std::strpbrk(m_fileName, "/\\") ? path : m_fileName; }

// A damaged file stays where it is and a copy of it is kept beside it: the
// next flush writes what could be read (with the changes made since) over
// the file, so nothing read is lost and the damaged bytes are kept whole.
// A file too large to read whole is kept aside as a second name of itself
// (FS_LinkAside): a copy would cost as much as reading all of it, and the
// flush renames a new file over the name, which leaves the other one whole.
// It too stays in place, so every document opened on it reads what lies
// within the limit until a flush writes that back. Should neither work, the
// document never writes over the file. A file whose keys were all read
// (damaged lines the parse reads through) is kept aside the same way; only
// the document does not count as damaged (WasDamaged), as it lacks nothing.
//
// The console names the file as the game did, unless that name holds a
// folder: a game names its mods by the program's folder and its own
// separator, and the file read is the save area's, so that one is named.
void IniFile::KeepDamagedFile(const char* path, const char* why, Aside how, bool mayLackKeys) {
    if (mayLackKeys) m_damaged = 1;
    else m_untidy = 1;
    m_keptAside = 0;
    const char* shown = Shown(path);
    const std::string base = File_AsideBase(path);
    std::string aside =
        how == Aside::Link ? FS_LinkAside(path, ".damaged", base) : FS_CopyAside(path, ".damaged", base);
    if (aside.empty()) {
        Debug_Printf("IniFile: '%s' %s; no copy of it could be kept, so it is not written over\n", shown, why);
        return;
    }
    m_keptAside = 1;
    m_keptAs = aside;
    Debug_Printf("IniFile: '%s' %s; it is kept as '%s' and what could be read is used\n", shown, why, aside.c_str());
}

void IniFile::IndexKey(IniSection* section, IniKey* key) { m_keyIndex[KeyName{section, key->name}] = key; }

// The key leaves the index; a later key of the same name in its section
// (a repeated key) is found from then on.
void IniFile::UnindexKey(IniSection* section, IniKey* key) {
    auto at = m_keyIndex.find(KeyName{section, key->name});
    if (at == m_keyIndex.end() || at->second != key) return;
    for (IniKey* k = key->next; k; k = k->next)
        if (std::strcmp(k->name, key->name) == 0) {
            at->second = k;
            return;
        }
    m_keyIndex.erase(at);
}

void IniFile::UnindexSection(IniSection* section) {
    for (IniKey* k = section->keys; k; k = k->next) m_keyIndex.erase(KeyName{section, k->name});
    auto at = m_sectionIndex.find(section->name);
    if (at == m_sectionIndex.end() || at->second != section) return;
    for (IniSection* s = section->next; s; s = s->next)
        if (std::strcmp(s->name, section->name) == 0) {
            at->second = s;
            return;
        }
    m_sectionIndex.erase(at);
}

IniFile::~IniFile() {
    FreeAll();
    MemoryManager_Free(m_fileName);
}

void IniFile::InitEmpty() {
    FreeAll();
    MemoryManager_Free(m_fileName);
    m_fileName = nullptr;
    m_known = nullptr;
    m_changed = 0;
    m_damaged = 0;
    m_untidy = 0;
    m_keptAside = 0;
    m_keptAs.clear();
    m_unreadable = 0;
}

void IniFile::FreeAll() {
    m_keyIndex.clear();
    m_sectionIndex.clear();
    while (IniSection* s = m_sections) {
        m_sections = s->next;
        FreeSection(s);
    }
    MemoryManager_Free(m_text);
    m_text = nullptr;
    m_length = 0;
    m_current = nullptr;
}

bool IniFile::ParseText(const char* text) { return ParseBytes(text ? text : "", text ? std::strlen(text) : 0); }

bool IniFile::ParseBytes(const char* bytes, size_t length) {
    if (length > 0x7FFFFFFE) length = 0x7FFFFFFE;
    m_text = CopyBytes(bytes, (int32_t)length);
    m_length = (int32_t)length;
    Parse();
    MemoryManager_Free(m_text);
    m_text = nullptr;
    m_length = 0;
    return true;
}

void IniFile::SkipBlanksAndComments() {
    while (m_cursor < m_length) {
        char c = m_text[m_cursor];
        if (IsCommentStart(c)) {
            while (m_cursor < m_length && m_text[m_cursor] != '\n' && m_text[m_cursor] != '\r') ++m_cursor;
            if (m_cursor < m_length) {
                if (m_text[m_cursor] == '\r') {
                    ++m_cursor;
                    if (m_cursor < m_length && m_text[m_cursor] == '\n') {
                        ++m_cursor;
                        ++m_lines;
                    }
                } else {
                    ++m_cursor;
                    ++m_lines;
                }
            }
        } else if (IsBlank(c)) {
            if (c == '\n') ++m_lines;
            ++m_cursor;
        } else {
            break;
        }
    }
}

IniSection* IniFile::AddSection(const char* name, int32_t length) {
    IniSection* section = (IniSection*)MemoryManager_Alloc(sizeof(IniSection));
    section->name = CopyBytes(name, length);
    section->keys = nullptr;
    section->lostBracket = 0;
    section->next = m_sections;
    m_sections = section;
    m_sectionIndex[section->name] = section;
    return section;
}

bool IniFile::ParseSectionHeader() {
    // The cursor is on '['; the name is everything up to the next ']' on its line.
    int32_t start = m_cursor + 1;
    int32_t close = start;
    while (close < m_length && m_text[close] != ']' && m_text[close] != '\r' && m_text[close] != '\n') ++close;
    if (close >= m_length) return false;
    if (m_text[close] != ']') {
        // The line lost its ']': the name is the rest of the line, and the
        // keys after it stay in it.
        int32_t end = close;
        while (end > start && (m_text[end - 1] == ' ' || m_text[end - 1] == '\t')) --end;
        NoteUntidy("a section line without its closing bracket");
        m_current = AddSection(m_text + start, end - start);
        m_current->lostBracket = 1;
        m_lostBrackets = 1;
        m_cursor = close;
        return true;
    }
    m_current = AddSection(m_text + start, close - start);
    m_cursor = close + 1;
    // Text after the ']' is read as a key of its own (or, holding no '=',
    // left out as a line that holds no key): no writer leaves any but
    // blanks or a comment.
    int32_t after = m_cursor;
    while (after < m_length && (m_text[after] == ' ' || m_text[after] == '\t')) ++after;
    if (after < m_length && m_text[after] != '\r' && m_text[after] != '\n' && !IsCommentStart(m_text[after]))
        NoteUntidy("text after a section line's closing bracket");
    return true;
}

bool IniFile::ParseKey() {
    int32_t start = m_cursor;
    int32_t equals = start;
    while (equals < m_length && m_text[equals] != '=' && m_text[equals] != '\r' && m_text[equals] != '\n') ++equals;
    if (equals >= m_length) return false;
    if (m_text[equals] != '=') {
        // The line holds no key (its '=' was lost): it is left out, and the
        // next line is read as it stands; but a key line that lost only its
        // '=' before its quoted value is read as that key. One that ends in
        // a ']' may have been a section line (its '[' lost, or a byte put
        // before it), whose keys then read into the section before.
        if (ParseKeyWithoutEquals(start, equals)) return true;
        int32_t end = equals;
        while (end > start && IsBlank(m_text[end - 1])) --end;
        if (end > start && m_text[end - 1] == ']')
            NoteDamage(m_lines + 1, " (a line that holds no key, which may have been a section line)");
        else
            NoteUntidy("a line that holds no key; it is left out");
        m_cursor = equals;
        return true;
    }
    int32_t nameEnd = equals;
    while (nameEnd > start && (IsBlank(m_text[nameEnd - 1]) || IsCommentStart(m_text[nameEnd - 1]))) --nameEnd;
    m_cursor = equals + 1;

    int32_t linesBefore = m_lines;
    SkipBlanksAndComments();
    if (m_lines != linesBefore) return true;  // nothing on the key's line: no key

    const char* value;
    int32_t valueLength;
    if (m_cursor >= m_length) {
        value = "";
        valueLength = 0;
    } else if (m_text[m_cursor] == '"' || m_text[m_cursor] == '\'') {
        char quote = m_text[m_cursor++];
        int32_t valueStart = m_cursor;
        while (m_cursor < m_length && m_text[m_cursor] != quote && m_text[m_cursor] != '\r' &&
               m_text[m_cursor] != '\n')
            ++m_cursor;
        value = m_text + valueStart;
        valueLength = m_cursor - valueStart;
        if (m_cursor < m_length && m_text[m_cursor] == quote) {
            // The rest of the line after a closing quote is ignored. No
            // writer leaves text there but blanks or a comment (which a
            // flush drops as it drops every comment): anything else is a
            // damaged line, which the flush would write tidied.
            ++m_cursor;
            while (m_cursor < m_length && (m_text[m_cursor] == ' ' || m_text[m_cursor] == '\t')) ++m_cursor;
            if (m_cursor < m_length && m_text[m_cursor] != '\r' && m_text[m_cursor] != '\n' &&
                !IsCommentStart(m_text[m_cursor]))
                NoteUntidy("text after a value's closing quote");
            while (m_cursor < m_length && m_text[m_cursor] != '\r' && m_text[m_cursor] != '\n') ++m_cursor;
        } else if (m_cursor >= m_length) {
            // The text ends inside a quoted value: it was cut short there.
            m_cutShort = 1;
        } else {
            // The line ends inside a quoted value: read up to the line end,
            // the line is damaged (its closing quote lost).
            NoteUntidy("a value without its closing quote");
        }
    } else {
        int32_t valueStart = m_cursor;
        while (m_cursor < m_length) {
            char c = m_text[m_cursor];
            if (c == '\r' || c == '\n' || IsCommentStart(c)) break;
            ++m_cursor;
        }
        int32_t valueEnd = m_cursor;
        while (valueEnd > valueStart && (m_text[valueEnd - 1] == ' ' || m_text[valueEnd - 1] == '\t')) --valueEnd;
        value = m_text + valueStart;
        valueLength = valueEnd - valueStart;
        // A text this writer wrote holds a bare value only when it holds
        // both quote characters: one with a quote of one kind alone lost
        // its opening quote (its closing one is read as part of it).
        const bool doubles = std::memchr(value, '"', (size_t)valueLength) != nullptr;
        const bool apostrophes = std::memchr(value, '\'', (size_t)valueLength) != nullptr;
        if (m_written && doubles != apostrophes) NoteUntidy("a value without its opening quote");
    }
    IniKey* key = NewKey(CopyBytes(m_text + start, nameEnd - start), value, (size_t)valueLength);
    key->read = 1;
    key->next = m_current->keys;
    m_current->keys = key;
    IndexKey(m_current, key);
    return true;
}

// A key line without its '=' (the line from start to end): when the '='
// was lost before its quoted value (name"value" or name'value', nothing but
// blanks after the closing quote), the key is read and the line counts as
// one the parse reads through; false, with nothing read, otherwise.
bool IniFile::ParseKeyWithoutEquals(int32_t start, int32_t end) {
    int32_t quote = start;
    while (quote < end && m_text[quote] != '"' && m_text[quote] != '\'') ++quote;
    if (quote >= end) return false;
    int32_t nameEnd = quote;
    while (nameEnd > start && (IsBlank(m_text[nameEnd - 1]) || IsCommentStart(m_text[nameEnd - 1]))) --nameEnd;
    if (nameEnd == start) return false;
    int32_t close = quote + 1;
    while (close < end && m_text[close] != m_text[quote]) ++close;
    if (close >= end) return false;
    for (int32_t after = close + 1; after < end; ++after)
        if (!IsBlank(m_text[after])) return false;
    NoteUntidy("a key line that lost its '='");
    IniKey* key = NewKey(CopyBytes(m_text + start, nameEnd - start), m_text + quote + 1, (size_t)(close - quote - 1));
    key->read = 1;
    key->next = m_current->keys;
    m_current->keys = key;
    IndexKey(m_current, key);
    m_cursor = end;
    return true;
}

// A line the parse reads through although no writer leaves it so: the first
// one is named when the file is kept aside.
void IniFile::NoteUntidy(const char* why) { NoteUntidy(m_lines + 1, why); }

void IniFile::NoteUntidy(int32_t line, const char* why) {
    if (m_untidyLine && m_untidyLine <= line) return;
    m_untidyLine = line;
    m_untidyWhy = why;
}

// Damage that may have cost keys, at the line given: the earliest line
// found so is named, with the first reason found there.
void IniFile::NoteDamage(int32_t line, const char* why) {
    if (m_damageLine && m_damageLine <= line) return;
    m_damageLine = line;
    m_damageWhy = why;
}

// Text before the first section line (the cursor is on it): the cursor
// moves to the first '[' that begins a line, past blanks, which is a
// section line (a key name never begins with '['); false when there is none.
bool IniFile::SkipToSectionLine() {
    bool lineStart = false;
    for (; m_cursor < m_length; ++m_cursor) {
        char c = m_text[m_cursor];
        if (c == '\n' || c == '\r') {
            if (c == '\n') ++m_lines;
            lineStart = true;
        } else if (c == '[' && lineStart) {
            return true;
        } else if (c != ' ' && c != '\t') {
            lineStart = false;
        }
    }
    return false;
}

void IniFile::Parse() {
    m_cursor = 0;
    m_lines = 0;
    m_current = nullptr;
    m_cutShort = 0;
    m_damageLine = 0;
    m_damageWhy = "";
    m_untidyLine = 0;
    m_untidyWhy = "";
    m_written = 0;
    // Zero bytes among the text: no writer leaves one, and a disk that lost
    // power while writing leaves blocks of them where lines stood, so the
    // keys there are lost (a name or value read holds only what stands
    // before its first zero byte).
    if (const char* zero = (const char*)std::memchr(m_text, 0, (size_t)m_length))
        NoteDamage(LineAt(zero - m_text), " (zero bytes in its text)");
    // A text whose lines end in CR LF, as every writer's do, with a CR alone
    // among them: the line feed after it was lost, and the byte in its place
    // joined the next line (a key's name gained it, or the line became a
    // comment or a section line).
    if (const char* feed = (const char*)std::memchr(m_text, '\n', (size_t)m_length); feed && feed > m_text && feed[-1] == '\r')
        for (const char* c = (const char*)std::memchr(m_text, '\r', (size_t)m_length); c && c + 1 < m_text + m_length;
             c = (const char*)std::memchr(c + 1, '\r', (size_t)(m_text + m_length - c - 1)))
            if (c[1] != '\n') {
                NoteUntidy(LineAt(c - m_text), "a line end without its line feed");
                break;
            }
    if (m_length >= 3 && (uint8_t)m_text[0] == 0xEF && (uint8_t)m_text[1] == 0xBB && (uint8_t)m_text[2] == 0xBF)
        m_cursor = 3;
    CheckEnd(m_cursor);
    SkipBlanksAndComments();
    if (m_cursor >= m_length) return;
    // Keys before the first section line belong to no section and are not
    // read. No writer leaves any: a text that holds some lost its section
    // lines or is no INI text (zero bytes, a stray text), so it is damaged.
    // A '[' inside such a key's name ("slot[0]") is no section: reading
    // goes on from the first section line, if there is one.
    if (m_text[m_cursor] != '[') {
        NoteDamage(m_lines + 1, " (text before its first section line)");
        if (!SkipToSectionLine()) return;
    }
    bool whole = ParseSectionHeader();
    while (whole && m_cursor < m_length) {
        SkipBlanksAndComments();
        if (m_cursor >= m_length) break;
        whole = m_text[m_cursor] == '[' ? ParseSectionHeader() : ParseKey();
    }
    // The parse stopped before the end, or the text ends inside a quoted value.
    if (!whole || m_cutShort) NoteDamage(m_lines + 1, "");
}

// A text that begins with kIniHeadLine ends with kIniEndLine (and blanks):
// else it was cut short, and the keys after the cut are lost. An end line
// with text after it (added by hand) costs nothing: the text is read. A
// text that is the head line's beginning alone was cut inside it.
void IniFile::CheckEnd(int32_t bodyStart) {
    const char* body = m_text + bodyStart;
    const size_t length = (size_t)(m_length - bodyStart);
    const size_t head = std::strlen(kIniHeadLine), tail = std::strlen(kIniEndLine);
    if (length == 0) return;
    if (length < head) {
        if (std::memcmp(body, kIniHeadLine, length) == 0)
            NoteDamage(1, " (it was cut short: it lacks its end line)");
        return;
    }
    if (std::memcmp(body, kIniHeadLine, head) != 0 || (length > head && body[head] != '\r' && body[head] != '\n')) return;
    m_written = 1;
    size_t end = length;
    while (end > head && IsBlank(body[end - 1])) --end;
    auto endLineAt = [&](size_t at) {
        return at > head && (body[at - 1] == '\n' || body[at - 1] == '\r') && at + tail <= length &&
               std::memcmp(body + at, kIniEndLine, tail) == 0 &&
               (at + tail == length || body[at + tail] == '\r' || body[at + tail] == '\n');
    };
    if (end >= tail && endLineAt(end - tail)) return;
    for (size_t at = head; at + tail <= end; ++at)
        if (endLineAt(at)) {
            NoteUntidy(LineAt(bodyStart + (ptrdiff_t)at) + 1, "text after its end line");
            return;
        }
    NoteDamage(LineAt(m_length), " (it was cut short: it lacks its end line)");
}

// A flush is about to leave out keys read from the file at the path: the
// file is kept aside first, as a second name of itself (the write renames
// a new file over its name), and no key is read from this file any more.
bool IniFile::KeepBeforeLeavingOut(const char* path) {
    if (!path || !path[0] || !FS_Exists(path)) return false;
    const std::string aside = FS_LinkAside(path, ".damaged", File_AsideBase(path));
    if (aside.empty()) return false;
    Debug_Printf("IniFile: '%s' is kept as '%s' before keys read from it are left out of what is written\n",
                 Shown(path), aside.c_str());
    for (IniSection* s = m_sections; s; s = s->next)
        for (IniKey* k = s->keys; k; k = k->next) k->read = 0;
    return true;
}

// The line of the text (from 1) that holds the byte at the offset.
int32_t IniFile::LineAt(ptrdiff_t offset) const {
    int32_t line = 1;
    for (const char* c = m_text; (c = (const char*)std::memchr(c, '\n', (size_t)(m_text + offset - c))); ++c) ++line;
    return line;
}

IniSection* IniFile::FindSection(const char* section) const {
    if (!section) return nullptr;
    auto at = m_sectionIndex.find(section);
    if (at != m_sectionIndex.end()) return at->second;
    return m_lostBrackets ? FindLostBracket(section) : nullptr;
}

// A section read without its ']' whose name less its last byte is one the
// game asked for in this file since it started (through any document of
// it) takes that name at once, so a flush that asks for none of its keys
// still writes it under the name it was written with.
void IniFile::NameLostBrackets() {
    if (!m_lostBrackets || !m_known || m_known->empty()) return;
    std::unordered_set<std::string> asked;
    for (const std::string& pair : *m_known) asked.insert(pair.substr(0, pair.find('\0')));
    std::vector<std::string> names;
    for (IniSection* s = m_sections; s; s = s->next)
        if (s->lostBracket && s->name[0]) names.emplace_back(s->name, std::strlen(s->name) - 1);
    for (const std::string& name : names)
        if (asked.count(name) && !m_sectionIndex.count(name)) FindLostBracket(name.c_str());
}

// No section was read under the name: one whose line lost its ']' and
// whose name is the name asked for and one byte more (the byte in the
// bracket's place) is that section. It takes the name from then on, so it
// is found by it and written under it; the last one read, as for any name.
IniSection* IniFile::FindLostBracket(const char* section) const {
    const size_t length = std::strlen(section);
    if (length == 0) return nullptr;
    for (IniSection* s = m_sections; s; s = s->next) {
        if (!s->lostBracket || std::strlen(s->name) != length + 1 || std::memcmp(s->name, section, length) != 0) continue;
        auto at = m_sectionIndex.find(s->name);
        if (at != m_sectionIndex.end() && at->second == s) {
            m_sectionIndex.erase(at);
            for (IniSection* o = s->next; o; o = o->next)
                if (std::strcmp(o->name, s->name) == 0) {
                    m_sectionIndex[o->name] = o;
                    break;
                }
        }
        MemoryManager_Free(s->name);
        s->name = CopyBytes(section, (int32_t)length);
        s->lostBracket = 0;
        m_sectionIndex[s->name] = s;
        return s;
    }
    return nullptr;
}

void IniFile::NoteKnown(const char* section, const char* key) const {
    if (m_known && section && key) m_known->insert(NamePair(section, key));
}

IniKey* IniFile::Find(const char* section, const char* key) const {
    NoteKnown(section, key);
    IniSection* s = FindSection(section);
    if (!s || !key) return nullptr;
    auto at = m_keyIndex.find(KeyName{s, key});
    return at == m_keyIndex.end() ? nullptr : at->second;
}

bool IniFile::SetValue(const char* section, const char* key, const char* value) {
    m_changed = 1;
    if (section && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (key && value && std::strcmp(key, "INI_FILE_FLUSH") == 0 && std::strcmp(value, "NOW") == 0)
            MemoryManager_Free(Flush());
        return true;
    }
    if (!section || !key) return false;
    // Names that would read back as something else are refused.
    if (!IniFile_SectionNameWrites(section) || !IniFile_KeyNameWrites(key)) return false;
    IniKey* found = Find(section, key);
    if (!found) {
        IniSection* s = FindSection(section);
        if (!s) s = AddSection(section, (int32_t)std::strlen(section));
        found = NewKey(String_Duplicate(key), "", 0);
        found->next = s->keys;
        s->keys = found;
        IndexKey(s, found);
    }
    if (!value) value = "";
    SetKeyText(found, value, std::strlen(value));
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
    IniSection* s = FindSection(section);
    if (!s || !key) return false;
    for (IniKey** link = &s->keys; *link; link = &(*link)->next) {
        if (std::strcmp((*link)->name, key) == 0) {
            IniKey* gone = *link;
            UnindexKey(s, gone);
            *link = gone->next;
            FreeKey(gone);
            m_changed = 1;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* section) {
    if (!section) return false;
    for (IniSection** link = &m_sections; *link; link = &(*link)->next) {
        if (std::strcmp((*link)->name, section) == 0) {
            IniSection* gone = *link;
            UnindexSection(gone);
            *link = gone->next;
            FreeSection(gone);
            m_changed = 1;
            return true;
        }
    }
    return false;
}

char* IniFile::Flush() {
    // What is written, in written order: names that would not read back as
    // themselves are left out (and named below).
    struct Written {
        IniSection* section;
        std::vector<IniKey*> keys;
        std::vector<uint8_t> kept;  // by key, when the size limit leaves some out
        bool used = true;           // the section line is written
    };
    std::vector<Written> written;
    std::vector<std::string> badNames;
    size_t badCount = 0;
    auto noteBad = [&](std::string name) {
        if (badCount++ < 4) badNames.push_back(std::move(name));
    };
    const size_t head = std::strlen(kIniHeadLine) + 2, tail = std::strlen(kIniEndLine) + 2;
    size_t length = 0;
    for (IniSection* s : WrittenOrder(m_sections)) {
        if (!IniFile_SectionNameWrites(s->name)) {
            noteBad(std::string("[") + s->name + "]");
            continue;
        }
        Written w{s, {}, {}};
        for (IniKey* k : WrittenOrder(s->keys)) {
            if (IniFile_KeyNameWrites(k->name)) w.keys.push_back(k);
            else noteBad(std::string("[") + s->name + "] \"" + k->name + "\"");
        }
        length += std::strlen(s->name) + 4;
        for (IniKey* k : w.keys) length += LineCost(k);
        written.push_back(std::move(w));
    }
    if (!written.empty()) length += head + tail;

    // Into the save area, never more than the reader reads whole: the keys
    // the game knows first, then the others, each while it fits.
    size_t leftOut = 0;
    bool leftOutRead = false;  // a key left out was read from the file
    std::vector<std::string> leftNames;
    const size_t limit = (size_t)g_SizeLimit;
    if (m_fileName && length > limit) {
        size_t room = limit > head + tail ? limit - head - tail : 0;
        for (Written& w : written) {
            w.kept.assign(w.keys.size(), 0);
            w.used = false;
        }
        for (int pass = 0; pass < 2; ++pass)
            for (Written& w : written) {
                const size_t sectionLine = std::strlen(w.section->name) + 4;
                if (pass == 1 && w.keys.empty() && !w.used && sectionLine <= room) {
                    w.used = true;
                    room -= sectionLine;
                }
                for (size_t i = 0; i < w.keys.size(); ++i) {
                    if (w.kept[i]) continue;
                    const bool known = m_known && m_known->count(NamePair(w.section->name, w.keys[i]->name));
                    if (known != (pass == 0)) continue;
                    const size_t cost = LineCost(w.keys[i]) + (w.used ? 0 : sectionLine);
                    if (cost > room) continue;
                    room -= cost;
                    w.kept[i] = 1;
                    w.used = true;
                }
            }
        length = 0;
        for (const Written& w : written) {
            if (w.used) length += std::strlen(w.section->name) + 4;
            for (size_t i = 0; i < w.keys.size(); ++i) {
                if (w.kept[i]) {
                    length += LineCost(w.keys[i]);
                    continue;
                }
                leftOutRead = leftOutRead || w.keys[i]->read;
                if (leftOut++ < 3)
                    leftNames.push_back(std::string("[") + w.section->name + "] \"" + w.keys[i]->name + "\"");
            }
        }
        if (length > 0) length += head + tail;
    }

    char* text = (char*)MemoryManager_Alloc(length + 1);
    char* out = text;
    if (length > 0) {
        Append(out, kIniHeadLine, head - 2);
        Append(out, "\r\n", 2);
    }
    size_t lossy = 0;
    std::string firstLossy;
    for (const Written& w : written) {
        if (!w.used) continue;
        Append(out, "[", 1);
        Append(out, w.section->name, std::strlen(w.section->name));
        Append(out, "]\r\n", 3);
        for (size_t i = 0; i < w.keys.size(); ++i) {
            if (!w.kept.empty() && !w.kept[i]) continue;
            const IniKey* k = w.keys[i];
            const Quoting quoting = QuotingOf(k->value);
            const char* quote = quoting == Quoting::Apostrophes ? "'" : quoting == Quoting::Bare ? "" : "\"";
            Append(out, k->name, std::strlen(k->name));
            Append(out, "=", 1);
            Append(out, quote, std::strlen(quote));
            char* value = out;
            Append(out, k->value, std::strlen(k->value));
            // A line end inside a value would start a new key or section.
            for (char* p = value; p < out; ++p)
                if (*p == '\r' || *p == '\n') *p = ' ';
                else if (*p == '"' && quoting == Quoting::DoubleLossy) *p = '\'';
            if (quoting == Quoting::DoubleLossy && lossy++ == 0)
                firstLossy = std::string("[") + w.section->name + "] \"" + k->name + "\"";
            Append(out, quote, std::strlen(quote));
            Append(out, "\r\n", 2);
        }
    }
    if (length > 0) {
        Append(out, kIniEndLine, tail - 2);
        Append(out, "\r\n", 2);
    }
    *out = 0;
    // The console names the file where it is written, as at its read.
    char savePath[FILE_PATH_CAPACITY] = "";
    if (m_changed && m_fileName) File_ResolveSavePath(savePath, sizeof savePath, m_fileName);
    const char* shown = savePath[0] ? Shown(savePath) : m_fileName;
    const char* named = shown ? shown : "an INI text";
    const bool writing = !m_fileName || m_changed;  // the text is the one stored
    if (writing && badCount > 0) {
        std::string list;
        for (const std::string& name : badNames) list += (list.empty() ? "" : ", ") + name;
        if (badCount > badNames.size()) list += ", ...";
        Debug_Printf("IniFile: '%s': %zu name%s left out of what is written, as %s would not read back as %s (%s)\n",
                     named, badCount, badCount == 1 ? " is" : "s are", badCount == 1 ? "it" : "they",
                     badCount == 1 ? "itself" : "themselves", list.c_str());
    }
    if (writing && lossy > 0)
        Debug_Printf("IniFile: '%s': %zu value%s both quote characters in a form that does not read back bare, so "
                     "%s written with apostrophes for its '\"' (the first: %s)\n",
                     named, lossy, lossy == 1 ? " holds" : "s hold", lossy == 1 ? "it is" : "they are", firstLossy.c_str());
    if (writing && leftOut > 0) {
        std::string list;
        for (const std::string& name : leftNames) list += (list.empty() ? "" : ", ") + name;
        if (leftOut > leftNames.size()) list += ", ...";
        Debug_Printf("IniFile: '%s': %zu key%s left out of what is written, as the file would be larger than the %lld "
                     "bytes it is read whole up to; the keys the game asked for are kept first (left out: %s)\n",
                     named, leftOut, leftOut == 1 ? " is" : "s are", (long long)g_SizeLimit, list.c_str());
    }
    if (m_changed && m_fileName && m_unreadable) {
        Debug_Printf("IniFile: '%s' is not written: it could not be read, and writing would replace it\n", shown);
    } else if (m_changed && m_fileName && (m_damaged || m_untidy) && !m_keptAside) {
        Debug_Printf("IniFile: '%s' is not written: it is damaged and no copy of it could be kept\n", shown);
    } else if (m_changed && m_fileName && leftOutRead && !KeepBeforeLeavingOut(savePath)) {
        Debug_Printf("IniFile: '%s' is not written: it would leave out keys read from it, and no copy of it could be "
                     "kept\n", shown);
    } else if (m_changed && m_fileName) {
        if (File_SaveToSaveArea(m_fileName, text, (int32_t)length)) {
            m_changed = 0;
        } else {
            const int error = errno;
            Debug_Printf("IniFile: could not write '%s' (%s); the file is left as it was\n", shown, std::strerror(error));
        }
    }
    return text;
}
