#include "runtime/files/IniFile.h"

#include <cstring>

#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/LoadSave.h"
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

void FreeKey(IniKey* key) {
    MemoryManager_Free(key->name);
    MemoryManager_Free(key->value);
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

IniKey* NewKey(char* name, char* value) {
    IniKey* key = (IniKey*)MemoryManager_Alloc(sizeof(IniKey));
    key->name = name;
    key->value = value;
    return key;
}

void Append(char*& out, const char* text, size_t length) {
    std::memcpy(out, text, length);
    out += length;
}
}  // namespace

IniFile::IniFile() { InitEmpty(); }

IniFile::IniFile(const char* fileName) {
    InitEmpty();
    m_fileName = String_Duplicate(fileName ? fileName : "");
    int32_t size = 0;
    uint8_t* data = File_ExistsInSaveArea(m_fileName) ? File_LoadFromSaveArea(m_fileName, &size)
                                                       : File_LoadFromBundle(m_fileName, &size);
    if (!data) return;
    m_text = (char*)data;  // File_LoadWhole leaves one zero byte after the data
    m_length = size;
    Parse();
    MemoryManager_Free(m_text);
    m_text = nullptr;
    m_length = 0;
}

IniFile::~IniFile() {
    FreeAll();
    MemoryManager_Free(m_fileName);
}

void IniFile::InitEmpty() {
    FreeAll();
    MemoryManager_Free(m_fileName);
    m_fileName = nullptr;
    m_changed = 0;
}

void IniFile::FreeAll() {
    while (IniSection* s = m_sections) {
        m_sections = s->next;
        FreeSection(s);
    }
    MemoryManager_Free(m_text);
    m_text = nullptr;
    m_length = 0;
    m_current = nullptr;
}

bool IniFile::ParseText(const char* text) {
    const char* source = text ? text : "";
    size_t length = std::strlen(source);
    if (length > 0x7FFFFFFE) length = 0x7FFFFFFE;
    m_text = CopyBytes(source, (int32_t)length);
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
    section->next = m_sections;
    m_sections = section;
    return section;
}

bool IniFile::ParseSectionHeader() {
    // The cursor is on '['; the name is everything up to the next ']'.
    int32_t start = m_cursor + 1;
    int32_t close = start;
    while (close < m_length && m_text[close] != ']') ++close;
    if (close >= m_length) return false;
    for (int32_t i = start; i < close; ++i)
        if (m_text[i] == '\n') ++m_lines;
    m_current = AddSection(m_text + start, close - start);
    m_cursor = close + 1;
    return true;
}

bool IniFile::ParseKey() {
    int32_t start = m_cursor;
    int32_t equals = start;
    while (equals < m_length && m_text[equals] != '=') ++equals;
    if (equals >= m_length) return false;
    int32_t nameEnd = equals;
    while (nameEnd > start && (IsBlank(m_text[nameEnd - 1]) || IsCommentStart(m_text[nameEnd - 1]))) --nameEnd;
    for (int32_t i = start; i < equals; ++i)
        if (m_text[i] == '\n') ++m_lines;
    m_cursor = equals + 1;

    int32_t linesBefore = m_lines;
    SkipBlanksAndComments();
    if (m_lines != linesBefore) return true;  // nothing on the key's line: no key

    char* value;
    if (m_cursor >= m_length) {
        value = CopyBytes("", 0);
    } else if (m_text[m_cursor] == '"' || m_text[m_cursor] == '\'') {
        char quote = m_text[m_cursor++];
        int32_t valueStart = m_cursor;
        while (m_cursor < m_length && m_text[m_cursor] != quote && m_text[m_cursor] != '\r' &&
               m_text[m_cursor] != '\n')
            ++m_cursor;
        value = CopyBytes(m_text + valueStart, m_cursor - valueStart);
        if (m_cursor < m_length && m_text[m_cursor] == quote) {
            // The rest of the line after a closing quote is ignored.
            while (m_cursor < m_length && m_text[m_cursor] != '\r' && m_text[m_cursor] != '\n') ++m_cursor;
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
        value = CopyBytes(m_text + valueStart, valueEnd - valueStart);
    }
    IniKey* key = NewKey(CopyBytes(m_text + start, nameEnd - start), value);
    key->next = m_current->keys;
    m_current->keys = key;
    return true;
}

void IniFile::Parse() {
    m_cursor = 0;
    m_lines = 0;
    m_current = nullptr;
    if (m_length >= 3 && (uint8_t)m_text[0] == 0xEF && (uint8_t)m_text[1] == 0xBB && (uint8_t)m_text[2] == 0xBF)
        m_cursor = 3;
    SkipBlanksAndComments();
    // Everything before the first section header is ignored.
    while (m_cursor < m_length && m_text[m_cursor] != '[') ++m_cursor;
    if (m_cursor >= m_length || !ParseSectionHeader()) return;
    while (m_cursor < m_length) {
        SkipBlanksAndComments();
        if (m_cursor >= m_length) break;
        if (m_text[m_cursor] == '[') {
            if (!ParseSectionHeader()) return;
        } else if (!ParseKey()) {
            return;
        }
    }
}

IniSection* IniFile::FindSection(const char* section) const {
    if (!section) return nullptr;
    for (IniSection* s = m_sections; s; s = s->next)
        if (std::strcmp(s->name, section) == 0) return s;
    return nullptr;
}

IniKey* IniFile::Find(const char* section, const char* key) const {
    IniSection* s = FindSection(section);
    if (!s || !key) return nullptr;
    for (IniKey* k = s->keys; k; k = k->next)
        if (std::strcmp(k->name, key) == 0) return k;
    return nullptr;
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
    if (Holds(section, "]") || Holds(key, "=") || key[0] == '[') return false;
    IniKey* found = Find(section, key);
    if (!found) {
        IniSection* s = FindSection(section);
        if (!s) s = AddSection(section, (int32_t)std::strlen(section));
        found = NewKey(String_Duplicate(key), nullptr);
        found->next = s->keys;
        s->keys = found;
    }
    MemoryManager_Free(found->value);
    found->value = String_Duplicate(value ? value : "");
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
    IniSection* s = FindSection(section);
    if (!s || !key) return false;
    for (IniKey** link = &s->keys; *link; link = &(*link)->next) {
        if (std::strcmp((*link)->name, key) == 0) {
            IniKey* gone = *link;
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
            *link = gone->next;
            FreeSection(gone);
            m_changed = 1;
            return true;
        }
    }
    return false;
}

char* IniFile::Flush() {
    size_t length = 0;
    for (IniSection* s = m_sections; s; s = s->next) {
        length += std::strlen(s->name) + 4;
        for (IniKey* k = s->keys; k; k = k->next) length += std::strlen(k->name) + std::strlen(k->value) + 5;
    }
    char* text = (char*)MemoryManager_Alloc(length + 1);
    char* out = text;
    for (IniSection* s = m_sections; s; s = s->next) {
        Append(out, "[", 1);
        Append(out, s->name, std::strlen(s->name));
        Append(out, "]\r\n", 3);
        for (IniKey* k = s->keys; k; k = k->next) {
            Append(out, k->name, std::strlen(k->name));
            Append(out, "=\"", 2);
            char* value = out;
            Append(out, k->value, std::strlen(k->value));
            // A line end inside a value would start a new key or section.
            for (char* p = value; p < out; ++p)
                if (*p == '\r' || *p == '\n') *p = ' ';
            Append(out, "\"\r\n", 3);
        }
    }
    *out = 0;
    if (m_changed && m_fileName) {
        if (File_SaveToSaveArea(m_fileName, text, (int32_t)length))
            m_changed = 0;
        else
            Debug_Printf("IniFile: could not write '%s'\n", m_fileName);
    }
    return text;
}
