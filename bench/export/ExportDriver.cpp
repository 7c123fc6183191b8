// export-driver IN.wav mp3|m4a OUT: loads IN into the mastering engine with a preset applied and
// runs the export's render and its encoding side by side, headless, leaving the finished file at OUT
// and nothing in the user's Documents.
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

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace VelmoraPro;
using namespace MasteringModel;

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[2], "mp3") != 0 && std::strcmp(argv[2], "m4a") != 0)) {
        std::fprintf(stderr, "usage: %s IN.wav mp3|m4a OUT\n", argv[0]);
        return 2;
    }
    Foundation::setLogSink([](const std::string&) {});
    AudioGraph::AudioEngine::setDeviceFactory([] { return std::make_shared<AudioGraph::NullDevice>(); });
    const auto source = Foundation::URL::fileURL(std::filesystem::absolute(argv[1]).string());
    const auto output = Foundation::URL::fileURL(std::filesystem::absolute(argv[3]).string());
    const bool isMp3 = std::strcmp(argv[2], "mp3") == 0;

    auto engine = std::make_shared<VLAudioEngine>();
    engine->construct();
    if (!engine->activatePlayer(source))
        return 1;
    engine->activateFilter(*FilterConstructor::buildFilters().at(1), 2);
    setExtraRenderTimeSource([] { return uint64_t(0); });

    const ExportRequest request{isMp3 ? VelmoraPro::ExportType::mp3 : VelmoraPro::ExportType::m4a,
                                44100,
                                Mp3Type::standard,
                                WAVType::standard,
                                2,
                                {}};
    // The MP3's encoder follows the render, as in the application, into its staging file.
    const Mp3Export mp3 =
        isMp3 ? Mp3Export::start({ExportFiles::mp3OutputIntermediate(), output, request.sampleRate,
                                  request.channels, bitRate(request.mp3Type)})
              : Mp3Export{};
    if (isMp3 && !mp3.encoder)
        return 1;
    OVBasePackage::ExportSession session(*engine);
    const auto render = renderExport(ExportFiles::configuration(request), session, source, {}, mp3.feed);
    if (!render)
        return 1;
    auto& files = Foundation::FileManager::defaultManager();
    if (files.fileExists(output.path()))
        files.removeItem(output);
    const Foundation::URL finished = isMp3 ? mp3.job->outputIntermediate : render->url();
    return files.moveItem(finished, output) ? 0 : 1;
}
