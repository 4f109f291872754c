#include "Files/Code/Version.h"

const char* Runtime_VersionText() { return "KELDRAVEN runtime " KV_VERSION_TEXT; }
