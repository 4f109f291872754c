#include "runtime/files/RunnerPaths.h"

#include <cstring>
#include <vector>

#include "runtime/files/RunnerDirectories.h"
#include "runtime/core/Console.h"

namespace {

std::string g_WorkingDirectory;
bool g_ReleaseMode = false;
std::vector<ReleaseModeListener> g_ReleaseListeners;

void PrintRule() { DebugConsole.Output("%s\n", std::string(73, '#').c_str()); }

}  // namespace

void Runner_SetWorkingDirectory(const char* gameFilePath) {
    std::string path = gameFilePath ? gameFilePath : "";
    size_t cut = path.rfind('/');
    if (cut == std::string::npos) cut = path.rfind('\\');
    g_WorkingDirectory = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    if (!path.empty()) Runner_SetDataFileFolder(path.c_str());
    PrintRule();
    DebugConsole.Output("####!!!!$$$$$$ pwd - %s\n", g_WorkingDirectory.c_str());
    PrintRule();
}

const std::string& Runner_GetWorkingDirectory() { return g_WorkingDirectory; }

void Runner_SetReleaseMode(double value) {
    g_ReleaseMode = value < 0.5;
    for (ReleaseModeListener l : g_ReleaseListeners) l(g_ReleaseMode);
}

bool Runner_IsReleaseMode() { return g_ReleaseMode; }

void Runner_AddReleaseModeListener(ReleaseModeListener listener) {
    if (listener) g_ReleaseListeners.push_back(listener);
}

