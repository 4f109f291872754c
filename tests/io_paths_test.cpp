// Save-area and bundle path resolution, the whole-file services and the
// atomic replacement of save files.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/files/LoadSave.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/JobManager.h"
#include "runtime/core/MemoryManager.h"
#include "io_temp_tree.h"

using IoPaths = IoTempTree;

TEST_F(IoPaths, SaveDirectoryComesFromXdgDataHome) {
    EXPECT_EQ(Runner_GetSaveDirectory(), save + "/");

    Runner_SetProjectName("Other Game");
    EXPECT_EQ(Runner_GetSaveDirectory(), xdg + "/Other Game/");

    // A project name cannot climb out of the data folder.
    Runner_SetProjectName("../evil");
    EXPECT_EQ(Runner_GetSaveDirectory(), xdg + "/.._evil/");
}

TEST_F(IoPaths, SaveDirectoryDefaultsToLocalShareWithoutAbsoluteXdg) {
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", (root + "/home").c_str(), 1);
    for (const char* value : {"", "relative/dir"}) {
        ::setenv("XDG_DATA_HOME", value, 1);
        Runner_SetProjectName("KELDRAVEN");
        EXPECT_EQ(Runner_GetSaveDirectory(), root + "/home/.local/share/KELDRAVEN/") << "XDG_DATA_HOME=" << value;
    }
    ::setenv("HOME", oldHome.c_str(), 1);
}

// The folder locked through an open of its own, as another process would
// lock it: the open's descriptor, or -1 when the folder is held already.
static int HeldElsewhere(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    ::close(fd);
    return -1;
}

// One process at a time holds the save folder (made when missing): another
// open of it cannot lock it meanwhile, holding another folder lets it go, and
// a folder held elsewhere is refused until let go. A folder that cannot be
// there at all (a file in its place) is not refused: the save's own reads
// say what is wrong with it.
TEST_F(IoPaths, TheSaveFolderIsHeldByOneProcessAtATime) {
    ASSERT_FALSE(std::filesystem::exists(save));
    EXPECT_TRUE(Runner_HoldSaveDirectory());
    EXPECT_TRUE(std::filesystem::is_directory(save));
    EXPECT_EQ(HeldElsewhere(save), -1);
    EXPECT_TRUE(Runner_HoldSaveDirectory()) << "held already, by this process";

    Runner_SetProjectName("Other Game");
    EXPECT_TRUE(Runner_HoldSaveDirectory());
    const int other = HeldElsewhere(save);
    ASSERT_GE(other, 0) << "the first folder was let go";
    Runner_SetProjectName("KELDRAVEN");
    EXPECT_FALSE(Runner_HoldSaveDirectory());
    ::close(other);
    EXPECT_TRUE(Runner_HoldSaveDirectory());

    { std::ofstream(xdg + "/A File") << "not a folder"; }
    Runner_SetProjectName("A File");
    EXPECT_TRUE(Runner_HoldSaveDirectory());
}

// The save folder removed and made again while the game runs: a write made
// then holds the new folder, so a second game started on it is refused; the
// new folder taken first by a second game is that game's, and no write of
// this one goes into it (the save's own error says why) until that one lets
// it go.
TEST_F(IoPaths, ASaveFolderMadeAgainIsHeldAgainBeforeAnyWriteGoesIntoIt) {
    const char text[] = "[town]";
    struct Case {
        const char* what;
        bool secondGameFirst;
    };
    for (const Case c : {Case{"this game writes first", false}, Case{"a second game takes the folder first", true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Runner_HoldSaveDirectory());
        std::filesystem::remove_all(save);
        int other = -1;
        if (c.secondGameFirst) {
            std::filesystem::create_directories(save);
            other = HeldElsewhere(save);
            ASSERT_GE(other, 0);
        }
        errno = 0;
        EXPECT_EQ(File_SaveToSaveArea("save.ekr", text, sizeof text - 1), !c.secondGameFirst);
        EXPECT_EQ(File_CanSaveToSaveArea("save.ekr", 8), !c.secondGameFirst);
        if (c.secondGameFirst) {
            EXPECT_EQ(errno, EWOULDBLOCK);
            EXPECT_FALSE(std::filesystem::exists(save + "/save.ekr"));
            ::close(other);
            EXPECT_TRUE(File_SaveToSaveArea("save.ekr", text, sizeof text - 1)) << "let go";
        }
        EXPECT_EQ(HeldElsewhere(save), -1) << "held by this game";
        EXPECT_TRUE(std::filesystem::exists(save + "/save.ekr"));
    }
}

// A file deleted from the save area goes from the folder this game holds
// only: the folder made again and taken first by a second game is that
// game's, and its save stays until that one lets the folder go.
TEST_F(IoPaths, NoFileIsDeletedFromASaveFolderAnotherGameTook) {
    ASSERT_TRUE(Runner_HoldSaveDirectory());
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(save);
    const int other = HeldElsewhere(save);
    ASSERT_GE(other, 0);
    const char text[] = "[town]";
    ASSERT_TRUE(FS_WriteFileAtomic(save + "/save.ekr", text, sizeof text - 1));
    errno = 0;
    EXPECT_FALSE(File_DeleteInSaveArea("save.ekr"));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_TRUE(std::filesystem::exists(save + "/save.ekr")) << "the second game's save";
    ::close(other);
    EXPECT_TRUE(File_DeleteInSaveArea("save.ekr")) << "let go";
    EXPECT_FALSE(std::filesystem::exists(save + "/save.ekr"));
    EXPECT_EQ(HeldElsewhere(save), -1) << "held by this game";
}

TEST_F(IoPaths, SaveResolverMovesNamesIntoTheSaveArea) {
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"save.ekr", save + "/save.ekr"},
        {"mods\\custom\\event.ekr", save + "/mods/custom/event.ekr"},
        {"./a/./b/../c.txt", save + "/a/c.txt"},
        {work + "/w.txt", save + "/w.txt"},
        {game + "/g.txt", save + "/g.txt"},
        {save + "/already.txt", save + "/already.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveSave(c.name.c_str()), c.expected) << c.name;
}

TEST_F(IoPaths, SaveResolverRefusesNamesThatLeaveTheSaveArea) {
    std::filesystem::create_directories(save);
    std::filesystem::create_directory_symlink(outside, save + "/linkdir");
    Put(outside + "/secret.txt", "secret");
    std::filesystem::create_symlink(outside + "/secret.txt", save + "/linkfile");

    const std::string names[] = {"../escape.txt", "a/../../escape.txt", "/etc/passwd", outside + "/x.txt",
                                 "linkdir/x.txt", "linkfile", ""};
    for (const std::string& name : names) {
        testing::internal::CaptureStderr();
        char out[FILE_PATH_CAPACITY];
        std::memset(out, 'x', sizeof out);
        int rc = File_ResolveSavePath(out, sizeof out, name.c_str());
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, -1) << name;
        EXPECT_STREQ(out, "") << name;
        if (!name.empty()) {
            EXPECT_NE(log.find("Error! not allowing file operation with filename"), std::string::npos) << name;
        }
    }

    testing::internal::CaptureStderr();
    EXPECT_FALSE(File_SaveToSaveArea("linkdir/x.txt", "x", 1));
    EXPECT_FALSE(File_SaveToSaveArea("linkfile", "x", 1));
    EXPECT_EQ(File_LoadFromSaveArea("linkfile", nullptr), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Exists(outside + "/x.txt"));
    EXPECT_EQ(Get(outside + "/secret.txt"), "secret");
}

TEST_F(IoPaths, SaveDialogPicksPassOrAreRedirected) {
    std::string picked = outside + "/export.txt";
    FileAccess_Add(&g_FileWriteAccess, picked.c_str(), false);
    EXPECT_EQ(ResolveSave(picked.c_str()), picked);

    std::string inGame = game + "/mine.txt";
    FileAccess_Add(&g_FileWriteAccess, inGame.c_str(), false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ResolveSave(inGame.c_str()), save + "/mine.txt");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Warning! Save location - redirected to: '" + save + "/mine.txt'"), std::string::npos);

    // The sandbox-off option widens reading only: writes stay in the save area.
    Runner_SetSandboxOff(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ResolveSave((outside + "/other.txt").c_str()), "");
    testing::internal::GetCapturedStderr();
}

TEST_F(IoPaths, BundleResolverReadsFromTheGameFolder) {
    Put(game + "/data/sprites.txt", "exact");
    Put(game + "/Language/engLanguage/zel_ui.jn", "ui");
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"data/sprites.txt", game + "/data/sprites.txt"},
        {"data\\sprites.txt", game + "/data/sprites.txt"},
        {work + "/data/sprites.txt", game + "/data/sprites.txt"},
        {game + "/data/sprites.txt", game + "/data/sprites.txt"},
        // A different letter case falls back to the file that exists.
        {"DATA\\Sprites.TXT", game + "/data/sprites.txt"},
        {"language/ENGLANGUAGE/ZEL_UI.JN", game + "/Language/engLanguage/zel_ui.jn"},
        // Nothing matches: the name stays as the script wrote it.
        {"data/Missing.txt", game + "/data/Missing.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveBundle(c.name.c_str()), c.expected) << c.name;

    int32_t size = 0;
    uint8_t* data = File_LoadFromBundle("Data/SPRITES.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string((char*)data, size), "exact");
    MemoryManager_Free(data);

    // The exact name wins when both spellings exist.
    Put(game + "/data/SPRITES.txt", "upper");
    EXPECT_EQ(ResolveBundle("data/SPRITES.txt"), game + "/data/SPRITES.txt");
}

TEST_F(IoPaths, BundleResolverRefusesOtherFoldersUnlessGranted) {
    std::string file = outside + "/picked.txt";
    Put(file, "p");
    EXPECT_EQ(ResolveBundle(file.c_str()), "");
    EXPECT_FALSE(File_ExistsInBundle(file.c_str()));

    // A file picked in an open dialog matches whatever its letter case.
    FileAccess_Add(&g_FileReadAccess, file.c_str(), false);
    std::string upper = outside + "/PICKED.TXT";
    EXPECT_EQ(ResolveBundle(upper.c_str()), upper);
    EXPECT_TRUE(File_ExistsInBundle(file.c_str()));

    // A folder entry keeps letter case and covers whole components only.
    FileAccess_Add(&g_FileReadAccess, (outside + "/mods").c_str(), true);
    EXPECT_TRUE(FileAccess_Allows(&g_FileReadAccess, (outside + "/mods/a.ekr").c_str()));
    EXPECT_FALSE(FileAccess_Allows(&g_FileReadAccess, (outside + "/MODS/a.ekr").c_str()));
    EXPECT_FALSE(FileAccess_Allows(&g_FileReadAccess, (outside + "/mods-other/a.ekr").c_str()));
    EXPECT_TRUE(FileAccess_CoversFolder(&g_FileReadAccess, (outside + "/mods/sub").c_str()));

    FileAccess_Clear(&g_FileReadAccess);
    Runner_SetSandboxOff(true);
    EXPECT_EQ(ResolveBundle(file.c_str()), file);
}

TEST_F(IoPaths, ResultsThatDoNotFitAreRefusedNotCut) {
    char out[16];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(File_ResolveSavePath(out, sizeof out, "a-rather-long-file-name.txt"), -1);
    EXPECT_STREQ(out, "");
    std::string huge(5000, 'n');
    EXPECT_FALSE(File_SaveToSaveArea(huge.c_str(), "x", 1));
    EXPECT_EQ(File_LoadFromBundle(huge.c_str(), nullptr), nullptr);
}

TEST_F(IoPaths, SaveLoadExistsAndDelete) {
    EXPECT_FALSE(File_ExistsInSaveArea("deep/folder/save.ekr"));
    ASSERT_TRUE(File_SaveToSaveArea("deep\\folder\\save.ekr", "hello", 5));
    EXPECT_EQ(Get(save + "/deep/folder/save.ekr"), "hello");
    EXPECT_TRUE(File_ExistsInSaveArea("deep/folder/save.ekr"));

    int32_t size = -1;
    uint8_t* data = File_LoadFromSaveArea("deep/folder/save.ekr", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(data[5], 0);  // always followed by one zero byte
    MemoryManager_Free(data);

    ASSERT_TRUE(File_SaveToSaveArea("empty.txt", nullptr, 0));
    data = File_LoadFromSaveArea("empty.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(data[0], 0);
    MemoryManager_Free(data);

    EXPECT_TRUE(File_DeleteInSaveArea("empty.txt"));
    EXPECT_FALSE(File_DeleteInSaveArea("empty.txt"));
    EXPECT_EQ(File_LoadFromSaveArea("missing.txt", &size), nullptr);
    EXPECT_FALSE(File_SaveToSaveArea("bad.txt", nullptr, 3));
    EXPECT_FALSE(File_SaveToSaveArea("bad.txt", "abc", -1));
}

namespace {
int g_ProgressPipe = -1;
void StopHalfWay(size_t written, size_t total) {
    if (written < total) {
        char c = 1;
        (void)!::write(g_ProgressPipe, &c, 1);
        for (;;) ::pause();  // waits here for the SIGKILL
    }
}
}  // namespace

// Starts a process that saves the name and kills it half way through the write.
static void KillWriterHalfWay(const char* name) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        g_ProgressPipe = fds[1];
        FS_SetWriteProgressHook(StopHalfWay);
        std::string big(4 * 1024 * 1024, 'n');
        File_SaveToSaveArea(name, big.data(), (int32_t)big.size());
        ::_exit(0);  // not reached: the writer stops half way
    }
    ::close(fds[1]);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);  // the child is in the middle of the write
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// The temporary files of atomic writes in a folder.
static std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (FS_IsAtomicTemporaryName(e.path().filename().c_str())) found.push_back(e.path().string());
    return found;
}

static void MakeOld(const std::string& path) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 2 * SAVE_TEMPORARY_STALE_SECONDS;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_F(IoPaths, ProcessKilledWhileSavingLeavesTheOldFileWhole) {
    const std::string old(1000, 'o');
    ASSERT_TRUE(File_SaveToSaveArea("save.ekr", old.data(), (int32_t)old.size()));
    KillWriterHalfWay("save.ekr");

    EXPECT_EQ(Get(save + "/save.ekr"), old);
    // The next save still replaces it.
    ASSERT_TRUE(File_SaveToSaveArea("save.ekr", "new", 3));
    EXPECT_EQ(Get(save + "/save.ekr"), "new");
}

// A killed writer's hidden file is removed when the save folder is next
// opened; a fresh one (another process may be writing it) and files of
// other names stay.
TEST_F(IoPaths, OpeningTheSaveFolderRemovesKilledWritersLeftovers) {
    ASSERT_TRUE(File_SaveToSaveArea("slots/one.sav", "kept", 4));
    KillWriterHalfWay("slots/one.sav");
    std::vector<std::string> left = Temporaries(save);
    ASSERT_EQ(left.size(), 1u);
    MakeOld(left[0]);
    const std::string fresh = save + "/.two.sav.kvtmp.Ab12Cd";
    const std::vector<std::string> others = {save + "/.two.sav.kvtmp.Ab12C", save + "/two.sav.kvtmp.Ab12Cd",
                                             save + "/.kvtmp.Ab12Cd", save + "/notes.txt"};
    Put(fresh, "partial");
    for (const std::string& path : others) {
        Put(path, "mine");
        MakeOld(path);
    }
    const std::string oldTop = save + "/.three.sav.kvtmp.zz9ZZ9";
    Put(oldTop, "partial");
    MakeOld(oldTop);

    Runner_ResetDirectories();
    EXPECT_EQ(Runner_GetSaveDirectory(), save + "/");
    EXPECT_FALSE(Exists(left[0]));
    EXPECT_FALSE(Exists(oldTop));
    EXPECT_TRUE(Exists(fresh));
    for (const std::string& path : others) EXPECT_TRUE(Exists(path)) << path;
    EXPECT_EQ(Get(save + "/slots/one.sav"), "kept");
}

// Only regular files are read: a named pipe would hold a plain open until
// some process writes to it, and is refused at once with a message; a file
// larger than a loader can take is refused before anything is read.
TEST_F(IoPaths, OnlyRegularFilesOfALoadableSizeAreRead) {
    std::filesystem::create_directories(save);
    const std::string pipe = save + "/pipe.sav";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string sparse = save + "/huge.sav";
    Put(sparse, "");
    ASSERT_EQ(::truncate(sparse.c_str(), 5ll << 30), 0);  // 5 GiB, no disk used

    struct Case {
        const char* name;
        bool opens;  // a regular file, whatever its size
        FSReadStatus status;
        const char* message;
    } cases[] = {
        {"pipe.sav", false, FS_READ_NOT_REGULAR, "is not a regular file; it is not opened"},
        {"huge.sav", true, FS_READ_TOO_LARGE, "is too large to load (5368709120 bytes"},
        {".", false, FS_READ_NOT_REGULAR, "is not a regular file; it is not opened"},
        {"missing.sav", false, FS_READ_MISSING, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = save + "/" + c.name;
        EXPECT_EQ(FS_CanOpen(path.c_str()), c.opens);
        EXPECT_EQ(File_ExistsInSaveArea(c.name), c.opens);
        FSReadStatus status = FS_READ_OK;
        int64_t size = 0;
        EXPECT_EQ(FS_ReadWhole(path.c_str(), &size, INT32_MAX, &status), nullptr);
        EXPECT_EQ(status, c.status);
        status = FS_READ_OK;
        EXPECT_EQ(FS_MapWhole(path.c_str(), &size, INT32_MAX, &status), nullptr);
        EXPECT_EQ(status, c.status);
        testing::internal::CaptureStderr();
        int32_t loaded = -1;
        EXPECT_EQ(File_LoadWhole(path.c_str(), &loaded), nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, 0);
        if (c.message) {
            EXPECT_NE(err.find(path), std::string::npos) << err;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        }
    }
    EXPECT_TRUE(std::filesystem::remove(sparse));
    EXPECT_TRUE(std::filesystem::remove(pipe));
}

// A mapped file reads as the file; what the process writes stays its own;
// pages let go come back from the file when touched, and only then count as
// in memory; a file cut short on the disk reads as zeros past its new end
// instead of faulting.
TEST_F(IoPaths, AMappedFileReadsAsTheFileAndSurvivesBeingCutShort) {
    std::filesystem::create_directories(save);
    const std::string path = save + "/mapped.bin";
    const size_t page = (size_t)::sysconf(_SC_PAGESIZE), length = 4 * page + 100;
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = (char)(1 + i % 251);
    Put(path, bytes);

    int64_t size = 0;
    FSReadStatus status = FS_READ_MISSING;
    uint8_t* data = FS_MapWhole(path.c_str(), &size, UINT64_MAX, &status);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(status, FS_READ_OK);
    ASSERT_EQ(size, (int64_t)length);
    EXPECT_EQ(std::memcmp(data, bytes.data(), length), 0);

    data[0] = 0;  // the process's own copy of the page
    EXPECT_EQ(Get(path)[0], bytes[0]);

    // Pages 1 and 2 lie wholly inside; the partial pages at both ends stay.
    FS_ForgetMappedPages(data + page - 1, 2 * page + 2);
    EXPECT_EQ(FS_ResidentBytes(data + page, 2 * page), 0u);
    EXPECT_EQ(FS_ResidentBytes(data, page), page);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(std::memcmp(data + page, bytes.data() + page, 2 * page), 0);
    EXPECT_EQ(FS_ResidentBytes(data + page, 2 * page), 2 * page);

    FS_ForgetMappedPages(data + 2 * page, 2 * page + 100);
    ASSERT_EQ(::truncate(path.c_str(), (off_t)(2 * page)), 0);
    EXPECT_EQ(data[2 * page + 5], 0);
    EXPECT_EQ(data[4 * page + 99], 0);
    EXPECT_EQ(data[page + 5], (uint8_t)bytes[page + 5]);
    FS_Unmap(data, size);
}

// Letting a mapping's pages go keeps every page the process wrote (a data
// file's pages a reader patched, whatever lies around them): only the pages
// that are still the file's leave memory.
TEST_F(IoPaths, LettingMappedPagesGoKeepsThePagesTheProcessWrote) {
    std::filesystem::create_directories(save);
    const std::string path = save + "/patched.bin";
    const size_t page = (size_t)::sysconf(_SC_PAGESIZE), length = 5 * page;
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = (char)(1 + i % 241);
    Put(path, bytes);
    int64_t size = 0;
    uint8_t* data = FS_MapWhole(path.c_str(), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, bytes.data(), length), 0);
    data[2 * page + 9] = 0xEE;  // page 2 becomes the process's own
    FS_ForgetMappedPages(data, length);
    // Measured before any touch (a read fault maps the pages around it in).
    EXPECT_EQ(FS_ResidentBytes(data + page, page), 0u);
    EXPECT_EQ(FS_ResidentBytes(data + 3 * page, 2 * page), 0u);
    EXPECT_EQ(data[2 * page + 9], 0xEE);
    EXPECT_EQ(std::memcmp(data, bytes.data(), 2 * page + 9), 0);
    EXPECT_EQ(std::memcmp(data + 2 * page + 10, bytes.data() + 2 * page + 10, length - 2 * page - 10), 0);
    FS_Unmap(data, size);
}

// A bus-error handler installed after a file was mapped (the crash handler,
// installed again when the game restarts) does not take the guard away from
// a file mapped after it: that file, cut short, still reads as zeros.
TEST_F(IoPaths, AFileMappedAfterAnotherBusHandlerStillSurvivesBeingCutShort) {
    std::filesystem::create_directories(save);
    const std::string first = save + "/first.bin", second = save + "/second.bin";
    const size_t page = (size_t)::sysconf(_SC_PAGESIZE), length = 3 * page;
    const std::string bytes(length, '\x5A');
    Put(first, bytes);
    Put(second, bytes);
    EXPECT_EXIT(
        {
            int64_t size = 0;
            uint8_t* before = FS_MapWhole(first.c_str(), &size);
            if (!before) std::_Exit(2);
            struct sigaction other = {};
            other.sa_handler = SIG_DFL;
            sigemptyset(&other.sa_mask);
            ::sigaction(SIGBUS, &other, nullptr);
            uint8_t* data = FS_MapWhole(second.c_str(), &size);
            if (!data || ::truncate(second.c_str(), (off_t)page) != 0) std::_Exit(3);
            std::_Exit(data[2 * page + 7] == 0 && data[7] == 0x5A ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(IoPaths, SaveKeepsPermissionsOfTheFileItReplaces) {
    ASSERT_TRUE(File_SaveToSaveArea("perm.txt", "a", 1));
    ::chmod((save + "/perm.txt").c_str(), 0640);
    ASSERT_TRUE(File_SaveToSaveArea("perm.txt", "b", 1));
    struct stat st;
    ASSERT_EQ(::stat((save + "/perm.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

namespace {
struct Loaded {
    std::atomic<bool> done{false};
    std::string bytes;
    bool gotBuffer = false;
};
void OnLoaded(uint8_t* buffer, int32_t size, void* user) {
    Loaded* loaded = (Loaded*)user;
    loaded->gotBuffer = buffer != nullptr;
    if (buffer) loaded->bytes.assign((char*)buffer, size);
    MemoryManager_Free(buffer);
    loaded->done = true;
}
}  // namespace

TEST_F(IoPaths, AsyncBundleLoadHandsTheBufferToTheRoutine) {
    Put(game + "/tex/page0.bin", "PIXELS");
    Loaded present, missing;
    ASSERT_TRUE(File_LoadFromBundleAsync("TEX/page0.bin", OnLoaded, &present));
    ASSERT_TRUE(File_LoadFromBundleAsync("tex/none.bin", OnLoaded, &missing));
    EXPECT_FALSE(File_LoadFromBundleAsync(nullptr, OnLoaded, &missing));
    EXPECT_FALSE(File_LoadFromBundleAsync("x", nullptr, nullptr));
    JobManager_WaitIdle();
    EXPECT_TRUE(present.done);
    EXPECT_EQ(present.bytes, "PIXELS");
    EXPECT_TRUE(missing.done);
    EXPECT_FALSE(missing.gotBuffer);
}
