// What happens when the physics world finds itself in a state it cannot step
// from (an assertion of the physics library's own checks).
//
// Without a handler the failure is printed on the output console and the
// world's step is abandoned. Debug mode ("-debug", or the options file's
// Debug key) installs the handler, which also shows the failure as an error
// the player sees. Neither ends the process: the caller skips the step.
#pragma once

// Debug mode's handler: failures are shown as errors as well as printed.
void Physics_InstallAssertHandler();
void Physics_RemoveAssertHandler();
bool Physics_AssertHandlerInstalled();

// Reports a failed check of the physics world; the caller abandons the step.
void Physics_AssertFailed(const char* expression, const char* file, int line);
