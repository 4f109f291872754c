// IniFile: one INI document held in memory.
//
// A document is read once (from a file found through the save-area and
// bundle rules, or from a string), then looked up and changed, and written
// back whole by Flush. It is the only INI reader and writer of the runtime;
// the game keeps its options and progress in one.
//
// Layout in memory: a singly linked list of sections, each with a singly
// linked list of keys. Names and values are byte strings compared exactly.
// Repeated section names and repeated key names are kept as separate entries.
// New sections go to the front of the section list and new keys to the front
// of their section's list, both while reading and while setting values; so a
// document that was read holds sections and keys in reverse order of its
// text, a look-up finds the last occurrence in the text, and a document that
// is read, changed and written comes out reversed, newest entries first.
// Entries of a repeated name are the exception: the one look-ups find is
// written last of them, so the next read finds it again (and what was
// changed in it) rather than one a save before left behind.
//
// Text as written: a first line kIniHeadLine, then "[name]" CR LF for each
// section and name="value" CR LF for each of its keys, then the end line
// kIniEndLine CR LF (both lines are comments to any INI reader, this one's
// before they were written too); a document without sections writes
// nothing. A value holding '"' is written between apostrophes instead
// (name='value'), which the reader takes whole; one holding both quote
// characters is written bare (name=value) when it reads back so (not empty,
// no blank at either end, no quote first, no ';' or '#'), else between
// double quotes with each '"' written as an apostrophe, the console naming
// the key. So that writing never changes the shape of the document, a
// value's CR and LF bytes are written as spaces, and a name that would not
// read back as itself (a section name holding ']', CR or LF; a key name
// holding '=', CR or LF, beginning with '[', or beginning or ending with a
// blank, ';' or '#') is refused by SetValue and left out by the flush, which
// names it on the console. A flush into the save area never writes more
// than IniFile_SizeLimit() bytes, which its reader reads whole: when the
// document would be larger, keys are left out, the console counting them
// and naming the first: the keys of the file that the game has asked for
// or set since it started (through any document of that file) are kept
// first, in written order while they fit, then the others. Before such a
// flush leaves out a key that was read from the file, the file is kept
// aside as a second name of itself (as a damaged one is, below), so the key
// is not lost; when that cannot be done, the flush does not write.
//
// A text whose first line is kIniHeadLine was written whole when its last
// line is kIniEndLine: one that lacks it was cut short (at a line end, say,
// which nothing else tells from a whole text) and is damaged. A text without
// the first line (written before it was, or by hand) is read as it stands.
//
// Look-ups go through hash indexes (section name to its first section; a
// section and key name to the first key of that name in it) that follow
// every change, so each look-up and each set takes constant time; the lists
// keep the order above.
//
// A save-area file that is damaged (its parse stops before the end, it ends
// inside a quoted value, it lacks its end line, it holds text before its
// first section line, a zero byte anywhere, or a line that holds no key
// and ends in a ']', which may have been a section line,
// so that the keys after it may read into the wrong section) is copied aside under the
// name + ".damaged" (never over an earlier file, and not again when one
// already holds the same bytes) with a line on the debug console, and what
// could be read is used: the next flush writes it, with the changes made
// since, over the damaged file, as it would over a whole one. A file larger
// than IniFile_SizeLimit() is read as if it were cut there (the keys before
// the limit are read) and kept aside whole as a second name of itself (a
// hard link, whatever its size), the console giving its size; it stays in
// place until a flush writes what was read over it, as a cut file does.
// Damage confined to a line has the file kept aside the same way, with the
// same console line naming it, as the flush writes what was read of it
// whole: a line the parse reads through although no writer leaves it so
// (text other than blanks or a comment after a value's closing quote or a
// section line's ']', a value whose closing quote is missing), whose value
// is read as the line stands; a line that holds no key (its '=' lost), which
// is left out (but one that lost only its '=' before its quoted value,
// name"value", which is read as that key); a section line without its
// ']', whose name is the rest of its line, unless a look-up asks for that
// name less its last byte (the one in the bracket's place), or the game
// asked for it in that file before, and no section of that name was read:
// the section is then found by, and written as, that name; and, among
// lines that end in CR LF, a CR alone, whose line feed
// was lost (it ends its line, and the byte in the feed's place begins the
// next). The document lacks at most the damaged line's key, and it does not
// count as damaged (WasDamaged). (A key turned into a comment line, or its
// name changed, reads as any other text and is not found damaged.) Names
// never run over a line end. When no copy can be kept, the document never
// writes over the file; nor over one that stands in the save area but
// cannot be read at all (a folder of that name, a file the player may not
// read, a pipe, a link that leads out of the save area, anything in a
// folder the player may not open), which the console names.
//
// A flush that cannot write says so on the console with the reason; the
// file on disk is then as it was (see FS_WriteFileAtomic), and the document
// stays changed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

constexpr int64_t INI_FILE_MAX = 64ll << 20;  // the largest INI file read whole; of a larger one, its first bytes

// The first and the last line of every text written (see above).
constexpr const char* kIniHeadLine = "; written whole: its last line is \"; end\"";
constexpr const char* kIniEndLine = "; end";

// The size the save area's INI files are read whole up to and written
// within: INI_FILE_MAX, unless set otherwise (for tests; 0 sets it back).
int64_t IniFile_SizeLimit();
void IniFile_SetSizeLimit(int64_t bytes);
// Whether a name reads back as itself when written as a section's or a key's.
bool IniFile_SectionNameWrites(const char* name);
bool IniFile_KeyNameWrites(const char* name);

struct SharedString;

struct IniKey {
    IniKey* next;
    char* name;            // owned
    const char* value;     // the text of `shared`, never null ("" for a missing value)
    SharedString* shared;  // the value as a script string; the key holds one count, so a
                           // read can hand the value out without copying it
    uint8_t read;          // read from the file and in no copy of it kept aside since
};

struct IniSection {
    IniSection* next;
    IniKey* keys;  // newest first
    char* name;    // owned
    // A section line read without its ']': the name is the rest of its line,
    // which may end in the byte that stood in the bracket's place.
    uint8_t lostBracket;
};

class IniFile {
public:
    // Reads the named file (save area first, then the bundle) and parses it.
    // A missing or unreadable file gives a document without sections.
    explicit IniFile(const char* fileName);
    // A document without a file name; fill it with ParseText. It is never
    // written to disk.
    IniFile();
    ~IniFile();  // frees everything; does not write
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    void InitEmpty();
    bool ParseText(const char* text);  // parses a copy of the text; true
    // The same for bytes that may hold zero bytes, read as a file's are.
    bool ParseBytes(const char* bytes, size_t length);

    // The first key of that name in the first section of that name, or null.
    // For a document of a file, the names count as asked for by the game
    // (kept first when a flush has to leave keys out).
    IniKey* Find(const char* section, const char* key) const;
    IniSection* FindSection(const char* section) const;
    // Sets (or adds) a key. The section "SYSTEM_COMMAND" stores nothing: its
    // key "INI_FILE_FLUSH" with the value "NOW" writes the document at once.
    bool SetValue(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);

    // The whole document as new zero-terminated text (a memory-manager block
    // the caller frees). A changed document with a file name is first written
    // into the save area; the changed flag is cleared when that succeeds.
    char* Flush();

    const char* FileName() const { return m_fileName; }
    IniSection* Sections() const { return m_sections; }
    bool IsChanged() const { return m_changed != 0; }
    // The file was found damaged or too large when it was read (and kept
    // aside, when it could be): what the document holds may lack keys. A
    // file kept aside only for lines the parse read through is not.
    bool WasDamaged() const { return m_damaged != 0; }
    // Something stands in the save area under the file's name that could not
    // be read; the document never writes over it.
    bool CouldNotBeRead() const { return m_unreadable != 0; }
    // The path of the copy (or second name) the file was last kept aside
    // as, since it was opened; "" when none was kept.
    const std::string& KeptAs() const { return m_keptAs; }
    void NoteKeptAs(const std::string& path) { m_keptAs = path; }
    // The line at which the last text parsed was found damaged (see above;
    // also for a document read from a string, which keeps nothing aside;
    // for a file over the limit, the line the limit cuts when the text
    // before it reads whole), else the first line it read through damaged;
    // 0 for a whole text.
    int32_t DamagedAtLine() const { return m_damageLine ? m_damageLine : m_untidyLine; }

private:
    struct KeyName {
        const IniSection* section;
        std::string_view name;
        bool operator==(const KeyName& o) const { return section == o.section && name == o.name; }
    };
    struct KeyNameHash {
        size_t operator()(const KeyName& k) const {
            return std::hash<std::string_view>()(k.name) ^ (std::hash<const void*>()(k.section) * 31);
        }
    };
    void IndexKey(IniSection* section, IniKey* key);
    void UnindexKey(IniSection* section, IniKey* key);
    void UnindexSection(IniSection* section);
    enum class Aside { Copy, Link };
    void KeepDamagedFile(const char* path, const char* why, Aside how, bool mayLackKeys);
    void NoteUntidy(const char* why);
    void NoteUntidy(int32_t line, const char* why);
    void CheckEnd(int32_t bodyStart);
    void NoteKnown(const char* section, const char* key) const;
    void NoteDamage(int32_t line, const char* why);
    int32_t LineAt(ptrdiff_t offset) const;
    const char* Shown(const char* path) const;

    void Parse();
    void SkipBlanksAndComments();
    bool ParseSectionHeader();
    bool SkipToSectionLine();
    bool ParseKey();
    void FreeAll();
    IniSection* AddSection(const char* name, int32_t length);

    char* m_fileName = nullptr;      // as the caller gave it; null for a document from a string
    int32_t m_length = 0;            // bytes of the text being parsed
    IniSection* m_sections = nullptr;
    int32_t m_cursor = 0;            // byte index into the text while parsing
    char* m_text = nullptr;          // held only while parsing, one zero byte after the end
    int32_t m_lines = 0;             // line feeds passed while parsing
    uint8_t m_changed = 0;           // set by every change, cleared by a successful write
    uint8_t m_damaged = 0;           // the file read was damaged and may lack keys (KeepDamagedFile ran)
    uint8_t m_untidy = 0;            // the file read was damaged in lines read through (kept aside too)
    uint8_t m_cutShort = 0;          // the last parse ended inside a quoted value
    uint8_t m_keptAside = 0;         // the damaged file was copied (or moved) aside
    std::string m_keptAs;            // where it was last kept aside ("": nowhere)
    uint8_t m_unreadable = 0;        // the save area's entry of that name could not be read
    int32_t m_damageLine = 0;        // where the last parse found the text damaged; 0: whole
    const char* m_damageWhy = "";    // what is wrong there, for the console (" (...)" or "")
    int32_t m_untidyLine = 0;        // the first line the last parse read through damaged; 0: none
    const char* m_untidyWhy = "";    // what is wrong with it, for the console
    uint8_t m_written = 0;           // the last text parsed begins with kIniHeadLine
    IniSection* m_current = nullptr; // section receiving keys while parsing
    std::unordered_set<std::string>* m_known = nullptr;  // names asked for or set in this file since the start
    // names point into the sections; mutable, as a look-up may give a section
    // whose line lost its ']' the name it was found by
    mutable std::unordered_map<std::string_view, IniSection*> m_sectionIndex;
    mutable uint8_t m_lostBrackets = 0;  // sections read without their ']' that no look-up named yet
    IniSection* FindLostBracket(const char* section) const;
    void NameLostBrackets();
    bool KeepBeforeLeavingOut(const char* path);
    bool ParseKeyWithoutEquals(int32_t start, int32_t end);
    std::unordered_map<KeyName, IniKey*, KeyNameHash> m_keyIndex;
};
