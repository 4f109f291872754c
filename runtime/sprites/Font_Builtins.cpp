// The text builtins: drawing, measuring, the current font and alignment.
#include <string>

#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/RValue.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/graphics/Frame.h"

namespace {

// The text argument: a string as it is, any other value in its text form.
struct TextArg {
    std::string owned;
    const char* text = nullptr;
    TextArg(const RValue* args, int n) {
        const RValue* v = args + n;
        if (RValue_Kind(*v) == VALUE_STRING) {
            text = Arg_GetString(args, n);
        } else {
            owned = RValue_ToText(v);
            text = owned.c_str();
        }
    }
};

void Colours(const RValue* args, int n, uint32_t out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = Arg_GetUInt32(args, n + i);
}

static BUILTIN(F_DrawText) {
    TextArg t(args, 2);
    Text_Draw(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, -1, -1);
}

static BUILTIN(F_DrawTextExt) {
    TextArg t(args, 2);
    Text_Draw(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

static BUILTIN(F_DrawTextColour) {
    TextArg t(args, 2);
    uint32_t c[4];
    Colours(args, 3, c);
    Text_DrawColour(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, -1, -1, c, Arg_GetFloat(args, 7));
}

static BUILTIN(F_DrawTextExtColour) {
    TextArg t(args, 2);
    uint32_t c[4];
    Colours(args, 5, c);
    Text_DrawColour(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), c,
                    Arg_GetFloat(args, 9));
}

static BUILTIN(F_DrawTextTransformed) {
    TextArg t(args, 2);
    Text_DrawTransformed(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, -1, -1, Arg_GetFloat(args, 3),
                         Arg_GetFloat(args, 4), Arg_GetFloat(args, 5));
}

static BUILTIN(F_DrawTextExtTransformed) {
    TextArg t(args, 2);
    Text_DrawTransformed(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, Arg_GetInt32(args, 3),
                         Arg_GetInt32(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7));
}

static BUILTIN(F_DrawTextTransformedColour) {
    TextArg t(args, 2);
    uint32_t c[4];
    Colours(args, 6, c);
    Text_DrawTransformedColour(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, -1, -1, Arg_GetFloat(args, 3),
                               Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), c, Arg_GetFloat(args, 10));
}

static BUILTIN(F_DrawTextExtTransformedColour) {
    TextArg t(args, 2);
    uint32_t c[4];
    Colours(args, 8, c);
    Text_DrawTransformedColour(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, Arg_GetInt32(args, 3),
                               Arg_GetInt32(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6),
                               Arg_GetFloat(args, 7), c, Arg_GetFloat(args, 12));
}

static BUILTIN(F_StringWidth) {
    TextArg t(args, 0);
    *result = RValue_Real(Text_StringWidth(t.text, -1, -1));
}

static BUILTIN(F_StringWidthExt) {
    TextArg t(args, 0);
    *result = RValue_Real(Text_StringWidth(t.text, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

static BUILTIN(F_StringHeight) {
    TextArg t(args, 0);
    *result = RValue_Real(Text_StringHeight(t.text, -1, -1));
}

static BUILTIN(F_StringHeightExt) {
    TextArg t(args, 0);
    *result = RValue_Real(Text_StringHeight(t.text, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

static BUILTIN(F_DrawSetFont) { Font_SetCurrent(Arg_GetInt32(args, 0)); }
static BUILTIN(F_DrawGetFont) { *result = RValue_Real(Font_GetCurrent()); }
static BUILTIN(F_DrawSetHAlign) { Text_SetHAlign(Arg_GetInt32(args, 0)); }
static BUILTIN(F_DrawGetHAlign) { *result = RValue_Real(Text_GetHAlign()); }
static BUILTIN(F_DrawSetVAlign) { Text_SetVAlign(Arg_GetInt32(args, 0)); }
static BUILTIN(F_DrawGetVAlign) { *result = RValue_Real(Text_GetVAlign()); }

}  // namespace

void Font_RegisterResourceBuiltins();

void Font_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"draw_text", F_DrawText, 3},
        {"draw_text_ext", F_DrawTextExt, 5},
        {"draw_text_colour", F_DrawTextColour, 8},
        {"draw_text_color", F_DrawTextColour, 8},
        {"draw_text_ext_colour", F_DrawTextExtColour, 10},
        {"draw_text_ext_color", F_DrawTextExtColour, 10},
        {"draw_text_transformed", F_DrawTextTransformed, 6},
        {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
        {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
        {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
        {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
        {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
        {"string_width", F_StringWidth, 1},
        {"string_width_ext", F_StringWidthExt, 3},
        {"string_height", F_StringHeight, 1},
        {"string_height_ext", F_StringHeightExt, 3},
        {"draw_set_font", F_DrawSetFont, 1},
        {"draw_get_font", F_DrawGetFont, 0},
        {"draw_set_halign", F_DrawSetHAlign, 1},
        {"draw_get_halign", F_DrawGetHAlign, 0},
        {"draw_set_valign", F_DrawSetVAlign, 1},
        {"draw_get_valign", F_DrawGetVAlign, 0},
    };
    Function_AddTable(kBuiltins);
    Font_RegisterResourceBuiltins();
}
