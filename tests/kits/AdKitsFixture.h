#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/mediation_ads/MediationSdk.h"
#include "kits/primary_ads/PrimaryAdsSdk.h"
#include "kits/services/ServicesProfile.h"
#include "tests/support/EngineTest.h"

namespace Testing {

// Both ad kits in a fresh world with a private data folder and a test profile; the kits
// are shut down around every test, as a fresh process would find them.
class AdKitsFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PrimaryAds::PrimaryAdsSdk::Shutdown();
        MediationAds::MediationSdk::Shutdown();
        AdKit::AdScreen::Reset();
        AdKit::AdScreen::SetInteractive(false);
        dir = dataDir;  // the private data folder EngineTest made and set
        Services::ServicesProfile::SetSeed(7);
        Profile("{}");
    }
    void TearDown() override {
        PrimaryAds::PrimaryAdsSdk::Shutdown();
        MediationAds::MediationSdk::Shutdown();
        AdKit::AdScreen::Reset();
        Services::ServicesProfile::Clear();
        Engine::PlatformDefaults::Reset();
        EngineTest::TearDown();
    }
    void Profile(const std::string& text) {
        std::string error;
        ASSERT_TRUE(Services::ServicesProfile::LoadText(text, error, "test profile")) << error;
    }
    // Every line of a journal, parsed.
    std::vector<nlohmann::json> Journal(const std::string& name) {
        std::ifstream in(dir / name);
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // The events of a journal, in order, optionally only those of one format.
    std::vector<std::string> Events(const std::string& name, const std::string& format = "") {
        std::vector<std::string> out;
        for (const auto& l : Journal(name))
            if (format.empty() || l.value("format", "") == format) out.push_back(l["event"]);
        return out;
    }
    // Frames of 1/60 s until real time has advanced by `seconds`.
    void Seconds(double seconds) { Frame(int(seconds * 60 + 0.5)); }

    std::filesystem::path dir;
};

}  // namespace Testing
