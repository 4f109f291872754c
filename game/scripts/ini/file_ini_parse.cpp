// file_ini_parse(text): the document of an INI text, in one forward pass
// over its bytes. Every construct and every run of white space between them
// becomes an item of the current section, so printing the document gives
// the text back. Kept nowhere: a leading byte-order mark, blanks after an
// unquoted value with no comment after it, bytes after a quoted value's
// closing quote with no comment after them, bytes between a quoted section
// name's closing quote and its "]", and everything from an unclosed "[" on.
// The parse never fails: every text gives a document.
#include "game/scripts/ini/FileIni.h"

#include <algorithm>
#include <cstring>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/SharedString.h"

using namespace file_ini;

namespace {
constexpr double kTab = 9, kLf = 10, kCr = 13, kSpace = 32, kQuote = 34, kHash = 35, kApostrophe = 39,
                 kEquals = 61, kOpen = 91, kBackslash = 92, kClose = 93, kSemicolon = 59;
inline bool Blank(double b) { return b == kTab || b == kSpace; }
inline bool LineBreak(double b) { return b == kLf || b == kCr; }
inline bool CommentStart(double b) { return b == kHash || b == kSemicolon; }
}  // namespace

KIV_SCRIPT(file_ini_parse) {
    Line(1); kiv::Value doc = Script(file_ini_create);
    Line(2); if (Eq(Call(string_length, Arg(0)), 0)) Return(doc);
    Line(3); kiv::Value reader = Script(file_ini_string_reader_buf, Arg(0));
    Line(4); const double size = Call(buffer_get_size, reader).real();
    double pos = 0;
    // The reader's bytes are scanned where they lie: a byte is what
    // buffer_peek of one unsigned byte gives (0 outside the buffer), a range
    // what file_ini_string_reader_sub gives (the bytes up to the first zero
    // byte or the end of the text). A builtin call a byte and a buffer a
    // range cost every mod file read its length many times over.
    const IBuffer* held = Buffer_GetByIndex(reader.int32());
    const uint8_t* bytes = held ? held->data : nullptr;
    const int64_t length = held ? std::min<int64_t>(held->size, (int64_t)size) : 0;
    auto peek = [&](double at) { return at >= 0 && at < (double)length ? (double)bytes[(int64_t)at] : 0.0; };
    auto cut = [&](double from, double to) {
        if (!(to - from > 0)) return Str("");
        const int64_t start = (int64_t)from, end = std::min<int64_t>((int64_t)to, length);
        const char* at = start < end ? (const char*)bytes + start : "";
        RValue text;
        RValue_InitStringCopyN(&text, at, (uint32_t)(start < end ? ::strnlen(at, (size_t)(end - start)) : 0));
        return kiv::Value::Adopt(text);
    };
    Line(5); if (size >= 3 && peek(0) == 239 && peek(1) == 187 && peek(2) == 191) pos = 3;
    Line(6); kiv::Value lineBreak = Eq(Call(string_pos, Str("\r"), Arg(0)), 0)   ? Str("\n")
                                    : Eq(Call(string_pos, Str("\n"), Arg(0)), 0) ? Str("\r")
                                                                                 : Str("\r\n");
    Line(7); kiv::Value lastSep = Script(file_ini_item_sep, lineBreak);
    Line(8); kiv::Value previousSep = lastSep;
    Line(9); kiv::Value lastPairSep = Str("=");
    Line(10); Put(doc, kLineSep, lastSep);
    Line(11); Put(doc, kPairSep, Str("="));
    Line(12); kiv::Value section = Call(ds_list_find_value, doc[kSections], 0);
    Line(13); kiv::Value items = section[kItems];
    double start = pos;

    // A quoted scan from the opening quote: the text up to the closing quote
    // (a backslash takes the next byte along), unescaped; an unclosed quote
    // runs to the end of the text. The position ends past the closing quote.
    auto quoted = [&](double quote) {
        pos += 1;
        const double from = pos;
        while (pos < size) {
            const double b = peek(pos);
            if (b == quote) break;
            pos += b == kBackslash ? 2 : 1;
        }
        if (pos > size) pos = size;  // a backslash as the last byte
        kiv::Value text = Script(file_ini_parse_unescape, cut(from, pos));
        if (pos < size) pos += 1;
        return text;
    };
    // The rest of the line from the position, as a comment item starting at `from`.
    auto commentToLineEnd = [&](double from) {
        while (pos < size && !LineBreak(peek(pos))) pos += 1;
        Call(ds_list_add, items, Script(file_ini_item_comment, cut(from, pos)));
    };

    Line(14); while (pos < size) {
    Line(15);     double c = peek(pos);
                  if (Blank(c) || LineBreak(c)) {
                      pos += 1;
                      continue;
                  }
    Line(16);     if (pos > start) {
                      previousSep = lastSep;
                      lastSep = Script(file_ini_item_sep, cut(start, pos));
                      Call(ds_list_add, items, lastSep);
                  } else {
                      previousSep = kiv::Value();
                  }
    Line(17);     start = pos;
    Line(18);     if (CommentStart(c)) {
    Line(19);         commentToLineEnd(start);
    Line(20);     } else if (c == kOpen) {
    Line(21);         kiv::Value name;
                      while (pos < size) {
                          const double b = peek(pos);
                          if (b == kQuote && pos == start + 1) {
    Line(22);                 name = quoted(kQuote);
                              continue;
                          }
                          if (b != kClose) {
                              pos += 1;
                              continue;
                          }
    Line(23);             if (name.isUndefined()) name = cut(start + 1, pos);
    Line(24);             kiv::Value added = Script(file_ini_section_add_raw, doc, name);
    Line(25);             if (!previousSep.isUndefined()) {
                              Call(ds_list_delete, items, Call(ds_list_size, items) - 1);
                              Put(added, kHeadSep, lastSep);
                              lastSep = previousSep;
                          }
    Line(26);             Put(section, kSecLineSep, lastSep);
                          Put(section, kSecPairSep, lastPairSep);
    Line(27);             section = added;
                          items = section[kItems];
                          pos += 1;
                          break;
                      }
    Line(28);     } else {
    Line(29);         kiv::Value pair = Script(file_ini_pair_create);
                      bool isPair = true;
                      kiv::Value key;
                      double keyEnd = start;
    Line(30);         if (c == kQuote || c == kApostrophe) {
                          key = quoted(c);
                          keyEnd = pos;
                          while (pos < size && Blank(peek(pos))) pos += 1;
                          if (pos < size) {
                              if (peek(pos) == kEquals) pos += 1;
                              else isPair = false;
                          }
                      } else {
    Line(31);             while (pos < size) {
                              const double b = peek(pos);
                              if (LineBreak(b) || CommentStart(b)) {
                                  isPair = false;
                                  break;
                              }
                              pos += 1;
                              if (b == kEquals) break;
                              if (!Blank(b)) keyEnd = pos;
                          }
                          key = cut(start, keyEnd);
                      }
    Line(32);         if (isPair) {
                          while (pos < size && Blank(peek(pos))) pos += 1;
                          if (pos < size && LineBreak(peek(pos))) isPair = false;
                      }
    Line(33);         if (!isPair) {
                          commentToLineEnd(start);
                      } else {
    Line(34);             Put(pair, kKey, key);
                          lastPairSep = cut(keyEnd, pos);
                          Put(pair, kSep, lastPairSep);
    Line(35);             kiv::Value item = Script(file_ini_item_pair, pair);
                          Put(pair, kItem, item);
                          Call(ds_list_add, items, item);
                          Call(ds_map_set, section[kPairMap], key, pair);
    Line(36);             kiv::Value value;
                          double commentFrom = -1;  // where a comment after the value starts
                          const double v = pos < size ? peek(pos) : 0;
                          if (v == kQuote || v == kApostrophe) {
    Line(37);                 value = quoted(v);
                              const double valueEnd = pos;
                              while (pos < size && !LineBreak(peek(pos))) {
                                  if (CommentStart(peek(pos))) {
                                      commentFrom = valueEnd;
                                      break;
                                  }
                                  pos += 1;
                              }
                          } else {
    Line(38);                 const double valueStart = pos;
                              double valueEnd = pos;
                              while (pos < size) {
                                  const double b = peek(pos);
                                  if (LineBreak(b)) break;
                                  if (CommentStart(b)) {
                                      commentFrom = valueEnd;
                                      break;
                                  }
                                  pos += 1;
                                  if (!Blank(b)) valueEnd = pos;
                              }
                              value = cut(valueStart, valueEnd);
                          }
    Line(39);             Put(pair, kValue, value);
    Line(40);             if (commentFrom >= 0) commentToLineEnd(commentFrom);
                      }
                  }
    Line(41);     start = pos;
              }
    Line(42); if (pos > start) {
                  previousSep = lastSep;
                  lastSep = Script(file_ini_item_sep, cut(start, pos));
                  Call(ds_list_add, items, lastSep);
              }
    Line(43); Put(section, kSecLineSep, lastSep);
    Line(44); Put(section, kSecPairSep, lastPairSep);
    Line(45); Put(doc, kLineSep, lastSep);
    Line(46); Put(doc, kPairSep, lastPairSep);
    Line(47); Call(buffer_delete, reader);
    Line(48); Return(doc);
}
