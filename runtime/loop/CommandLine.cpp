// The runner's command line: tokens, options and the argument table.
#include "runtime/loop/CommandLine.h"

#include <cstdlib>
#include <cstring>

#include "runtime/values/Code.h"
#include "runtime/builtins/Function_File.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/loop/ProcessState.h"
#include "runtime/datafile/GameHeader.h"

CommandLineSettings g_CommandLineSettings;

namespace {

// Every token read, in order; at most COMMANDLINE_MAX_ARGUMENTS.
std::vector<std::string> g_Arguments;

void StoreArgument(const char* token) {
    if ((int32_t)g_Arguments.size() < COMMANDLINE_MAX_ARGUMENTS) g_Arguments.emplace_back(token);
}

// What a parse resets at its start; everything else survives a restart.
void ResetPerPass(CommandLineSettings& s) {
    s.newExecution = true;
    s.gameNotNamed = false;
    s.gameNameTooLong = false;
    s.debugOverlayFlags = 0;
    s.debugMode = false;
    s.debugLevel = 0;
    s.extensionCallsOff = false;
    s.recordFile.clear();
    s.playbackFile.clear();
    s.audioOff = false;
    s.windowed = false;
    g_Arguments.clear();
}

// A source of tokens: a line cut by the token rules, or a list split already.
class TokenSource {
public:
    explicit TokenSource(const char* line) : line_(line) {}
    explicit TokenSource(const std::vector<std::string>* list) : list_(list) {}

    // The next token (stored in the argument table); false at the end.
    bool Next(std::string* out) {
        out->clear();
        if (list_) {
            if (index_ >= list_->size()) return false;
            const std::string& t = (*list_)[index_++];
            refused_ = t.size() >= (size_t)COMMANDLINE_TOKEN_BUFFER;
            if (refused_) return true;  // refused: empty, not stored
            StoreArgument(t.c_str());
            *out = t;
            return true;
        }
        // Skip separators first so that the end of the text is seen here.
        while (line_[position_] != 0 && (unsigned char)line_[position_] <= 32) ++position_;
        if (line_[position_] == 0) return false;
        position_ = CommandLine_NextToken(position_, line_, buffer_, &refused_);
        *out = buffer_;
        return true;
    }
    // An option's argument: the next token, empty at the end of the line.
    std::string Argument() {
        std::string a;
        Next(&a);
        return a;
    }
    // The last token read was too long to keep (and reads as empty).
    bool Refused() const { return refused_; }

private:
    const char* line_ = nullptr;
    const std::vector<std::string>* list_ = nullptr;
    size_t index_ = 0;
    int32_t position_ = 0;
    bool refused_ = false;
    char buffer_[COMMANDLINE_TOKEN_BUFFER];
};

// A decimal count of milliseconds; text that is not one reads 0.
int32_t DecimalMillis(const std::string& text) {
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < 0) return 0;  // a negative margin would lengthen every wait
    if (v > 3000000) v = 3000000;
    return (int32_t)v;
}

void ApplyOptions(TokenSource& source) {
    CommandLineSettings& s = g_CommandLineSettings;
    std::string token;
    while (source.Next(&token)) {
        const char* t = token.c_str();
        if (std::strcmp(t, "-game") == 0) {
            s.gamePath = source.Argument();
            s.gameNotNamed = s.gamePath.empty();
            s.gameNameTooLong = s.gameNotNamed && source.Refused();
        } else if (std::strcmp(t, "-debug") == 0) {
            // A game named before (or found beside the program) keeps its own settings.
            if (s.gamePath.empty()) {
                s.debugMode = true;
                s.debugLevel = 2;
                s.debugOverlayFlags = 2;
            }
        } else if (std::strcmp(t, "-trace") == 0) {
            s.scriptTrace = true;
        } else if (std::strcmp(t, "-vmtrace") == 0) {
            // accepted; no effect
        } else if (std::strcmp(t, "-ext") == 0) {
            s.extensionCallsOff = true;
        } else if (std::strcmp(t, "-noerrors") == 0) {
            s.noErrors = true;
        } else if (std::strcmp(t, "-oldexec") == 0) {
            s.newExecution = false;
        } else if (std::strcmp(t, "-noaudio") == 0) {
            s.audioOff = true;
        } else if (std::strcmp(t, "-inawindow") == 0) {
            s.windowed = true;
        } else if (std::strcmp(t, "-minidump") == 0) {
            s.minidumpOn = true;
        } else if (std::strcmp(t, "-fullminidump") == 0) {
            s.minidumpOn = true;
            s.fullMinidump = true;
        } else if (std::strcmp(t, "-outputdebugstring") == 0) {
            s.outputDebugString = true;
        } else if (std::strcmp(t, "-minidumpdir") == 0) {
            s.minidumpDir = source.Argument();
        } else if (std::strcmp(t, "-exit") == 0) {
            s.exitGamePath = source.Argument();
        } else if (std::strcmp(t, "-dir") == 0 || std::strcmp(t, "-qvdebugpath") == 0) {
            source.Argument();  // read and not used
        } else if (std::strcmp(t, "-record") == 0) {
            s.recordFile = source.Argument();
        } else if (std::strcmp(t, "-playback") == 0) {
            s.playbackFile = source.Argument();
        } else if (std::strcmp(t, "-steam") == 0) {
            s.steam = true;
        } else if (std::strcmp(t, "-software") == 0) {
            s.software = true;
        } else if (std::strcmp(t, "-intel") == 0) {
            s.intel = true;
            s.intelSecond = true;
        } else if (std::strcmp(t, "-audiodebug") == 0) {
            s.debugOverlayFlags |= 0x10;
        } else if (std::strcmp(t, "-networkdebug") == 0) {
            s.networkDebug = true;
        } else if (std::strcmp(t, "-vanillaGFX") == 0) {
            s.vanillaGfx = true;
        } else if (std::strcmp(t, "-output") == 0) {
            s.outputFile = source.Argument();
        } else if (std::strcmp(t, "-debugoutput") == 0) {
            s.debugOutputFile = source.Argument();
        } else if (std::strcmp(t, "-headless") == 0) {
            s.headless = true;
            s.minidumpOn = true;
        } else if (std::strcmp(t, "-profiledump") == 0) {
            s.profileDumpFile = source.Argument();
            std::string seconds = source.Argument();
            double v = std::strtod(seconds.c_str(), nullptr);
            s.profileDumpInterval = v > 0 ? v : 0;
        } else if (std::strcmp(t, "-sleepmargin") == 0) {
            s.sleepMarginGiven = true;
            s.sleepMargin = DecimalMillis(source.Argument());
        } else if (std::strcmp(t, "-multivb") == 0) {
            s.vertexBufferMethodGiven = true;
            s.singleVertexBuffer = false;
        } else if (std::strcmp(t, "-novb") == 0) {
            s.vertexBufferMethodGiven = true;
            s.noVertexBuffer = true;
        } else if (std::strcmp(t, "-compresstextures") == 0) {
            s.compressTextures = true;
        } else if (std::strcmp(t, "-manualvsync") == 0) {
            s.manualVsyncGiven = true;
            s.manualVsync = true;
        } else if (std::strcmp(t, "-nodirectinput") == 0) {
            s.directInputOff = true;
        } else if (std::strcmp(t, "-runTest") == 0) {
            s.runTest = true;
        }
    }
}

const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

int32_t CommandLine_NextToken(int32_t position, const char* line, char* token, bool* refused) {
    if (refused) *refused = false;
    token[0] = 0;
    if (!line || position < 0) return position;
    const unsigned char* p = (const unsigned char*)line;
    while (p[position] != 0 && p[position] <= 32) ++position;
    if (p[position] == 0) return position;
    bool quoted = false, tooLong = false;
    int32_t length = 0;
    for (; p[position] != 0; ++position) {
        unsigned char c = p[position];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c <= 32 && !quoted) break;
        if (length < COMMANDLINE_TOKEN_BUFFER - 1) token[length++] = (char)c;
        else tooLong = true;
    }
    if (tooLong) {
        token[0] = 0;
        if (refused) *refused = true;
        return position;
    }
    token[length] = 0;
    StoreArgument(token);
    return position;
}

void Runner_ParseCommandLine(const char* line) {
    ResetPerPass(g_CommandLineSettings);
    if (line && *line) {
        TokenSource source(line);
        ApplyOptions(source);
    }
    CommandLine_Publish();
}

void Runner_ParseArguments(const std::vector<std::string>& tokens) {
    ResetPerPass(g_CommandLineSettings);
    TokenSource source(&tokens);
    ApplyOptions(source);
    CommandLine_Publish();
}

void CommandLine_ResetAll() {
    g_CommandLineSettings = CommandLineSettings();
    g_Arguments.clear();
    CommandLine_Publish();
}

int32_t CommandLine_ArgumentCount() { return (int32_t)g_Arguments.size(); }

const char* CommandLine_Argument(int32_t index) {
    if (index < 0 || index >= (int32_t)g_Arguments.size()) return nullptr;
    return g_Arguments[(size_t)index].c_str();
}

void CommandLine_Publish() {
    const CommandLineSettings& s = g_CommandLineSettings;
    ErrorContext& e = g_ErrorContext;
    e.noErrors = s.noErrors;
    e.headless = s.headless;
    e.outputPath = OrNull(s.outputFile);
    e.debugOutputPath = OrNull(s.debugOutputFile);
    e.minidumpOn = s.minidumpOn;
    e.fullMinidump = s.fullMinidump;
    e.minidumpDir = OrNull(s.minidumpDir);
    g_NewExecution = s.newExecution;
    Header_SetInAWindow(s.windowed);
    if (s.sleepMarginGiven) Runner_SetSleepMargin(s.sleepMargin);

    std::vector<const char*> pointers;
    pointers.reserve(g_Arguments.size());
    for (const std::string& a : g_Arguments) pointers.push_back(a.c_str());
    Param_SetCommandLine((int)pointers.size(), pointers.empty() ? nullptr : pointers.data());
}
