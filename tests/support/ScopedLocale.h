#pragma once
// The process runs under a locale, as the application does once Qt has set it from the user's
// environment, and under the one it ran under before when this ends. The locales are those the build
// compiled into testLocalesFolder() ("tr_TR.UTF-8", "de_DE.UTF-8"), so the machine need not have
// them generated.

#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace TestSupport {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        if (const char* path = std::getenv("LOCPATH"))
            previousPath_ = path;
        setenv("LOCPATH", testLocalesFolder().c_str(), 1);
        if (!std::setlocale(LC_ALL, name))
            ADD_FAILURE() << "the locale " << name << " is not in " << testLocalesFolder();
    }
    ~ScopedLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        if (previousPath_)
            setenv("LOCPATH", previousPath_->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string previous_;
    std::optional<std::string> previousPath_;
};

} // namespace TestSupport
