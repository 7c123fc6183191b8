#pragma once

namespace VelmoraPro {

// Whether the custom delay is on.
enum class DelayMode { none, custom };

// Which reverb is on: none, a preset of the reverb preset table, or the custom reverb.
enum class ReverbMode { none, preset, custom };

} // namespace VelmoraPro
