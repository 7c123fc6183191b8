/*
 * Converts by way of fixed-name copies in the temporary folder: the input is copied there,
 * `Wavcaster` encodes it to a staged MP3, and the result is copied beside its destination and
 * renamed into place. Errors from the file system come back as codes and end in a false result.
 */
#include "OVBasePackage/Export/OVMP3Converter.h"

#include "AudioToolbox/AudioTypes.h"
#include "Foundation/AppFolders.h"
#include "OVBasePackage/Export/Wavcaster.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace OVBasePackage {
namespace {

fs::path stagedName(const fs::path& folder, const std::string& stem, const std::string& extension) {
    std::string name = stem;
    // The extension comes without its dot, so "wav" gives "tmp_mp3_conversion_input.wav", and an
    // empty one adds no trailing dot.
    if (!extension.empty())
        name.append(1, '.').append(extension);
    return folder / name;
}

void removeIfPresent(const fs::path& path) {
    // With an error code passed, a missing file or a failed removal does not throw.
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace

std::string OVMP3Converter::description(OVMP3ConverterError) {
    return "The settings are not correct for output.";
}

bool OVMP3Converter::convert(const Foundation::URL& input, const Foundation::URL& output, int32_t sampleRate,
                             int32_t channels, int32_t bitRate) {
    const fs::path folder = Foundation::temporaryFolder();
    const fs::path stagedOutput = stagedName(folder, "tmp_mp3_conversion_output", output.pathExtension());
    const fs::path stagedInput = stagedName(folder, "tmp_mp3_conversion_input", input.pathExtension());
    // The old output goes first, so after a failed conversion an earlier result is not mistaken
    // for a new one.
    removeIfPresent(output.path());
    removeIfPresent(stagedOutput);
    removeIfPresent(stagedInput);
    std::error_code ec;
    fs::copy_file(input.path(), stagedInput,
                  ec); // a failed copy fails the conversion when it opens its input

    Wavcaster converter;
    converter.inputFile = stagedInput.string();
    converter.outputFile = stagedOutput.string();
    converter.outputSampleRate = sampleRate;
    converter.outputNumberChannels = channels;
    converter.outputBitRate = bitRate;
    converter.outputFileType = AudioToolbox::kAudioFileMP3Type;
    converter.outputFormatID = AudioToolbox::kAudioFormatMPEGLayer3;
    if (!converter.convert())
        return false;

    // The result reaches its place whole or not at all.
    const fs::path destination = output.path();
    std::string partialName(1, '.');
    partialName.append(destination.filename().string()).append(".part");
    const fs::path partial = destination.parent_path() / partialName;
    if (!fs::copy_file(stagedOutput, partial, fs::copy_options::overwrite_existing, ec)) {
        removeIfPresent(partial);
        return false;
    }
    // The partial file lies in the destination's own folder, so the rename stays within one file
    // system and needs no copying.
    fs::rename(partial, destination, ec);
    if (ec) {
        removeIfPresent(partial);
        return false;
    }
    removeIfPresent(stagedOutput);
    removeIfPresent(stagedInput);
    return true;
}

} // namespace OVBasePackage
