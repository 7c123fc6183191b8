#pragma once

// The export settings the engine's own render reads.
enum class OVExportAudioFormat { wav, m4a, mp3 };

struct OVExportConfiguration {
    OVExportAudioFormat audioFormat = OVExportAudioFormat::wav;
    bool duck3DB = false;
};
