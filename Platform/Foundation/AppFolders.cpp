#include "Foundation/AppFolders.h"

#include "Foundation/ProductIdentity.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Foundation {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

fs::path homeDirectory() {
    if (auto home = absoluteVariable("HOME")) {
        return *home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return "/";
}

fs::path baseDirectory(const char* variable, const char* homeRelative) {
    if (auto base = absoluteVariable(variable)) {
        return *base;
    }
    return homeDirectory() / homeRelative;
}

fs::path created(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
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
    char program[] = "xdg-user-dir";
    char argument[] = "DOCUMENTS";
    char* arguments[] = {program, argument, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[512];
        ssize_t count;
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
    std::error_code noFile;
    const auto written = fs::last_write_time(userDirs, noFile);
    struct Answer {
        fs::path home, userDirs;
        fs::file_time_type written;
        std::optional<fs::path> documents;
    };
    static std::mutex mutex;
    static std::optional<Answer> asked;
    std::lock_guard lock(mutex);
    if (!asked || asked->home != home || asked->userDirs != userDirs || asked->written != written) {
        asked = Answer{home, userDirs, written, askXdgUserDir()};
    }
    const auto& documents = asked->documents;
    if (documents && documents->lexically_normal() != home.lexically_normal()) {
        return *documents;
    }
    return home / "Documents";
}

// Makes `folder` a private folder of ours: created with mode 0700 when missing, and accepted only
// when it is a real folder (not a link) owned by this user; its mode is tightened to 0700.
bool makePrivateFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        return false;
    }
    return (info.st_mode & 07777) == 0700 || chmod(folder.c_str(), 0700) == 0;
}

} // namespace

fs::path applicationSettingsFolder() {
    return created(baseDirectory("XDG_CONFIG_HOME", ".config") / ProductIdentity::current().identifier);
}

fs::path applicationHomeFolder() {
    return created(baseDirectory("XDG_CACHE_HOME", ".cache") / ProductIdentity::current().identifier);
}

fs::path libraryFolder() {
    return created(applicationHomeFolder() / "Library");
}

fs::path cachesFolder() {
    return created(libraryFolder() / "Caches");
}

fs::path documentsFolder() {
    return created(userDocumentsDirectory() / ProductIdentity::current().name);
}

fs::path temporaryFolder() {
    if (auto runtime = absoluteVariable("XDG_RUNTIME_DIR")) {
        const fs::path folder = *runtime / ProductIdentity::current().identifier;
        if (makePrivateFolder(folder)) {
            return folder;
        }
    }
    const fs::path fallback = applicationHomeFolder() / "tmp";
    if (makePrivateFolder(fallback)) {
        return fallback;
    }
    // Last resort when neither is usable: a fresh private folder in the system temporary folder,
    // made once per process (mkdtemp creates it with mode 0700 under a name no one can foresee).
    static std::mutex mutex;
    static fs::path lastResort;
    std::lock_guard lock(mutex);
    if (lastResort.empty() || !makePrivateFolder(lastResort)) {
        std::string pattern =
            (fs::temp_directory_path() / (ProductIdentity::current().identifier + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) {
            lastResort = pattern;
        }
    }
    // Nothing could be made: the unusable cache folder, where operations fail rather than stray.
    return lastResort.empty() ? fallback : lastResort;
}

std::string NSTemporaryDirectory() {
    return temporaryFolder().string() + "/";
}

std::string NSHomeDirectory() {
    return applicationHomeFolder().string();
}

} // namespace Foundation
