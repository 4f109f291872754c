// The runner's command line: tokens, the 35 options and the settings they set.
//
// A command line is one UTF-8 text. It is cut into tokens: bytes of value 32
// or less separate tokens outside double quotes; a double quote toggles
// quoting and is not part of the token; a token of 4096 bytes or more is
// refused (read past and not stored). Every token read, the program path
// first, is stored in order in the argument table that parameter_count and
// parameter_string read; the table holds at most 100 tokens (further tokens
// are still parsed as options but not stored).
//
// On Linux the system hands the program its arguments already split; the
// parse then takes them as tokens as they are (so quotes and blanks inside an
// argument are kept exactly), and only the restart pass, which builds its own
// line, is cut by the rules above.
//
// Options are compared whole and case-sensitive. An option that takes an
// argument takes the next token unchanged, even one that begins with '-';
// at the end of the line the argument is empty. Tokens that match no option
// are ignored. Every setting lives in g_CommandLineSettings. A parse first
// resets the per-pass settings (new execution on; debug overlay, debug mode,
// extension calls off, record, playback, audio off and windowed off); the
// others keep their values across a restart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t COMMANDLINE_MAX_ARGUMENTS = 100;
constexpr int32_t COMMANDLINE_TOKEN_BUFFER = 4096;  // a token of this length or more is refused

struct CommandLineSettings {
    std::string gamePath;           // "-game" (or data.win found beside the program)
    bool gameNotNamed = false;      // "-game" came last, with no file name after it
    bool gameNameTooLong = false;   // ... or with one too long to keep (gameNotNamed is set too)
    std::string exitGamePath;       // "-exit": the game started when this one ends
    std::string minidumpDir;        // "-minidumpdir"
    bool minidumpOn = false;        // "-minidump", "-fullminidump", "-headless"
    bool fullMinidump = false;      // "-fullminidump"
    bool debugMode = false;         // "-debug" (only before a game path is set)
    int32_t debugLevel = 0;         // 2 with debug mode
    bool scriptTrace = false;       // "-trace"
    bool extensionCallsOff = false; // "-ext": extension calls return at once
    bool noErrors = false;          // "-noerrors"
    bool newExecution = true;       // "-oldexec" clears it
    bool audioOff = false;          // "-noaudio"
    bool windowed = false;          // "-inawindow"
    bool outputDebugString = false; // "-outputdebugstring"
    std::string recordFile;         // "-record"
    std::string playbackFile;       // "-playback"
    bool steam = false;             // "-steam"
    int32_t debugOverlayFlags = 0;  // "-debug" sets 2, "-audiodebug" ORs 0x10
    bool networkDebug = false;      // "-networkdebug"
    std::string outputFile;         // "-output"
    std::string debugOutputFile;    // "-debugoutput"
    bool headless = false;          // "-headless": start-up only, no frame loop
    std::string profileDumpFile;    // "-profiledump" file
    double profileDumpInterval = 0; // "-profiledump" seconds
    bool sleepMarginGiven = false;  // "-sleepmargin"
    int32_t sleepMargin = 0;
    bool vertexBufferMethodGiven = false;  // "-multivb" or "-novb"
    bool singleVertexBuffer = true;
    bool noVertexBuffer = false;
    bool manualVsyncGiven = false;  // "-manualvsync"
    bool manualVsync = false;
    bool directInputOff = false;    // "-nodirectinput"
    // Accepted switches whose flags nothing reads.
    bool software = false, intel = false, intelSecond = false, vanillaGfx = false, compressTextures = false,
         runTest = false;
};

extern CommandLineSettings g_CommandLineSettings;

// Reads one token of line from position into token (room for
// COMMANDLINE_TOKEN_BUFFER bytes) and stores it in the argument table;
// answers the position just behind it. At the end of the text token is empty
// and nothing is stored. *refused (when given) is set for a token too long
// to keep: it is read past, not stored, and token is empty.
int32_t CommandLine_NextToken(int32_t position, const char* line, char* token, bool* refused = nullptr);

// Applies the options of a UTF-8 command line; a null or empty line only
// resets the per-pass settings (and empties the argument table).
void Runner_ParseCommandLine(const char* line);
// The same over tokens that are already split (the program's arguments).
void Runner_ParseArguments(const std::vector<std::string>& tokens);

// Every setting back to its default and an empty argument table (tests).
void CommandLine_ResetAll();

// The argument table.
int32_t CommandLine_ArgumentCount();
// The token at a 0-based index; null when the index is negative or not below the count.
const char* CommandLine_Argument(int32_t index);

// Hands the settings to the modules that act on them (error reports and
// consoles, crash dump settings, the header's windowed switch, the frame
// wait's sleep margin) and the argument table to parameter_count and
// parameter_string. The parse calls it; a restart calls it again.
void CommandLine_Publish();
