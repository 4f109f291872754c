/* A native extension library for the tests: plain exports that take and
 * return numbers and texts as the runtime's external calls pass them. */
#include <string.h>

double kv_add(double a, double b) { return a + b; }

double kv_sum8(double a, double b, double c, double d, double e, double f, double g, double h) {
    return a + b + c + d + e + f + g + h;
}

/* Length of the text plus the number. */
double kv_mixed(const char* text, double n) { return (text ? (double)strlen(text) : -1.0) + n; }

const char* kv_greeting(void) { return "hello from the extension"; }

const char* kv_null_text(void) { return 0; }

static double g_initialised;
double kv_ext_init(void) {
    g_initialised += 1;
    return 0;
}
double kv_ext_init_count(void) { return g_initialised; }

/* ---- The runner's interface, handed over at start-up ---- */
#include <stdint.h>

#include "runtime/extensions/RunnerInterface.h"

/* The handshake is exported under its C++ name only, the last the runner
 * tries, returning a double. The record is copied: it lives for the call. */
static QVRunnerInterface g_runner;
static double g_handshakes;
static double g_handshake_size;

double kv_handshake(const QVRunnerInterface* runner, uint64_t size) __asm__(QV_EXTENSION_INITIALISE_CXX);
double kv_handshake(const QVRunnerInterface* runner, uint64_t size) {
    g_handshakes += 1;
    g_handshake_size = (double)size;
    if (size >= sizeof g_runner) memcpy(&g_runner, runner, sizeof g_runner);
    return 1;
}
double kv_handshake_count(void) { return g_handshakes; }
double kv_handshake_size(void) { return g_handshake_size; }

/* A package option read back through the record: text and number forms. */
const char* kv_option_text(const char* package, const char* option) {
    return g_runner.optionText ? g_runner.optionText(package, option) : "no record";
}
double kv_option_real(const char* package, const char* option) {
    return g_runner.optionReal ? g_runner.optionReal(package, option) : -1;
}

/* Posts an asynchronous event through the record: a map of two entries. */
double kv_post_through_record(double kind) {
    if (!g_runner.dsMapNewFilled || !g_runner.asyncPostMap) return -1;
    int32_t map = g_runner.dsMapNewFilled(2, "source", 0.0, "record", "answer", 42.0, (const char*)0);
    g_runner.asyncPostMap(map, (int32_t)kind);
    return map;
}

/* ---- The four callbacks an export named ...RegisterCallbacks receives ---- */
static void (*g_post)(int32_t, int32_t);
static int32_t (*g_new_map)(int32_t, ...);
static bool (*g_put_number)(int32_t, const char*, double);
static bool (*g_put_text)(int32_t, const char*, const char*);
static double g_registered;

void kv_RegisterCallbacks(void (*post)(int32_t, int32_t), int32_t (*new_map)(int32_t, ...),
                          bool (*put_number)(int32_t, const char*, double),
                          bool (*put_text)(int32_t, const char*, const char*)) {
    g_post = post;
    g_new_map = new_map;
    g_put_number = put_number;
    g_put_text = put_text;
    g_registered += 1;
}
double kv_registered_count(void) { return g_registered; }

/* An event built with the registered callbacks: an empty map, then one text
 * and one number, the number added twice (the second add is refused). */
double kv_post_through_callbacks(double kind) {
    if (!g_post) return -1;
    int32_t map = g_new_map(0);
    g_put_text(map, "source", "callbacks");
    g_put_number(map, "answer", 7);
    double refused = g_put_number(map, "answer", 8) ? 0 : 1;
    g_post(map, (int32_t)kind);
    return refused;
}

/* ---- Initialisation before the graphics exist ---- */
static char g_pregraphics[256];
void PreGraphicsInitialisation(const char* argument) {
    strncpy(g_pregraphics, argument ? argument : "(null)", sizeof g_pregraphics - 1);
}
const char* kv_pregraphics_argument(void) { return g_pregraphics; }
