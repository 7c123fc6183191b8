#pragma once

#include "MasteringModel/Presets/FilterConstructor.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

// The plug-in's shared object in the bundle the build made, opened once for all tests.
inline const LV2_Descriptor& builtPluginDescriptor() {
    static void* library =
        dlopen((TestSupport::pluginBundlesFolder() / "velmora-pro.lv2/velmora-pro.so").c_str(),
               RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        ADD_FAILURE() << dlerror();
        std::abort();
    }
    static const auto* found = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"))(0);
    return *found;
}

// The index of the preset card `identifier` among the plug-in's presets.
inline float presetIndex(const std::string& identifier) {
    const auto presets = MasteringModel::FilterConstructor::buildFilters();
    for (size_t i = 0; i < presets.size(); ++i) {
        if (presets[i]->identifier == identifier)
            return float(i);
    }
    ADD_FAILURE() << identifier;
    return 0;
}
