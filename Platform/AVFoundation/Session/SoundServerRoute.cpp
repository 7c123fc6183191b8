/*
 * Asks the sound server for its default sink by running `pactl` twice, once for the sink's name
 * and once for the JSON list of sinks, and turns the matching entry into a one-output route. Each
 * run is a child process whose output is collected through a pipe under a size and a time limit.
 * Both answers are needed: a failed run, unparsable JSON or a name missing from the list leads to
 * the same built-in speaker route. No state is kept between calls, and the caller blocks while the
 * child processes run.
 */
#include "AVFoundation/Session/SoundServerRoute.h"

#include "Foundation/JSON.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace AVFoundation {
namespace {

// A sound server's list of sinks is a few kilobytes; it answers at once or not at all.
constexpr std::size_t maximumOutput = std::size_t{4} << 20;
constexpr auto deadline = std::chrono::seconds(3);

// Standard output of `pactl` with the given arguments; nothing when it cannot run, fails, says
// more than maximumOutput or takes longer than the deadline (then it is stopped).
std::optional<std::string> pactl(std::vector<std::string> arguments) {
    // The program name goes in before any pointer is taken, because inserting moves the strings
    // and would leave pointers in argv dangling.
    arguments.insert(arguments.begin(), "pactl");
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    // Close-on-exec keeps the raw pipe ends out of the new program. The copy that dup2 makes on
    // standard output does not inherit the flag, so only that one survives.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "pactl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    bool complete = false;
    if (spawned == 0) {
        // The end is fixed once, so a child that trickles output cannot extend its time: each poll
        // waits only for what remains.
        const auto end = std::chrono::steady_clock::now() + deadline;
        char chunk[4096];
        // The size is checked before each read, so output can pass the limit by at most one chunk.
        // The loop then ends with complete still false, and the result is dropped.
        while (output.size() <= maximumOutput) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd readable{pipeFds[0], POLLIN, 0};
            if (left.count() <= 0)
                break;
            const int ready = ::poll(&readable, 1, int(left.count()));
            // A signal that interrupts poll is no failure; the next pass works out the remaining
            // time afresh.
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            const ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
            // Zero bytes mean end of file, the only proof that the answer is whole. It can arrive
            // only because the parent closed its own write end after spawning.
            if (got == 0)
                complete = true;
            if (got <= 0)
                break;
            output.append(chunk, size_t(got));
        }
    }
    ::close(pipeFds[0]);
    if (spawned != 0)
        return std::nullopt;
    // An unfinished child is killed first, as the wait below has no time limit of its own. Waiting
    // also reaps the child, so no zombie stays behind.
    if (!complete)
        ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

std::string stringMember(const Foundation::JSON& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The order of the tests decides when several match. Bluetooth comes first, so a "bluez" sink with
// a headset port is not taken for wired headphones. Headphones come before USB: a sink containing
// "usb" with the port "analog-output-headphones" gives Headphones, and with "analog-output" it
// gives USBAudio.
std::string portTypeOf(const std::string& sinkName, const std::string& activePort) {
    const std::string sink = lowercased(sinkName), port = lowercased(activePort);
    if (sink.find("bluez") != std::string::npos)
        return sink.find("handsfree") != std::string::npos || sink.find("headset") != std::string::npos
                   ? AVAudioSessionPortBluetoothHFP
                   : AVAudioSessionPortBluetoothA2DP;
    if (port.find("headphone") != std::string::npos || port.find("headset") != std::string::npos)
        return AVAudioSessionPortHeadphones;
    if (sink.find("hdmi") != std::string::npos || port.find("hdmi") != std::string::npos)
        return AVAudioSessionPortHDMI;
    if (sink.find("usb") != std::string::npos)
        return AVAudioSessionPortUSBAudio;
    if (port.find("lineout") != std::string::npos || port.find("line-out") != std::string::npos)
        return AVAudioSessionPortLineOut;
    return AVAudioSessionPortBuiltInSpeaker;
}

} // namespace

AVAudioSessionRouteDescription soundServerRoute() {
    const AVAudioSessionRouteDescription fallback{{{AVAudioSessionPortBuiltInSpeaker, "Speaker"}}};
    const auto defaultSink = pactl({"get-default-sink"});
    const auto sinks = pactl({"--format=json", "list", "sinks"});
    if (!defaultSink || !sinks)
        return fallback;
    // The printed name ends in a newline, which would defeat the exact comparison with the JSON
    // names below.
    std::string name = *defaultSink;
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    const auto list = Foundation::JSONSerialization::jsonObject(*sinks);
    if (!list || !list->is_array())
        return fallback;
    for (const auto& sink : *list) {
        if (!sink.is_object() || stringMember(sink, "name") != name)
            continue;
        // A missing or non-string port becomes an empty string, which leaves the choice of port
        // type to the sink's name.
        const std::string activePort = stringMember(sink, "active_port");
        std::string description = stringMember(sink, "description");
        if (description.empty())
            description = name;
        return {{{portTypeOf(name, activePort), description}}};
    }
    return fallback;
}

} // namespace AVFoundation
