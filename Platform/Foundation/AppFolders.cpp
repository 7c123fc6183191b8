/*
 * Turns an AppFolder into a path through one table of rows: a row lies either in one of the user's
 * base folders or in the folder of another row, so lookups climb from row to row until they reach
 * a base. appFolderPlace only joins names on the way back, while openAppFolder opens each level,
 * outermost first. The helpers above the table work out the bases from the environment, the
 * password database and the xdg-user-dir program. Bases are worked out afresh at each call, apart
 * from the answer of xdg-user-dir, which is kept under a mutex.
 */
#include "Foundation/AppFolders.h"

#include "Foundation/LastResortTemporaryFolder.h"
#include "Foundation/Log.h"
#include "Foundation/OwnedFolder.h"
#include "Foundation/ProductIdentity.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawnp, so the child sees the same HOME and XDG variables as this process.
extern char** environ;

namespace Foundation {

namespace fs = std::filesystem;

namespace {

// An empty value fails the test for "/" as well, so unset, empty and relative all count as not
// set.
std::optional<fs::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

// HOME comes before the password database, so redirecting it moves every place derived from the
// home folder.
fs::path homeDirectory() {
    if (auto home = absoluteVariable("HOME")) {
        return *home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return "/";
}

// With HOME=/home/u, XDG_CONFIG_HOME=conf is relative and gives /home/u/.config;
// XDG_CONFIG_HOME=/srv/conf is returned unchanged.
fs::path baseDirectory(const char* variable, const char* homeRelative) {
    if (auto base = absoluteVariable(variable)) {
        return *base;
    }
    return homeDirectory() / homeRelative;
}

// Runs `xdg-user-dir DOCUMENTS` (an argument vector, no shell) and returns its one line of output.
std::optional<fs::path> askXdgUserDir() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawnp takes its arguments as non-const char pointers, hence arrays instead of string
    // literals.
    char program[] = "xdg-user-dir";
    char argument[] = "DOCUMENTS";
    char* arguments[] = {program, argument, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // This copy of the write end must be closed before reading: while it is open, read would wait
    // forever instead of reporting the end of the output.
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[512];
        ssize_t count;
        // A read interrupted by a signal is tried again; the end of the output or any other error
        // ends the loop.
        while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
            if (count > 0) {
                output.append(buffer, static_cast<size_t>(count));
            }
        }
    }
    close(pipeEnds[0]);
    if (spawned != 0) {
        return std::nullopt;
    }
    // The child is waited for even when its output turns out to be useless, or it would stay
    // behind as a zombie. Reading came first, so it cannot be stuck on a full pipe here.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
        output.pop_back();
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty() || output[0] != '/') {
        return std::nullopt;
    }
    return fs::path(output);
}

// The user's documents folder. xdg-user-dir answers the home folder itself when no documents
// folder is configured; that is taken as "not configured". Its answer is kept until the home
// folder or the user-dirs file changes.
fs::path userDocumentsDirectory() {
    if (auto documents = absoluteVariable("XDG_DOCUMENTS_DIR")) {
        return *documents;
    }
    const fs::path home = homeDirectory();
    const fs::path userDirs = baseDirectory("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs";
    // For a missing file last_write_time sets the code and returns the smallest time. That
    // compares like any other time, so creating the file later leads to a new question.
    std::error_code noFile;
    const auto written = fs::last_write_time(userDirs, noFile);
    struct Answer {
        fs::path home, userDirs;
        fs::file_time_type written;
        std::optional<fs::path> documents;
    };
    static std::mutex mutex;
    static std::optional<Answer> asked;
    // Held while the program runs, so callers arriving together wait for one answer instead of
    // each starting it.
    std::lock_guard lock(mutex);
    if (!asked || asked->home != home || asked->userDirs != userDirs || asked->written != written) {
        // A failed question is stored too, as an Answer without documents, so the program is not
        // started again on every call.
        asked = Answer{home, userDirs, written, askXdgUserDir()};
    }
    const auto& documents = asked->documents;
    if (documents && documents->lexically_normal() != home.lexically_normal()) {
        return *documents;
    }
    return home / "Documents";
}

// Why `folder` cannot be the user's runtime folder, or nothing when it can: the base-directory rules
// ask for a folder owned by the user, with access for the user alone (mode 0700).
std::optional<std::string> runtimeFolderProblem(const fs::path& folder) {
    // stat follows links, so a link to a suitable folder is accepted.
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return std::string("it cannot be reached (") + std::strerror(errno) + ")";
    if (!S_ISDIR(info.st_mode))
        return std::string("it is not a folder");
    if (info.st_uid != ::geteuid())
        return std::string("it belongs to another user");
    // The mask keeps the setuid, setgid and sticky bits, so 01700 is refused just as 0755 is.
    if ((info.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
        return std::string("its mode is ") + mode + ", not 0700";
    }
    return std::nullopt;
}

// The user's folders that folders of ours are opened in; they are taken as they are.
enum class Base { config, cache, documents, runtime, folderOfOurs };

// Rows in a base folder leave `inside` as {}, which equals AppFolder::settings; read it only after
// checking for Base::folderOfOurs.
struct Row {
    AppFolder folder;
    Base base;
    AppFolder inside; // with Base::folderOfOurs
    std::string name;
    FolderPrivacy privacy;
};

// Every folder of ours, each after the folder it is in.
const std::vector<Row>& table() {
    // Built at the first call, so the product's identifier and name are fixed from then on. A
    // chain of `inside` values must end at a row with a real base, or the lookups would recurse
    // without end.
    static const std::vector<Row> rows = [] {
        const auto& product = ProductIdentity::current();
        constexpr auto own = FolderPrivacy::privateToUser;
        constexpr auto readable = FolderPrivacy::readableByOthers;
        constexpr auto in = Base::folderOfOurs;
        return std::vector<Row>{
            {AppFolder::settings, Base::config, {}, product.identifier, own},
            {AppFolder::applicationHome, Base::cache, {}, product.identifier, own},
            {AppFolder::library, in, AppFolder::applicationHome, "Library", own},
            {AppFolder::caches, in, AppFolder::library, "Caches", own},
            {AppFolder::importCache, in, AppFolder::caches, "ImportCache", own},
            {AppFolder::workFolder, in, AppFolder::caches, "workfolder", own},
            {AppFolder::workFolderIncoming, in, AppFolder::workFolder, ".incoming", own},
            {AppFolder::importFolder, in, AppFolder::caches, "Import", own},
            {AppFolder::videoShareReceived, in, AppFolder::caches, "VideoShareSDK", own},
            {AppFolder::temporary, in, AppFolder::applicationHome, "tmp", own},
            {AppFolder::audioShareReceived, in, AppFolder::temporary, "Received", own},
            {AppFolder::handedOver, in, AppFolder::temporary, "HandedOver", own},
            {AppFolder::documents, Base::documents, {}, product.name, readable},
            {AppFolder::presets, in, AppFolder::documents, "presets", readable},
            {AppFolder::instance, Base::runtime, {}, product.identifier + ".instance", own},
            {AppFolder::pasteboard, Base::runtime, {}, product.identifier + ".pasteboard", own},
        };
    }();
    return rows;
}

// Throws when an enum value has no row, so a new AppFolder needs its row before anything asks for
// it.
const Row& rowOf(AppFolder folder) {
    for (const auto& row : table())
        if (row.folder == folder)
            return row;
    throw std::logic_error("a folder of ours without a row in the table");
}

// Callers follow `inside` themselves for Base::folderOfOurs and do not come here with it. A
// runtime folder that cannot be used ends at the cache folder, like Base::cache.
fs::path basePlace(Base base) {
    switch (base) {
    case Base::config:
        return baseDirectory("XDG_CONFIG_HOME", ".config");
    case Base::cache:
    case Base::folderOfOurs:
        break;
    case Base::documents:
        return userDocumentsDirectory();
    case Base::runtime:
        if (auto runtime = userRuntimeDirectory())
            return *runtime;
        break;
    }
    return baseDirectory("XDG_CACHE_HOME", ".cache");
}

} // namespace

// An empty variable is removed too, since absoluteVariable refuses it.
void ignoreRelativeXdgVariables() {
    for (const char* name :
         {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
          "XDG_DOCUMENTS_DIR", "XDG_MUSIC_DIR", "XDG_PICTURES_DIR", "XDG_VIDEOS_DIR"}) {
        if (std::getenv(name) && !absoluteVariable(name))
            unsetenv(name);
    }
}

// The folder is examined at every call, so one whose mode is corrected while the process runs is
// used from then on.
std::optional<fs::path> userRuntimeDirectory() {
    auto runtime = absoluteVariable("XDG_RUNTIME_DIR");
    if (!runtime)
        return std::nullopt;
    const auto problem = runtimeFolderProblem(*runtime);
    if (!problem)
        return runtime;
    // Said once for each folder named, however often the folders in it are asked for.
    static std::mutex mutex;
    // Holds the latest folder complained about; asking for the same one again stays silent.
    static fs::path told;
    std::lock_guard lock(mutex);
    if (told != *runtime) {
        told = *runtime;
        NSLog("The runtime folder \u201C" + runtime->string() + "\u201D ($XDG_RUNTIME_DIR) cannot be used: " +
              *problem + "; the cache folder serves in its place.");
    }
    return std::nullopt;
}

// Parents come before the folders inside them, so a caller going through the list in order meets
// the outer folder first.
const std::vector<AppFolder>& everyAppFolder() {
    static const std::vector<AppFolder> folders = [] {
        std::vector<AppFolder> all;
        for (const auto& row : table())
            all.push_back(row.folder);
        return all;
    }();
    return folders;
}

// For importCache this climbs through caches and library to applicationHome, whose base is the
// cache folder; with HOME=/home/u and no XDG variables the result is /home/u/.cache, the
// identifier, then Library/Caches/ImportCache.
fs::path appFolderPlace(AppFolder folder) {
    const Row& row = rowOf(folder);
    return (row.base == Base::folderOfOurs ? appFolderPlace(row.inside) : basePlace(row.base)) / row.name;
}

// When a parent is refused, the folders inside it are not tried, so `refusal` keeps the reason
// from the level that failed. The replacement for the temporary folder is chosen inside the
// recursion, so audioShareReceived and handedOver open in it as well. `refusal` may then hold text
// although a folder is returned: judge success by the result.
std::optional<fs::path> openAppFolder(AppFolder folder, std::string* refusal) {
    const Row& row = rowOf(folder);
    std::optional<fs::path> parent =
        row.base == Base::folderOfOurs ? openAppFolder(row.inside, refusal) : basePlace(row.base);
    auto opened = parent ? openOwnedFolder(*parent, row.name, row.privacy, refusal) : std::nullopt;
    // Renders have to go somewhere private: without the application home's, a fresh folder.
    if (!opened && folder == AppFolder::temporary)
        opened = lastResortTemporaryFolder();
    return opened;
}

// Drops the reason for a refusal; callers who want to show it use openAppFolder.
fs::path appFolder(AppFolder folder) {
    const auto opened = openAppFolder(folder);
    return opened ? *opened : unusableFolder();
}

// Like the wrappers below, this opens the folder at each call instead of returning a remembered
// path.
fs::path applicationSettingsFolder() {
    return appFolder(AppFolder::settings);
}

fs::path applicationHomeFolder() {
    return appFolder(AppFolder::applicationHome);
}

fs::path libraryFolder() {
    return appFolder(AppFolder::library);
}

fs::path cachesFolder() {
    return appFolder(AppFolder::caches);
}

fs::path documentsFolder() {
    return appFolder(AppFolder::documents);
}

fs::path temporaryFolder() {
    return appFolder(AppFolder::temporary);
}

bool isUsable(const fs::path& folder) {
    return folder != unusableFolder();
}

std::string NSTemporaryDirectory() {
    return temporaryFolder().string() + "/";
}

// Asking for this string also opens the folder, and so makes it when it is missing; appFolderPlace
// gives the path without touching the disk.
std::string NSHomeDirectory() {
    return applicationHomeFolder().string();
}

} // namespace Foundation
