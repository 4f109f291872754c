// file_ini_print(doc): the document's INI text. Every item is written as it
// is held; only section brackets and the double quotes around names, keys
// and values that need them are added (quoted text escaped: CR, LF, then the
// double quote). A section's head_sep is written only once output has begun.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_print) {
    Line(1); kiv::Value out = Call(buffer_create, 4, 1, 1);
    auto escaped = [&](const kiv::Value& text) {
        kiv::Value e = Call(string_replace_all, text, Str("\r"), Str("\\r"));
        e = Call(string_replace_all, e, Str("\n"), Str("\\n"));
        return Call(string_replace_all, e, Str("\""), Str("\\\""));
    };
    auto holds = [&](const kiv::Value& text, const kiv::Value& part) { return Gt(Call(string_pos, part, text), 0); };
    auto writeQuoted = [&](const kiv::Value& text) {
        Call(buffer_write, out, 1, 34);
        Call(buffer_write, out, 13, escaped(text));
        Call(buffer_write, out, 1, 34);
    };
    // A key or value: in quotes when the option says so, when trimming would
    // change it, or when it holds a line break or a double quote.
    auto writeField = [&](const kiv::Value& text, bool always) {
        if (always || Script(file_ini_print_rf_trim, text).truth() || holds(text, Str("\r")) ||
            holds(text, Str("\n")) || holds(text, Str("\"")))
            writeQuoted(text);
        else
            Call(buffer_write, out, 13, text);
    };
    Line(2); kiv::Value sections = Arg(0)[kSections];
    Line(3); kiv::Value n = Call(ds_list_size, sections);
    Line(4); for (kiv::Value i = 0; Lt(i, n); i += 1) {
    Line(5);     kiv::Value section = Call(ds_list_find_value, sections, i);
    Line(6);     kiv::Value name = section[kName];
    Line(7);     if (Ne(name, Str(""))) {
    Line(8);         kiv::Value head = section[kHeadSep];
    Line(9);         if (!head.isUndefined() && Gt(Call(buffer_tell, out), 0)) {
                         kiv::Value kind = head[0];
                         if (Eq(kind, kSepItem) || Eq(kind, kCommentItem)) Call(buffer_write, out, 13, head[1]);
                     }
    Line(10);        Call(buffer_write, out, 1, 91);
    Line(11);        if (holds(name, Str("]")) || holds(name, Str("\r")) || holds(name, Str("\n")) || holds(name, Str("\"")))
                         writeQuoted(name);
                     else
                         Call(buffer_write, out, 13, name);
    Line(12);        Call(buffer_write, out, 1, 93);
                 }
    Line(13);    kiv::Value items = section[kItems];
    Line(14);    kiv::Value m = Call(ds_list_size, items);
    Line(15);    for (kiv::Value j = 0; Lt(j, m); j += 1) {
    Line(16);        kiv::Value item = Call(ds_list_find_value, items, j);
    Line(17);        kiv::Value kind = item[0];
    Line(18);        if (Eq(kind, kSepItem) || Eq(kind, kCommentItem)) {
                         Call(buffer_write, out, 13, item[1]);
    Line(19);        } else if (Eq(kind, kPairItem)) {
    Line(20);            kiv::Value pair = item[1];
    Line(21);            writeField(pair[kKey], G(g_file_ini_quote_keys).truth());
    Line(22);            Call(buffer_write, out, 13, pair[kSep]);
    Line(23);            writeField(pair[kValue], G(g_file_ini_quote_values).truth());
                     }
                 }
             }
    Line(24); kiv::Value text = Script(string_builder_print, out);
    Line(25); Call(buffer_delete, out);
    Line(26); Return(text);
}
