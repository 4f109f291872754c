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

KV_BUILTIN(F_DrawText, 3) {
    TextArg t(args, 2);
    Text_Draw(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, -1, -1);
}

KV_BUILTIN(F_DrawTextExt, 5) {
    TextArg t(args, 2);
    Text_Draw(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

KV_BUILTIN(F_DrawTextColour, 8) {
    TextArg t(args, 2);
    uint32_t c[4];
    Colours(args, 3, c);
    Text_DrawColour(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, -1, -1, c, Arg_GetFloat(args, 7));
}

KV_BUILTIN(F_DrawTextExtColour, 10) {
    TextArg t(args, 2);
    uint32_t c[4];
    Colours(args, 5, c);
    Text_DrawColour(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), c,
                    Arg_GetFloat(args, 9));
}

KV_BUILTIN(F_DrawTextTransformed, 6) {
    TextArg t(args, 2);
    Text_DrawTransformed(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, -1, -1, Arg_GetFloat(args, 3),
                         Arg_GetFloat(args, 4), Arg_GetFloat(args, 5));
}

KV_BUILTIN(F_DrawTextExtTransformed, 8) {
    TextArg t(args, 2);
    Text_DrawTransformed(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, Arg_GetInt32(args, 3),
                         Arg_GetInt32(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7));
}

KV_BUILTIN(F_DrawTextTransformedColour, 11) {
    TextArg t(args, 2);
    uint32_t c[4];
    Colours(args, 6, c);
    Text_DrawTransformedColour(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, -1, -1, Arg_GetFloat(args, 3),
                               Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), c, Arg_GetFloat(args, 10));
}

KV_BUILTIN(F_DrawTextExtTransformedColour, 13) {
    TextArg t(args, 2);
    uint32_t c[4];
    Colours(args, 8, c);
    Text_DrawTransformedColour(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), t.text, Arg_GetInt32(args, 3),
                               Arg_GetInt32(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6),
                               Arg_GetFloat(args, 7), c, Arg_GetFloat(args, 12));
}

KV_BUILTIN(F_StringWidth, 1) {
    TextArg t(args, 0);
    *result = RValue_Real(Text_StringWidth(t.text, -1, -1));
}

KV_BUILTIN(F_StringWidthExt, 3) {
    TextArg t(args, 0);
    *result = RValue_Real(Text_StringWidth(t.text, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

KV_BUILTIN(F_StringHeight, 1) {
    TextArg t(args, 0);
    *result = RValue_Real(Text_StringHeight(t.text, -1, -1));
}

KV_BUILTIN(F_StringHeightExt, 3) {
    TextArg t(args, 0);
    *result = RValue_Real(Text_StringHeight(t.text, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

KV_BUILTIN(F_DrawSetFont, 1) { Font_SetCurrent(Arg_GetInt32(args, 0)); }
KV_BUILTIN(F_DrawGetFont, 0) { *result = RValue_Real(Font_GetCurrent()); }
KV_BUILTIN(F_DrawSetHAlign, 1) { Text_SetHAlign(Arg_GetInt32(args, 0)); }
KV_BUILTIN(F_DrawGetHAlign, 0) { *result = RValue_Real(Text_GetHAlign()); }
KV_BUILTIN(F_DrawSetVAlign, 1) { Text_SetVAlign(Arg_GetInt32(args, 0)); }
KV_BUILTIN(F_DrawGetVAlign, 0) { *result = RValue_Real(Text_GetVAlign()); }

}  // namespace

void Font_RegisterResourceBuiltins();

void Font_RegisterBuiltins() {
    Function_Add("draw_text", F_DrawText, 3);
    Function_Add("draw_text_ext", F_DrawTextExt, 5);
    Function_Add("draw_text_colour", F_DrawTextColour, 8);
    Function_Add("draw_text_color", F_DrawTextColour, 8);
    Function_Add("draw_text_ext_colour", F_DrawTextExtColour, 10);
    Function_Add("draw_text_ext_color", F_DrawTextExtColour, 10);
    Function_Add("draw_text_transformed", F_DrawTextTransformed, 6);
    Function_Add("draw_text_ext_transformed", F_DrawTextExtTransformed, 8);
    Function_Add("draw_text_transformed_colour", F_DrawTextTransformedColour, 11);
    Function_Add("draw_text_transformed_color", F_DrawTextTransformedColour, 11);
    Function_Add("draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13);
    Function_Add("draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13);
    Function_Add("string_width", F_StringWidth, 1);
    Function_Add("string_width_ext", F_StringWidthExt, 3);
    Function_Add("string_height", F_StringHeight, 1);
    Function_Add("string_height_ext", F_StringHeightExt, 3);
    Function_Add("draw_set_font", F_DrawSetFont, 1);
    Function_Add("draw_get_font", F_DrawGetFont, 0);
    Function_Add("draw_set_halign", F_DrawSetHAlign, 1);
    Function_Add("draw_get_halign", F_DrawGetHAlign, 0);
    Function_Add("draw_set_valign", F_DrawSetVAlign, 1);
    Function_Add("draw_get_valign", F_DrawGetVAlign, 0);
    Font_RegisterResourceBuiltins();
}
