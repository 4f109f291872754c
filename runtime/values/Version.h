#pragma once

// "KELDRAVEN runtime <version>".
const char* Runtime_VersionText();
