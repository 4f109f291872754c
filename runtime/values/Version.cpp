#include "runtime/values/Version.h"

const char* Runtime_VersionText() { return "KELDRAVEN runtime " KV_VERSION_TEXT; }
