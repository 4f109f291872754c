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
