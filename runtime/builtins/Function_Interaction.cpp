// Interaction builtins: keyboard and mouse checks, clearing, dialogs and
// script errors. The cores first, then the short wrappers.
#include "runtime/builtins/Function_Interaction.h"

#include <cstdlib>
#include <deque>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/input/IO_Main.h"
#include "runtime/builtins/BuiltinsUpcalls.h"
#include "runtime/core/Console.h"
#include "runtime/core/Support_Various.h"
#include "runtime/datafile/GameHeader.h"

namespace {

constexpr const char* DEFAULT_CAPTION = "Made with Tessarine";
// The longest text a text dialog hands back, in bytes.
constexpr size_t INPUT_QUERY_MAX = 8194;

std::string g_Caption = DEFAULT_CAPTION;
const DialogPlatform* g_Platform = nullptr;
std::vector<std::string> g_GrantedRead, g_GrantedWrite;

// ---- The null back end ----------------------------------------------------------

std::deque<DialogNullAnswer>& NullScript() {
    static std::deque<DialogNullAnswer> script;
    return script;
}
std::vector<std::string>& NullShown() {
    static std::vector<std::string> shown;
    return shown;
}
DialogNullAnswer NullNext() {
    if (NullScript().empty()) return DialogNullAnswer();
    DialogNullAnswer a = NullScript().front();
    NullScript().pop_front();
    return a;
}

void NullMessage(const char*, const char* text) { NullShown().push_back(std::string("message: ") + text); }
bool NullQuestion(const char*, const char* text) {
    NullShown().push_back(std::string("question: ") + text);
    return NullNext().accepted;
}
bool NullInputQuery(const char*, const char* prompt, const char* defaultText, std::string* out) {
    NullShown().push_back(std::string("input: ") + prompt + " [" + defaultText + "]");
    DialogNullAnswer a = NullNext();
    if (a.accepted) *out = a.text;
    return a.accepted;
}
bool NullLogin(const char*, const char* user, const char*, std::string* userOut, std::string* passwordOut) {
    NullShown().push_back(std::string("login: ") + user);
    DialogNullAnswer a = NullNext();
    if (a.accepted) {
        *userOut = a.text;
        *passwordOut = a.text2;
    }
    return a.accepted;
}
bool NullFile(const char* kind, const char* filter, const char* fileName, std::string* out) {
    NullShown().push_back(std::string(kind) + ": " + filter + " [" + fileName + "]");
    DialogNullAnswer a = NullNext();
    if (a.accepted) *out = a.text;
    return a.accepted && !out->empty();
}
bool NullOpenFile(const char* filter, const char* fileName, const char*, const char*, std::string* out) {
    return NullFile("open", filter, fileName, out);
}
bool NullSaveFile(const char* filter, const char* fileName, const char*, const char*, std::string* out) {
    return NullFile("save", filter, fileName, out);
}

const DialogPlatform NULL_PLATFORM = {NullMessage,  NullQuestion, NullInputQuery,
                                      NullLogin,    NullOpenFile, NullSaveFile};

// ---- Helpers ------------------------------------------------------------------------

void PumpMessages() { Timing_PumpMessages(); }

// A value as the text a dialog shows.
std::string ValueText(const RValue* v) {
    std::string text;
    RValue_AppendText(text, v);
    return text;
}

std::string Bounded(std::string text) {
    if (text.size() > INPUT_QUERY_MAX) text.resize(INPUT_QUERY_MAX);
    return text;
}

// A key check: 0 no key held, 1 any key, 2..255 that key, anything else never.
template <bool (*Query)(int)>
bool CheckKey(int32_t key, bool any) {
    if (key == 0 || key == 1) {
        bool found = any;
        for (int k = 0; k < IO_KEY_COUNT && !found; ++k) found = Query(k);
        return key == 1 ? found : !found;
    }
    if (key < 2 || key >= IO_KEY_COUNT) return false;
    return Query(key);
}

// ---- Asynchronous dialogs --------------------------------------------------------------

enum class AsyncDialogKind { Message, Question, InputQuery, Login };

struct AsyncDialog {
    AsyncDialogKind kind;
    std::string text;   // message, question or prompt; the user name for a login
    std::string text2;  // the default text, or the password
};

// Shown in the asynchronous stage, in the order the requests were made,
// outside the request list's lock.
int32_t AsyncDialog_Process(HTTP_REQ_CONTEXT* context, void* user, AsyncPayload* payload) {
    auto* d = static_cast<AsyncDialog*>(user);
    const DialogPlatform& p = Dialog_GetPlatform();
    const char* caption = Interaction_Caption();
    payload->AddNumber("id", context->id);
    switch (d->kind) {
    case AsyncDialogKind::Message:
        p.message(caption, d->text.c_str());
        payload->AddNumber("status", 1);
        break;
    case AsyncDialogKind::Question: {
        bool yes = p.question(caption, d->text.c_str());
        payload->AddNumber("status", yes ? 1 : 0);
        payload->AddString("result", yes ? "1" : "0");
        payload->AddNumber("value", yes ? 1 : 0);
        break;
    }
    case AsyncDialogKind::InputQuery: {
        std::string entered;
        bool ok = p.inputQuery(caption, d->text.c_str(), d->text2.c_str(), &entered);
        entered = ok ? Bounded(entered) : std::string();
        payload->AddNumber("status", ok ? 1 : 0);
        payload->AddString("result", entered.c_str());
        payload->AddNumber("value", std::strtod(entered.c_str(), nullptr));
        break;
    }
    case AsyncDialogKind::Login: {
        std::string name, password;
        bool ok = p.login(caption, d->text.c_str(), d->text2.c_str(), &name, &password);
        payload->AddNumber("status", ok ? 1 : 0);
        payload->AddString("username", ok ? name.c_str() : "");
        payload->AddString("password", ok ? password.c_str() : "");
        break;
    }
    }
    IO_ResetState();
    return ASYNC_EVENT_DIALOG;
}

void AsyncDialog_Cleanup(HTTP_REQ_CONTEXT* context) {
    delete static_cast<AsyncDialog*>(context->user);
    context->user = nullptr;
}

int32_t QueueDialog(AsyncDialogKind kind, const char* text, const char* text2) {
    auto* d = new AsyncDialog{kind, text ? text : "", text2 ? text2 : ""};
    auto* context = new HTTP_REQ_CONTEXT(nullptr, 0, AsyncDialog_Process, AsyncDialog_Cleanup, d, true,
                                         ASYNC_STATE_CREATED);
    int32_t id = context->id;  // read before the entry may be delivered
    context->state.store(ASYNC_STATE_FINISHED);
    return id;
}

}  // namespace

// ---------------------------------------------------------------------------
// Back ends

void Dialog_SetPlatform(const DialogPlatform* platform) { g_Platform = platform; }

// Without an installed back end (headless runs, tests) every dialog answers
// from the null back end; the desktop program installs its own.
const DialogPlatform& Dialog_GetPlatform() { return g_Platform ? *g_Platform : NULL_PLATFORM; }

const DialogPlatform& Dialog_NullPlatform() { return NULL_PLATFORM; }

void DialogNull_QueueAnswer(const DialogNullAnswer& answer) { NullScript().push_back(answer); }
const std::vector<std::string>& DialogNull_Shown() { return NullShown(); }
void DialogNull_Reset() {
    NullScript().clear();
    NullShown().clear();
}

// ---------------------------------------------------------------------------
// Module logic

const char* Interaction_Caption() { return g_Caption.c_str(); }
void Interaction_SetCaption(const char* caption) {
    g_Caption = (caption && *caption) ? caption : DEFAULT_CAPTION;
}

bool Keyboard_Check(int32_t key) { return CheckKey<IO_KeyDown>(key, key == 1 && g_IOFrame.anyHeldOverride); }
bool Keyboard_CheckPressed(int32_t key) {
    return CheckKey<IO_KeyPressed>(key, key == 1 && g_IOFrame.anyPressedOverride);
}
bool Keyboard_CheckReleased(int32_t key) {
    return CheckKey<IO_KeyReleased>(key, key == 1 && g_IOFrame.anyReleasedOverride);
}
bool Direct_keyboard_check(int32_t key) { return Keyboard_Check(key); }

const std::vector<std::string>& Interaction_GrantedReadPaths() { return g_GrantedRead; }
const std::vector<std::string>& Interaction_GrantedWritePaths() { return g_GrantedWrite; }
void Interaction_ResetGrantedPaths() {
    g_GrantedRead.clear();
    g_GrantedWrite.clear();
}

int32_t Dialog_MessageAsync(const char* text) { return QueueDialog(AsyncDialogKind::Message, text, nullptr); }
int32_t Dialog_QuestionAsync(const char* text) { return QueueDialog(AsyncDialogKind::Question, text, nullptr); }
int32_t Dialog_InputQueryAsync(const char* prompt, const char* defaultText) {
    return QueueDialog(AsyncDialogKind::InputQuery, prompt, defaultText);
}
int32_t Dialog_LoginAsync(const char* user, const char* password) {
    return QueueDialog(AsyncDialogKind::Login, user, password);
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

void SetReal(RValue* result, double d) { *result = RValue_Real(d); }
void SetText(RValue* result, const std::string& text) { RValue_InitStringCopy(result, text.c_str()); }

static BUILTIN(F_keyboard_check) { SetReal(result, Keyboard_Check(Arg_GetInt32(args, 0))); }
static BUILTIN(F_keyboard_check_pressed) { SetReal(result, Keyboard_CheckPressed(Arg_GetInt32(args, 0))); }
static BUILTIN(F_keyboard_check_released) { SetReal(result, Keyboard_CheckReleased(Arg_GetInt32(args, 0))); }
static BUILTIN(F_keyboard_clear) {
    int32_t key = Arg_GetInt32(args, 0);
    PumpMessages();
    IO_ClearKey(key);
}
static BUILTIN(F_keyboard_get_map) { SetReal(result, IO_GetKeyMapping(Arg_GetInt32(args, 0))); }
static BUILTIN(F_keyboard_set_map) { IO_SetKeyMapping(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
static BUILTIN(F_keyboard_unset_map) {
    for (int k = 0; k < IO_KEY_COUNT; ++k) IO_SetKeyMapping(k, k);
}

static BUILTIN(F_mouse_clear) {
    int32_t button = Arg_GetInt32(args, 0);
    PumpMessages();
    if (button == -1) {
        for (int b = 1; b <= IO_BUTTON_COUNT; ++b) IO_ClearMouseButton(b, 0);
        return;
    }
    IO_ClearMouseButton(button, 0);
}
static BUILTIN(F_mouse_wheel_up) { SetReal(result, IO_MouseWheelUp(0)); }
static BUILTIN(F_mouse_wheel_down) { SetReal(result, IO_MouseWheelDown(0)); }
static BUILTIN(F_io_clear) {
    PumpMessages();
    IO_ResetState();
}
// Double clicks count as two clicks on this platform either way.
static BUILTIN(F_device_mouse_dbclick_enable) { (void)Arg_GetBool(args, 0); }
static BUILTIN(F_browser_input_capture) {}

// Holds a modal dialog's span for the remote debugger.
struct ModalDialogScope {
    ModalDialogScope() {
        if (g_BuiltinsUpcalls.modalDialog) g_BuiltinsUpcalls.modalDialog(true);
    }
    ~ModalDialogScope() {
        if (g_BuiltinsUpcalls.modalDialog) g_BuiltinsUpcalls.modalDialog(false);
    }
    ModalDialogScope(const ModalDialogScope&) = delete;
    ModalDialogScope& operator=(const ModalDialogScope&) = delete;
};

void TellDebugger(const char* text) {
    if (g_BuiltinsUpcalls.addOutput) g_BuiltinsUpcalls.addOutput(1, text);
}

static BUILTIN(F_show_message) {
    std::string text = ValueText(&args[0]);
    TellDebugger("Show modal dialog");
    {
        ModalDialogScope modal;
        Dialog_GetPlatform().message(Interaction_Caption(), text.c_str());
    }
    IO_ResetState();
}

static BUILTIN(F_show_question) {
    std::string text = ValueText(&args[0]);
    TellDebugger("Show modal dialog");
    bool yes;
    {
        ModalDialogScope modal;
        yes = Dialog_GetPlatform().question(Interaction_Caption(), text.c_str());
    }
    IO_ResetState();
    SetReal(result, yes ? 1 : 0);
}

// The text entered in an input dialog; false when it was cancelled.
bool InputQuery(RValue* args, std::string* entered) {
    std::string prompt = ValueText(&args[0]);
    std::string defaultText = Bounded(ValueText(&args[1]));
    bool ok;
    {
        ModalDialogScope modal;
        ok = Dialog_GetPlatform().inputQuery(Interaction_Caption(), prompt.c_str(), defaultText.c_str(), entered);
    }
    IO_ResetState();
    if (ok) *entered = Bounded(*entered);
    return ok;
}

static BUILTIN(F_get_string) {
    std::string entered;
    if (!InputQuery(args, &entered)) entered.clear();
    SetText(result, entered);
}

static BUILTIN(F_get_integer) {
    std::string entered;
    if (!InputQuery(args, &entered)) return;  // cancelled: the result stays undefined
    // The leading number of the text, 0 when there is none.
    SetReal(result, std::strtod(entered.c_str(), nullptr));
}

static BUILTIN(F_show_message_async) {
    std::string text = ValueText(&args[0]);
    SetReal(result, Dialog_MessageAsync(text.c_str()));
    IO_ResetState();
}
static BUILTIN(F_show_question_async) {
    std::string text = ValueText(&args[0]);
    SetReal(result, Dialog_QuestionAsync(text.c_str()));
    IO_ResetState();
}
static BUILTIN(F_get_string_async) {
    std::string prompt = ValueText(&args[0]);
    std::string defaultText = Bounded(ValueText(&args[1]));
    SetReal(result, Dialog_InputQueryAsync(prompt.c_str(), defaultText.c_str()));
}
static BUILTIN(F_get_login_async) {
    std::string user = ValueText(&args[0]);
    std::string password = ValueText(&args[1]);
    SetReal(result, Dialog_LoginAsync(user.c_str(), password.c_str()));
}

// A file dialog: the chosen path joins the granted list; "" for none.
void FileDialog(RValue* result, RValue* args, bool save, bool extended) {
    std::string filter = ValueText(&args[0]);
    std::string fileName = ValueText(&args[1]);
    std::string folder = extended ? ValueText(&args[2]) : std::string();
    std::string caption = extended ? ValueText(&args[3]) : std::string();
    const DialogPlatform& p = Dialog_GetPlatform();
    std::string chosen;
    bool ok = (save ? p.saveFile : p.openFile)(filter.c_str(), fileName.c_str(), folder.c_str(), caption.c_str(),
                                               &chosen);
    if (!ok) chosen.clear();
    if (!chosen.empty()) (save ? g_GrantedWrite : g_GrantedRead).push_back(chosen);
    IO_ResetState();
    SetText(result, chosen);
}
static BUILTIN(F_get_open_filename) { FileDialog(result, args, false, false); }
static BUILTIN(F_get_open_filename_ext) { FileDialog(result, args, false, true); }
static BUILTIN(F_get_save_filename) { FileDialog(result, args, true, false); }
static BUILTIN(F_get_save_filename_ext) { FileDialog(result, args, true, true); }

static BUILTIN(F_show_error) {
    std::string text = ValueText(&args[0]);
    (void)Arg_GetBool(args, 1);
    TellDebugger("Show error");
    // The script's text is the message as it stands, never a format.
    Error_RaiseText(text.c_str());
}
static BUILTIN(F_show_info) {
    RunnerConsole.Output("show_info(str) not supported\n");
    IO_ResetState();
}
static BUILTIN(F_load_info) {
    RunnerConsole.Output("load_info(str) not supported\n");
    SetReal(result, 0);
}

const BuiltinEntry INTERACTION_ENTRIES[] = {
    {"keyboard_check", F_keyboard_check, 1},
    {"keyboard_check_pressed", F_keyboard_check_pressed, 1},
    {"keyboard_check_released", F_keyboard_check_released, 1},
    {"keyboard_clear", F_keyboard_clear, 1},
    {"keyboard_get_map", F_keyboard_get_map, 1},
    {"keyboard_set_map", F_keyboard_set_map, 2},
    {"keyboard_unset_map", F_keyboard_unset_map, 0},
    {"mouse_clear", F_mouse_clear, 1},
    {"mouse_wheel_up", F_mouse_wheel_up, 0},
    {"mouse_wheel_down", F_mouse_wheel_down, 0},
    {"io_clear", F_io_clear, 0},
    {"device_mouse_dbclick_enable", F_device_mouse_dbclick_enable, 0, 1},
    {"browser_input_capture", F_browser_input_capture, 1},
    {"show_message", F_show_message, 1},
    {"show_question", F_show_question, 1},
    {"get_string", F_get_string, 2},
    {"get_integer", F_get_integer, 2},
    {"show_message_async", F_show_message_async, 1},
    {"show_question_async", F_show_question_async, 1},
    {"get_string_async", F_get_string_async, 2},
    {"get_integer_async", F_get_string_async, 2},
    {"get_login_async", F_get_login_async, 2},
    {"get_open_filename", F_get_open_filename, 2},
    {"get_open_filename_ext", F_get_open_filename_ext, 4},
    {"get_save_filename", F_get_save_filename, 2},
    {"get_save_filename_ext", F_get_save_filename_ext, 4},
    {"show_error", F_show_error, 2},
    {"show_info", F_show_info, 0},
    {"load_info", F_load_info, 1},
};

}  // namespace

void FunctionInteraction_RegisterBuiltins() {
    Interaction_SetCaption(g_GameHeader.displayName.c_str());
    Function_AddTable(INTERACTION_ENTRIES);
}
