// The INI document library the mod readers use: the records and their
// start-up, the parser's items, printing back, key and section operations,
// flushing to plain and secure files, and mod files that must not stop the
// game.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

#include "RealGame.h"
#include "runtime/extensions/Extension_Class.h"

namespace {

class IniLibrary : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        errors().clear();
        Lines().clear();
    }
    static kiv::Value Parse(const std::string& text) { return Run(kiv_Script_file_ini_parse, {text.c_str()}); }
    static std::string Print(const kiv::Value& doc) { return Text(Run(kiv_Script_file_ini_print, {doc})); }
    static kiv::Value Create() { return Run(kiv_Script_file_ini_create, {}); }
    static kiv::Value Field(const kiv::Value& record, int i) { return record[i]; }
    static kiv::Value ListAt(const kiv::Value& list, int i) { return B("ds_list_find_value", {list, i}); }
    static int ListSize(const kiv::Value& list) { return (int)B("ds_list_size", {list}).real(); }

    // Control bytes made visible, so a failing case reads.
    static std::string Show(const std::string& s) {
        std::string out;
        for (char c : s) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
        return out;
    }
    // A document as text: each section as [name]{items}, an item as s'run',
    // c'comment' or p'key'sep'value'.
    static std::string Dump(const kiv::Value& doc) {
        std::string out;
        kiv::Value sections = Field(doc, 3);
        for (int i = 0; i < ListSize(sections); ++i) {
            kiv::Value section = ListAt(sections, i);
            out += "[" + Show(Text(Field(section, 0))) + "]{";
            kiv::Value items = Field(section, 1);
            for (int j = 0; j < ListSize(items); ++j) {
                kiv::Value item = ListAt(items, j);
                int kind = (int)Field(item, 0).real();
                if (j) out += " ";
                if (kind == 2) {
                    kiv::Value pair = Field(item, 1);
                    out += "p'" + Show(Text(Field(pair, 0))) + "'" + Show(Text(Field(pair, 1))) + "'" +
                           Show(Text(Field(pair, 2))) + "'";
                } else {
                    out += std::string(kind == 0 ? "s'" : "c'") + Show(Text(Field(item, 1))) + "'";
                }
            }
            out += "}";
        }
        return out;
    }
    static kiv::Value Read(ScriptFunction reader, const kiv::Value& doc, const char* section, const char* key,
                           const kiv::Value& fallback = kiv::Value()) {
        return Run(reader, {doc, section, key, fallback});
    }
    static void Write(ScriptFunction writer, const kiv::Value& doc, const char* section, const char* key,
                      const kiv::Value& value) {
        Run(writer, {doc, section, key, value});
    }
    static std::string Names(const kiv::Value& array) {
        if (!B("is_array", {array}).truth()) return "undefined";
        std::string out;
        int n = (int)B("array_length", {array}).real();
        for (int i = 0; i < n; ++i) out += (i ? "," : "") + Text(array[i]);
        return "[" + out + "]";
    }
    static int LinesWith(const std::string& part) {
        int n = 0;
        for (const std::string& l : Lines()) n += l.find(part) != std::string::npos;
        return n;
    }
    static std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

const std::string kBom = "\xEF\xBB\xBF";

TEST_F(IniLibrary, StartUpMakesThePrototypesClassesAndOptions) {
    // The library's initialisation runs through the extension start-up.
    int32_t package = Extension_FindPackageIndex("file_ini");
    ASSERT_GE(package, 0);
    ASSERT_EQ(Extension_GetPackage(package)->files.size(), 1u);
    EXPECT_EQ(Extension_GetPackage(package)->files[0].initName, "file_ini_init");
    struct Proto {
        const VariableRef& ref;
        int length;
    };
    for (const Proto& p : {Proto{kv_global::mq_file_ini, 7}, Proto{kv_global::mq_file_ini_section, 6},
                           Proto{kv_global::mq_file_ini_pair, 4}, Proto{kv_global::mq_file_ini_metaclass, 3}}) {
        kiv::Value proto = Global(p.ref);
        ASSERT_TRUE(B("is_array", {proto}).truth()) << p.ref.name;
        EXPECT_EQ(B("array_length", {proto}).real(), p.length) << p.ref.name;
    }
    EXPECT_EQ(Global(kv_global::mq_file_ini_metaclass)[0].real(), 0);
    struct Class {
        const VariableRef& ref;
        int id;
        const char* name;
    };
    for (const Class& c : {Class{kv_global::mt_file_ini_array, 1, "file_ini_array"}, Class{kv_global::mt_file_ini, 5, "file_ini"},
                           Class{kv_global::mt_file_ini_section, 7, "file_ini_section"},
                           Class{kv_global::mt_file_ini_pair, 8, "file_ini_pair"},
                           Class{kv_global::mt_file_ini_metaclass, 30, "file_ini_metaclass"}}) {
        kiv::Value record = Global(c.ref);
        EXPECT_EQ(record[0].real(), c.id) << c.name;
        EXPECT_EQ(Text(record[1]), c.name);
        EXPECT_TRUE(record[2].isUndefined()) << c.name;
    }
    // The options: false at start; undefined reads, a value sets.
    EXPECT_FALSE(Run(kiv_Script_file_ini_opt_quote_keys, {}).truth());
    EXPECT_TRUE(Run(kiv_Script_file_ini_opt_quote_values, {true}).truth());
    EXPECT_TRUE(Run(kiv_Script_file_ini_opt_quote_values, {kiv::Value()}).truth());
    EXPECT_FALSE(Run(kiv_Script_file_ini_opt_quote_values, {false}).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, NewDocumentsAreEmptyUnboundAndIndependent) {
    kiv::Value a = Create(), b = Create();
    EXPECT_FALSE(Field(a, 0).truth());
    EXPECT_EQ(Field(a, 1).real(), 0);
    EXPECT_TRUE(Field(a, 2).isUndefined());
    EXPECT_EQ(Dump(a), "[]{}");
    kiv::Value nameless = ListAt(Field(a, 3), 0);
    EXPECT_EQ(Text(Field(Field(a, 5), 1)), "\r\n");
    EXPECT_EQ(Text(Field(a, 6)), "=");
    // The nameless section shares the document's line-break item.
    EXPECT_TRUE(B("array_equals", {Field(nameless, 3), Field(a, 5)}).truth());
    EXPECT_EQ(Text(Field(nameless, 5)), "=");
    Write(kiv_Script_file_ini_write_string, a, "", "k", "1");
    EXPECT_TRUE(Field(a, 0).truth());
    EXPECT_TRUE(Read(kiv_Script_file_ini_read_raw, b, "", "k").isUndefined());
    EXPECT_FALSE(Field(b, 0).truth());
    // The prototypes never change.
    EXPECT_TRUE(Global(kv_global::mq_file_ini)[0].isUndefined());
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_array_decl, {"a", "b"})), "[a,b]");
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_array_decl, {})), "[]");
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, TheParserKeepsEveryConstructAsAnItem) {
    struct Case {
        std::string text, dump;
    };
    const Case cases[] = {
        {"", "[]{}"},
        {"a=1\r\n\r\nb=2\r\n", "[]{p'a'='1' s'\\r\\n\\r\\n' p'b'='2' s'\\r\\n'}"},
        {kBom + "a=1\n", "[]{p'a'='1' s'\\n'}"},                                  // the mark is dropped
        {"a=1\rb=2", "[]{p'a'='1' s'\\r' p'b'='2'}"},
        {"k = v  ; note\n", "[]{p'k' = 'v' c'  ; note' s'\\n'}"},
        {"k=v   \n", "[]{p'k'='v' s'\\n'}"},                                       // blanks after a value go
        {"k= \t\nx=1", "[]{c'k= \\t' s'\\n' p'x'='1'}"},                           // "=" and nothing: no pair
        {"k= ;c", "[]{p'k'= '' c';c'}"},
        {"=x", "[]{p''='x'}"},
        {"a=b=c#d", "[]{p'a'='b=c' c'#d'}"},
        {"not a pair\n# hash\n", "[]{c'not a pair' s'\\n' c'# hash' s'\\n'}"},
        {"key;x=1", "[]{c'key;x=1'}"},
        {"'k'='v'", "[]{p'k'='v'}"},
        {"\"a\\\"b\" = 'x\\'y' junk\n", "[]{p'a\"b' = 'x\\'y' s'\\n'}"},          // bytes after a quote go
        {"\"a\\nb\"=\"c\\rd\" ;n", "[]{p'a\\nb'='c\\rd' c' ;n'}"},
        {"k=a\\nb", "[]{p'k'='a\\nb'}"},                                         // no escapes outside quotes
        {"k=\"abc\nd=1", "[]{p'k'='abc\\nd=1'}"},                                  // an unclosed quote runs on
        {"\"k\" x=1", "[]{c'\"k\" x=1'}"},
        {"[ s ]\na=1", "[]{}[ s ]{s'\\n' p'a'='1'}"},
        {"a=1\n[s\nb=2", "[]{p'a'='1' s'\\n'}"},                                   // an unclosed "[" drops the rest
        {"[s\nx]\n", "[]{}[s\\nx]{s'\\n'}"},
        {"[\"a]b\\\"\"junk]\nk=1", "[]{}[a]b\"]{s'\\n' p'k'='1'}"},
        {"[a\"b]", "[]{}[a\"b]{}"},
        {"['a']", "[]{}['a']{}"},
        {"[a]\nk=1\n[a]\nk=2", "[]{}[a]{s'\\n' p'k'='1'}[a]{s'\\n' p'k'='2'}"},    // a repeated header
        {"a=1\nb=1\na=2", "[]{p'a'='1' s'\\n' p'b'='1' s'\\n' p'a'='2'}"},         // a repeated key
        {"x=1\n[]\ny=2\n", "[]{s'\\n' p'y'='2' s'\\n'}[]{p'x'='1'}"},              // "[]": a second nameless
        {"[a] b=1", "[]{}[a]{s' ' p'b'='1'}"},
        {"k", "[]{p'k'''}"},
        {"k  ", "[]{p'k'  ''}"},
        {"k\n", "[]{c'k' s'\\n'}"},
        {"k=", "[]{p'k'=''}"},
        {"k=\"a\\", "[]{p'k'='a\\'}"},                                           // a backslash as the last byte
        {"  \n", "[]{s'  \\n'}"},
    };
    for (const Case& c : cases) EXPECT_EQ(Dump(Parse(c.text)), c.dump) << Show(c.text);
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, TheParserTracksLineBreaksSeparatorsAndTheMaps) {
    // The last white-space run is the document's and the section's line
    // break; the last pair's separator its separator text.
    kiv::Value doc = Parse("a = 1\r\n\r\nb=2\r\n");
    EXPECT_EQ(Text(Field(Field(doc, 5), 1)), "\r\n");
    EXPECT_EQ(Text(Field(doc, 6)), "=");
    EXPECT_FALSE(Field(doc, 0).truth());
    EXPECT_EQ(Field(doc, 1).real(), 0);
    // A header at the start keeps the detected line break as its head_sep:
    // "\r\n" when the text holds a carriage return anywhere, a quote included.
    struct Case {
        std::string text, headSep;
    };
    for (const Case& c : {Case{"[s]\na=\"x\ry\"\n", "\r\n"}, Case{"[s]\na=1\n", "\n"}, Case{"[s]\ra=1\r", "\r"},
                          Case{"a=1\n  [s]\n", "\n  "}}) {
        kiv::Value d = Parse(c.text);
        kiv::Value s = ListAt(Field(d, 3), 1);
        EXPECT_EQ(Show(Text(Field(Field(s, 3), 1))), Show(c.headSep)) << Show(c.text);
    }
    // Sections: the nameless one's line break is the run before the header;
    // a section without pairs takes the separator read before it.
    doc = Parse("a = 1\n\n[s]\n[t]\nk:v\n");
    kiv::Value sections = Field(doc, 3);
    EXPECT_EQ(Show(Text(Field(Field(ListAt(sections, 0), 4), 1))), "\\n");
    EXPECT_EQ(Text(Field(ListAt(sections, 1), 5)), " = ");
    // A repeated header and key: the maps lead to the later one.
    doc = Parse("[a]\nk=1\nk=2\n[a]\nk=3\n[b]\nk=4");
    EXPECT_EQ(Text(Read(kiv_Script_file_ini_read_raw, doc, "a", "k")), "3");
    EXPECT_EQ(Text(Read(kiv_Script_file_ini_read_raw, doc, "b", "k")), "4");
    doc = Parse("[a]\nk=1\nk=2\n");
    EXPECT_EQ(Text(Read(kiv_Script_file_ini_read_raw, doc, "a", "k")), "2");
    // "[]" hides the lines above the first header from the nameless reads.
    doc = Parse("x=1\n[]\ny=2\n");
    EXPECT_TRUE(Read(kiv_Script_file_ini_read_raw, doc, "", "x").isUndefined());
    EXPECT_EQ(Text(Read(kiv_Script_file_ini_read_raw, doc, "", "y")), "2");
    // Unescaping: only \r, \n and \" (in that order).
    EXPECT_EQ(Text(Run(kiv_Script_file_ini_parse_unescape, {"a\\rb\\nc\\\"d\\'e\\\\n"})), "a\rb\nc\"d\\'e\\\n");
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, PrintingAParsedTextGivesItBack) {
    const std::string corpus[] = {
        "; a comment\r\n[section]\r\nkey = value ; note\r\n\r\n  indented=1\r\n[other]\r\nx=\"a b \"\r\n",
        "a=1\nb=2\n",
        "k=\"line\\nbreak\"\nq=\"say \\\"hi\\\"\"\n",
        "[\"we]ird\"]\nk=v\n",
        "x=1\r\n#c\r\nnot a pair\r\n",
        "e=\"\"\n\"\"=empty key\n",
        "[ spaced ]\n\tk\t=\tv\t;c\n\n\n",
        "a=1\n[s]\n[t]\n",
        "utf8=\xC3\xA9t\xC3\xA9\n",
        "",
    };
    for (const std::string& t : corpus) EXPECT_EQ(Show(Print(Parse(t))), Show(t));
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, PrintedContentThatReadsBackDifferently) {
    auto write = [](const kiv::Value& doc, const char* section, const char* key, const char* value) {
        Write(kiv_Script_file_ini_write_raw, doc, section, key, value);
    };
    // An unquoted key holding "=" splits there.
    kiv::Value doc = Create();
    write(doc, "", "a=b", "1");
    EXPECT_EQ(Print(doc), "a=b=1");
    EXPECT_EQ(Dump(Parse(Print(doc))), "[]{p'a'='b=1'}");
    // An unquoted value holding "#" is cut there.
    doc = Create();
    write(doc, "", "k", "v#c");
    EXPECT_EQ(Dump(Parse(Print(doc))), "[]{p'k'='v' c'#c'}");
    // A value that begins with an apostrophe runs to the next one.
    doc = Create();
    write(doc, "", "k", "'x");
    write(doc, "", "m", "y'z");
    EXPECT_EQ(Dump(Parse(Print(doc))), "[]{p'k'='x\\r\\nm=y'}");
    // A quoted value with a backslash before n reads as a line feed.
    doc = Create();
    write(doc, "", "k", " a\\n");
    EXPECT_EQ(Print(doc), "k=\" a\\n\"");
    EXPECT_EQ(Show(Text(Read(kiv_Script_file_ini_read_raw, Parse(Print(doc)), "", "k"))), " a\\n");
    // A pair with no "=" in its separator becomes part of another key.
    EXPECT_EQ(Print(Parse("k")), "k\"\"");
    EXPECT_EQ(Dump(Parse(Print(Parse("k")))), "[]{p'k\"\"'''}");
    // A second nameless section prints first, without a header.
    EXPECT_EQ(Show(Print(Parse("x=1\n[]\ny=2\n"))), "\\ny=2\\nx=1");
    // White space in front of the first header, with nothing before it, goes.
    EXPECT_EQ(Show(Print(Parse("\n\n[s]\nk=1"))), "[s]\\nk=1");
    // A header after another on the same line gets a line break of its own.
    EXPECT_EQ(Show(Print(Parse("[a][b]\nk=1"))), "[a]\\n[b]\\nk=1");
    // A section's last white space and the next header's head_sep become one.
    doc = Parse("a=1\n");
    write(doc, "s", "k", "v");
    EXPECT_EQ(Show(Print(doc)), "a=1\\n\\n[s]\\nk=v");
    EXPECT_EQ(Dump(Parse(Print(doc))), "[]{p'a'='1'}[s]{s'\\n' p'k'='v'}");
    // With both options on, keys and values are quoted and read back whole.
    Run(kiv_Script_file_ini_opt_quote_keys, {true});
    Run(kiv_Script_file_ini_opt_quote_values, {true});
    doc = Create();
    write(doc, "", "a=b", "v#c");
    EXPECT_EQ(Print(doc), "\"a=b\"=\"v#c\"");
    EXPECT_EQ(Dump(Parse(Print(doc))), "[]{p'a=b'='v#c'}");
    Run(kiv_Script_file_ini_opt_quote_keys, {false});
    Run(kiv_Script_file_ini_opt_quote_values, {false});
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, ThePrinterQuotesWhatTrimmingOrLineBreaksWouldChange) {
    struct Case {
        const char *section, *key, *value, *printed;
    };
    const Case cases[] = {
        {"s]x", "k", "v", "[\"s]x\"]\r\nk=v"},
        {"a\"b", "k", "v", "[\"a\\\"b\"]\r\nk=v"},
        {" s ", "k", "v", "[ s ]\r\nk=v"},
        {"s", "k", "", "[s]\r\nk=\"\""},
        {"s", "", "v", "[s]\r\n\"\"=v"},
        {"s", "k", " v", "[s]\r\nk=\" v\""},
        {"s", "k", "v\t", "[s]\r\nk=\"v\t\""},
        {"s", "k", "a b", "[s]\r\nk=a b"},
        {"s", "k", "a\r\nb", "[s]\r\nk=\"a\\r\\nb\""},
        {"s", "k", "[x];", "[s]\r\nk=[x];"},
    };
    for (const Case& c : cases) {
        kiv::Value doc = Create();
        Write(kiv_Script_file_ini_write_raw, doc, c.section, c.key, c.value);
        EXPECT_EQ(Show(Print(doc)), Show(c.printed)) << c.section << " " << c.key << " " << Show(c.value);
    }
    EXPECT_FALSE(Run(kiv_Script_file_ini_print_rf_trim, {"a b"}).truth());
    EXPECT_TRUE(Run(kiv_Script_file_ini_print_rf_trim, {"\ta"}).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, NumbersReadAndWriteAsTheirTextSays) {
    kiv::Value doc = Parse("nan=nan\ninf=inf\nlead=  12abc\nexp=1e3\nneg=-2.5\nup=2.9\n");
    auto real = [&](const char* key) { return Read(kiv_Script_file_ini_read_real, doc, "", key, 7).real(); };
    EXPECT_EQ(real("nan"), 7);
    EXPECT_TRUE(std::isinf(real("inf")) && real("inf") > 0);
    EXPECT_EQ(real("lead"), 12);
    EXPECT_EQ(real("exp"), 1000);
    EXPECT_EQ(real("missing"), 7);
    EXPECT_EQ(Read(kiv_Script_file_ini_read_int, doc, "", "neg", 0).real(), -3);
    EXPECT_EQ(Read(kiv_Script_file_ini_read_int, doc, "", "up", 0).real(), 2);
    EXPECT_EQ(Read(kiv_Script_file_ini_read_int, doc, "", "nan", 5).real(), 5);
    EXPECT_EQ(Text(Read(kiv_Script_file_ini_read_string, doc, "", "lead", "d")), "12abc");
    EXPECT_EQ(Text(Read(kiv_Script_file_ini_read_string, doc, "nowhere", "lead", "d")), "d");
    EXPECT_TRUE(Read(kiv_Script_file_ini_read_string, doc, "", "missing").isUndefined());
    EXPECT_EQ(LinesWith("is not a number"), 0);

    struct Case {
        ScriptFunction writer;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {kiv_Script_file_ini_write_real, 0.5, "0.5"},
        {kiv_Script_file_ini_write_real, -1.25, "-1.25"},
        {kiv_Script_file_ini_write_real, 7, "7"},
        {kiv_Script_file_ini_write_real, 3.000001, "3.00"},
        {kiv_Script_file_ini_write_real, 2.675, "2.6749999999999998"},
        {kiv_Script_file_ini_write_real, 0.1, "0.1"},
        {kiv_Script_file_ini_write_real, 1.0 / 3, "0.3333333333333333"},
        {kiv_Script_file_ini_write_real, 123456.789, "123456.7890000000043074"},
        {kiv_Script_file_ini_write_int, 2.7, "2"},
        {kiv_Script_file_ini_write_int, -0.5, "-1"},
        {kiv_Script_file_ini_write_string, 0.5, "0.50"},
        {kiv_Script_file_ini_write_string, 42, "42"},
    };
    for (const Case& c : cases) {
        kiv::Value d = Create();
        Write(c.writer, d, "", "k", c.value);
        EXPECT_EQ(Text(Read(kiv_Script_file_ini_read_raw, d, "", "k")), c.text) << c.value;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

// A player's mod file: values that are not numbers give the reader's
// default and one console line each, never a script error.
TEST_F(IniLibrary, ModValuesThatAreNotNumbersGiveTheDefault) {
    SaveFile("mods/enemy/ghoul.ini", "[enemy]\r\nname=Ghoul\r\nhealth=\"\"\r\npower=abc\r\nexp=\r\nspeed=3\r\n");
    // The mod readers pass the file's full path.
    const std::string path = std::string(Runner_GetSaveDirectory()) + "mods/enemy/ghoul.ini";
    kiv::Value doc = Run(kiv_Script_file_ini_open, {path.c_str()});
    EXPECT_EQ(Text(Read(kiv_Script_file_ini_read_string, doc, "enemy", "name", "")), "Ghoul");
    EXPECT_EQ(Read(kiv_Script_file_ini_read_real, doc, "enemy", "health", 10).real(), 10);
    EXPECT_EQ(Read(kiv_Script_file_ini_read_real, doc, "enemy", "power", 10).real(), 10);
    EXPECT_EQ(Read(kiv_Script_file_ini_read_int, doc, "enemy", "power", 4).real(), 4);
    EXPECT_EQ(Read(kiv_Script_file_ini_read_real, doc, "enemy", "speed", 10).real(), 3);
    // "exp=" with nothing after it is no pair: the default, silently.
    EXPECT_EQ(Read(kiv_Script_file_ini_read_real, doc, "enemy", "exp", 10).real(), 10);
    EXPECT_EQ(LinesWith("is not a number"), 3);
    EXPECT_EQ(LinesWith("file_ini_read_real: "), 2);
    EXPECT_EQ(LinesWith("[enemy] health: \"\" is not a number; the default is used"), 1);
    EXPECT_EQ(LinesWith("[enemy] power: \"abc\" is not a number; the default is used"), 2);
    EXPECT_EQ(LinesWith("ghoul.ini: [enemy]"), 3);
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, KeyWritesDeletesAndNames) {
    // Into a new document: the first pair has no line break before it.
    kiv::Value doc = Create();
    Write(kiv_Script_file_ini_write_string, doc, "", "a", "1");
    Write(kiv_Script_file_ini_write_string, doc, "", "b", "2");
    EXPECT_EQ(Show(Print(doc)), "a=1\\r\\nb=2");
    // A new section goes last, its line break before its pair.
    Write(kiv_Script_file_ini_write_string, doc, "s", "c", "3");
    EXPECT_EQ(Dump(doc), "[]{p'a'='1' s'\\r\\n' p'b'='2'}[s]{s'\\r\\n' p'c'='3'}");
    // After a sep item no line break is added; a rewrite keeps the place and
    // the separator, and marks the document changed even with the same value.
    doc = Parse("speed = 5\n");
    Write(kiv_Script_file_ini_write_string, doc, "", "x", "1");
    EXPECT_EQ(Show(Print(doc)), "speed = 5\\nx = 1");
    doc = Parse("speed = 5\n;c\n");
    Run(kiv_Script_file_ini_write_real, {doc, "", "speed", 5});
    EXPECT_TRUE(Field(doc, 0).truth());
    EXPECT_EQ(Show(Print(doc)), "speed = 5\\n;c\\n");
    doc = Parse(";c");
    Write(kiv_Script_file_ini_write_string, doc, "", "k", "v");
    EXPECT_EQ(Show(Print(doc)), ";c\\nk=v");  // the line break taken from the parse

    // Deleting takes the run before and the comment after.
    doc = Parse("a=1\nb=2 ;c\nd=3\n");
    EXPECT_FALSE(Run(kiv_Script_file_ini_key_delete, {doc, "", "zz"}).truth());
    EXPECT_FALSE(Field(doc, 0).truth());
    EXPECT_TRUE(Run(kiv_Script_file_ini_key_delete, {doc, "", "b"}).truth());
    EXPECT_TRUE(Field(doc, 0).truth());
    EXPECT_EQ(Show(Print(doc)), "a=1\\nd=3\\n");
    EXPECT_TRUE(Run(kiv_Script_file_ini_key_delete, {doc, "", "a"}).truth());
    EXPECT_EQ(Show(Print(doc)), "\\nd=3\\n");
    doc = Parse("[s]\nonly=1\n;keep\n");
    EXPECT_TRUE(Run(kiv_Script_file_ini_key_delete, {doc, "s", "only"}).truth());
    EXPECT_EQ(Show(Print(doc)), "[s]\\n;keep\\n");
    EXPECT_FALSE(Run(kiv_Script_file_ini_key_delete, {doc, "nowhere", "only"}).truth());
    // A repeated key: the later pair goes, the earlier line stays unreachable.
    doc = Parse("k=1\nk=2\n");
    EXPECT_TRUE(Run(kiv_Script_file_ini_key_delete, {doc, "", "k"}).truth());
    EXPECT_EQ(Show(Print(doc)), "k=1\\n");
    EXPECT_TRUE(Read(kiv_Script_file_ini_read_raw, doc, "", "k").isUndefined());
    EXPECT_EQ(Run(kiv_Script_file_ini_key_exists, {doc, "", "k"}).real(), 0);
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_key_names, {doc, ""})), "[k]");

    doc = Parse("a=1\n;x\nb=2\n[e]\n;none\n");
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_key_names, {doc, ""})), "[a,b]");
    Run(kiv_Script_file_ini_key_delete, {doc, "", "a"});
    Write(kiv_Script_file_ini_write_string, doc, "", "c", "3");
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_key_names, {doc, ""})), "[b,c]");
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_key_names, {doc, "e"})), "[]");
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_key_names, {doc, "nowhere"})), "undefined");
    EXPECT_FALSE(Run(kiv_Script_file_ini_key_exists, {doc, "nowhere", "b"}).truth());
    EXPECT_EQ(Run(kiv_Script_file_ini_key_exists, {doc, "", "b"}).real(), 1);
    // An undefined value: the key exists and is listed, but reads as missing.
    Write(kiv_Script_file_ini_write_raw, doc, "e", "u", kiv::Value());
    EXPECT_EQ(Run(kiv_Script_file_ini_key_exists, {doc, "e", "u"}).real(), 1);
    EXPECT_EQ(Read(kiv_Script_file_ini_read_real, doc, "e", "u", 9).real(), 9);
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_key_names, {doc, "e"})), "[u]");
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, SectionDeleteExistsAndNames) {
    kiv::Value doc = Create();
    EXPECT_EQ(Run(kiv_Script_file_ini_section_exists, {doc, ""}).real(), 1);
    EXPECT_EQ(Run(kiv_Script_file_ini_section_exists, {doc, "s"}).real(), 0);
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_section_names, {doc})), "[]");
    doc = Parse("a=1\n[s]\nb=2\n[empty][t]\nc=3\n");
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_section_names, {doc})), "[,s,t]");
    EXPECT_EQ(Run(kiv_Script_file_ini_section_exists, {doc, "empty"}).real(), 1);
    EXPECT_FALSE(Run(kiv_Script_file_ini_section_delete, {doc, "nowhere"}).truth());
    EXPECT_FALSE(Field(doc, 0).truth());
    EXPECT_TRUE(Run(kiv_Script_file_ini_section_delete, {doc, "s"}).truth());
    EXPECT_TRUE(Field(doc, 0).truth());
    EXPECT_EQ(Run(kiv_Script_file_ini_section_exists, {doc, "s"}).real(), 0);
    EXPECT_TRUE(Read(kiv_Script_file_ini_read_raw, doc, "s", "b").isUndefined());
    EXPECT_EQ(Show(Print(doc)), "a=1\\n[empty]\\n[t]\\nc=3\\n");
    // When the deleted header came first, the next one prints without its head_sep.
    doc = Parse("[a]\nk=1\n[b]\nk=2");
    Run(kiv_Script_file_ini_section_delete, {doc, "a"});
    EXPECT_EQ(Show(Print(doc)), "[b]\\nk=2");
    // The nameless section can go; a later write into it comes back first.
    doc = Parse("x=1\n[s]\ny=2");
    EXPECT_TRUE(Run(kiv_Script_file_ini_section_delete, {doc, ""}).truth());
    Write(kiv_Script_file_ini_write_string, doc, "", "z", "3");
    EXPECT_EQ(Show(Print(doc)), "z=3\\n[s]\\ny=2");
    // A repeated name: deleting removes the later one only.
    doc = Parse("[a]\nk=1\n[a]\nk=2\n");
    EXPECT_EQ(Names(Run(kiv_Script_file_ini_section_names, {doc})), "[a,a]");
    Run(kiv_Script_file_ini_section_delete, {doc, "a"});
    EXPECT_EQ(Show(Print(doc)), "[a]\\nk=1");  // its head_sep went with the later one
    EXPECT_EQ(Run(kiv_Script_file_ini_section_exists, {doc, "a"}).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, DestroyingADocumentFreesEveryListAndMap) {
    kiv::Value doc = Parse("a=1\n[s]\nb=2\n[t]\nc=3\n");
    std::vector<std::pair<kiv::Value, int>> handles = {{Field(doc, 3), 2}, {Field(doc, 4), 1}};
    kiv::Value sections = Field(doc, 3);
    for (int i = 0; i < ListSize(sections); ++i) {
        kiv::Value s = ListAt(sections, i);
        handles.push_back({Field(s, 1), 2});
        handles.push_back({Field(s, 2), 1});
    }
    ASSERT_EQ(handles.size(), 8u);
    for (auto& [h, type] : handles) EXPECT_TRUE(B("ds_exists", {h, type}).truth());
    Run(kiv_Script_file_ini_destroy, {doc});
    for (auto& [h, type] : handles) EXPECT_FALSE(B("ds_exists", {h, type}).truth()) << h.real();
    // Deleting a section frees its two as well.
    doc = Parse("[s]\nb=2\n");
    kiv::Value s = ListAt(Field(doc, 3), 1);
    kiv::Value items = Field(s, 1), pairs = Field(s, 2);
    Run(kiv_Script_file_ini_section_delete, {doc, "s"});
    EXPECT_FALSE(B("ds_exists", {items, 2}).truth());
    EXPECT_FALSE(B("ds_exists", {pairs, 1}).truth());
    Run(kiv_Script_file_ini_close, {doc});
    EXPECT_FALSE(B("ds_exists", {Field(doc, 3), 2}).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

TEST_F(IniLibrary, OpenFlushCloseAndBindThroughFiles) {
    const std::string dir = std::string(Runner_GetSaveDirectory());
    // A missing file: an empty document bound to the path.
    kiv::Value doc = Run(kiv_Script_file_ini_open, {"out.ini"});
    EXPECT_EQ(Field(doc, 1).real(), 1);
    EXPECT_EQ(Text(Field(doc, 2)), "out.ini");
    EXPECT_EQ(Dump(doc), "[]{}");
    Run(kiv_Script_file_ini_flush, {doc});
    EXPECT_FALSE(std::filesystem::exists(dir + "out.ini"));  // unchanged: nothing written
    // A plain file gets CR LF for lone line feeds; flushing twice writes once.
    doc = Parse("a=1\nb=2\n");
    Run(kiv_Script_file_ini_bind, {doc, "out.ini"});
    EXPECT_TRUE(Field(doc, 0).truth());
    Run(kiv_Script_file_ini_flush, {doc});
    EXPECT_FALSE(Field(doc, 0).truth());
    EXPECT_EQ(Show(FileBytes(dir + "out.ini")), "a=1\\r\\nb=2\\r\\n");
    std::filesystem::remove(dir + "out.ini");
    Run(kiv_Script_file_ini_flush, {doc});
    EXPECT_FALSE(std::filesystem::exists(dir + "out.ini"));
    // Reopened, the document is bound and unchanged.
    SaveFile("in.ini", kBom + "[s]\r\nk=v\r\n");
    doc = Run(kiv_Script_file_ini_open, {"in.ini"});
    EXPECT_FALSE(Field(doc, 0).truth());
    EXPECT_EQ(Text(Read(kiv_Script_file_ini_read_string, doc, "s", "k", "")), "v");
    Write(kiv_Script_file_ini_write_string, doc, "s", "n", "2");
    Run(kiv_Script_file_ini_close, {doc});
    EXPECT_EQ(Show(FileBytes(dir + "in.ini")), "[s]\\r\\nk=v\\r\\nn=2");
    // A secure map file keeps lone line feeds and reads back.
    doc = Parse("x=1\ny=2");
    Run(kiv_Script_file_ini_bind, {doc, "secure.dat", true});
    EXPECT_EQ(Field(doc, 1).real(), 2);
    Run(kiv_Script_file_ini_flush, {doc});
    kiv::Value back = Run(kiv_Script_file_ini_open, {"secure.dat", true});
    EXPECT_EQ(Field(back, 1).real(), 2);
    EXPECT_EQ(Show(Print(back)), "x=1\\ny=2");
    // Not a secure map: an empty document, storage 2.
    back = Run(kiv_Script_file_ini_open, {"in.ini", true});
    EXPECT_EQ(Field(back, 1).real(), 2);
    EXPECT_EQ(Dump(back), "[]{}");
    // Bind with no path: unbound, changed; the flush writes nothing.
    Run(kiv_Script_file_ini_bind, {doc});
    EXPECT_EQ(Field(doc, 1).real(), 0);
    EXPECT_TRUE(Field(doc, 2).isUndefined());
    Run(kiv_Script_file_ini_flush, {doc});
    EXPECT_FALSE(Field(doc, 0).truth());
    // An empty file and a file cut at a zero byte.
    SaveFile("empty.ini", "");
    EXPECT_EQ(Dump(Run(kiv_Script_file_ini_open, {"empty.ini"})), "[]{}");
    SaveFile("zero.ini", std::string("a=1\n\0b=2\n", 9));
    EXPECT_EQ(Dump(Run(kiv_Script_file_ini_open, {"zero.ini"})), "[]{p'a'='1' s'\\n'}");
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

// Random bytes and damaged texts: every one gives a document that prints and
// is freed, with no script error.
TEST_F(IniLibrary, RandomBytesParsePrintAndFree) {
    std::mt19937 random(98);
    const char alphabet[] = "ab=;#[]\"'\\ \t\r\n\xC3\xA9";
    int before = (int)B("ds_list_create", {}).real();
    B("ds_list_destroy", {before});
    for (int round = 0; round < 400; ++round) {
        std::string text;
        size_t n = random() % 40;
        for (size_t i = 0; i < n; ++i) {
            char c = round % 4 ? alphabet[random() % (sizeof alphabet - 1)] : (char)(1 + random() % 255);
            text += c;
        }
        kiv::Value doc = Parse(text);
        Print(doc);
        Run(kiv_Script_file_ini_destroy, {doc});
    }
    // Every list and map was freed: the next list takes the same number.
    EXPECT_EQ(B("ds_list_create", {}).real(), before);
    EXPECT_TRUE(ScriptErrors().empty()) << errors().last();
}

}  // namespace
