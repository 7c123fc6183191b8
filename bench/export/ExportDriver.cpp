// export-driver IN.wav wav|mp3|m4a OUT [RATE [QUALITY]]: loads IN into the mastering engine with a
// preset applied and runs the export's render and its encoding side by side, headless, leaving the
// finished file at OUT and nothing in the user's Documents. RATE is the export's sample rate (44100
// unless given); QUALITY is an MP3's bit rate in kbit/s (96, 128 or 320; 128 unless given) or an
// M4A's channels (mono or stereo; stereo unless given).
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/NullDevice.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/Export/ExportFiles.h"
#include "Velmora_Pro/Export/ExportFlow.h"
#include "Velmora_Pro/Export/ExtraRenderTime.h"
#include "Velmora_Pro/Export/Mp3Encoding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

using namespace VelmoraPro;
using namespace MasteringModel;

namespace {

// The request the arguments after OUT ask for, or nothing when they ask for none the export offers.
std::optional<ExportRequest> requestFor(const std::string& format, int argc, char** argv) {
    ExportRequest request{ExportType::m4a, 44100, Mp3Type::standard, WAVType::standard, 2, {}};
    if (format == "wav")
        request.type = ExportType::wav;
    else if (format == "mp3")
        request.type = ExportType::mp3;
    else if (format != "m4a")
        return std::nullopt;
    if (argc > 4)
        request.sampleRate = std::atoi(argv[4]);
    if (request.sampleRate != 44100 && request.sampleRate != 48000)
        return std::nullopt;
    if (argc <= 5)
        return request;
    const std::string quality = argv[5];
    if (request.type == ExportType::mp3) {
        const auto rate = std::find(mp3BitRates.begin(), mp3BitRates.end(), std::atoi(quality.c_str()));
        if (rate == mp3BitRates.end())
            return std::nullopt;
        request.mp3Type = Mp3Type(rate - mp3BitRates.begin());
        return request;
    }
    if (request.type != ExportType::m4a || (quality != "mono" && quality != "stereo"))
        return std::nullopt;
    request.channels = quality == "mono" ? 1 : 2;
    return request;
}

} // namespace

int main(int argc, char** argv) {
    const auto request = argc >= 4 && argc <= 6 ? requestFor(argv[2], argc, argv) : std::nullopt;
    if (!request) {
        std::fprintf(stderr, "usage: %s IN.wav wav|mp3|m4a OUT [44100|48000 [96|128|320|mono|stereo]]\n",
                     argv[0]);
        return 2;
    }
    Foundation::setLogSink([](const std::string&) {});
    AudioGraph::AudioEngine::setDeviceFactory([] { return std::make_shared<AudioGraph::NullDevice>(); });
    const auto source = Foundation::URL::fileURL(std::filesystem::absolute(argv[1]).string());
    const auto output = Foundation::URL::fileURL(std::filesystem::absolute(argv[3]).string());
    const bool isMp3 = request->type == ExportType::mp3;

    auto engine = std::make_shared<VLAudioEngine>();
    engine->construct();
    if (!engine->activatePlayer(source))
        return 1;
    engine->activateFilter(*FilterConstructor::buildFilters().at(1), 2);
    setExtraRenderTimeSource([] { return uint64_t(0); });

    // The MP3's encoder follows the render, as in the application, into its staging file.
    const Mp3Export mp3 =
        isMp3 ? Mp3Export::start({ExportFiles::mp3OutputIntermediate(), output, request->sampleRate,
                                  request->channels, bitRate(request->mp3Type)})
              : Mp3Export{};
    if (isMp3 && !mp3.encoder)
        return 1;
    OVBasePackage::ExportSession session(*engine);
    const auto render = renderExport(ExportFiles::configuration(*request), session, source, {}, mp3.feed);
    if (!render)
        return 1;
    auto& files = Foundation::FileManager::defaultManager();
    if (files.fileExists(output.path()))
        files.removeItem(output);
    const Foundation::URL finished = isMp3 ? mp3.job->outputIntermediate : render->url();
    return files.moveItem(finished, output) ? 0 : 1;
}
