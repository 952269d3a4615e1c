// The in-game ad kit as the studio reads it back from ads_ingame.jsonl: start-up, creatives
// arriving from the kit's own thread and rotating by themselves, an impression only after one
// continuous second on camera and enabled (a break, the background or a new creative starts
// the second again), "hidden" when a surface that showed an ad is switched off, and a kit that
// keeps running while no surface shows it. Threaded: also run under ThreadSanitizer.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "kits/ingame_ads/AdRawImage.h"
#include "kits/ingame_ads/InGameAdsKit.h"
#include "kits/ingame_ads/InGameAdsProfile.h"
#include "kits/services/ServicesProfile.h"
#include "tests/support/EngineTest.h"

namespace {

using InGameAds::AdRawImage;
using InGameAds::InGameAdsKit;
using nlohmann::json;

class InGameAdsThreadTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = dataDir;  // the private data folder EngineTest made and set
        Engine::Screen::SetResolution(540, 960);
        std::string error;
        // Ready at 0.5 s, a creative 0.25 s after each request, the next request 2 s after
        // each arrival: creatives at frames 45, 180, 315, ...
        ASSERT_TRUE(Services::ServicesProfile::LoadText(
            R"({"ingame": {"unit": "test-unit", "initLatency": 0.5, "loadLatency": 0.25, "rotateSeconds": 2,
                "campaigns": [{"name": "Alpha Cola", "line": "So fresh"}, {"name": "Beta Bikes", "color": [0.1, 0.7, 0.3]}]}})",
            error))
            << error;
    }
    void TearDown() override {
        EngineTest::TearDown();  // the reset world stops the kit
        Services::ServicesProfile::Clear();
        Engine::Application::SetInBackground(false);
    }

    // A camera 10 units high at the origin and a 3 x 2 surface in front of it.
    void BuildScene() {
        Engine::GameObject* camObject = Engine::GameObject::Create("Camera");
        camObject->transform().localPosition = {0, 0, -10};
        camera = camObject->AddComponent<Engine::Camera>();
        camera->orthographicSize = 5;
        Engine::GameObject* surface = Engine::GameObject::Create("Surface");
        auto* canvas = surface->AddComponent<Engine::Canvas>();
        canvas->renderMode = Engine::RenderMode::WorldSpace;
        Engine::RectTransform::Of(surface)->sizeDelta = {300, 200};
        surface->transform().localScale = {0.01f, 0.01f, 1};
        Engine::GameObject* img = Engine::GameObject::Create("Image", surface);
        Engine::RectTransform::Of(img)->Stretch();
        image = img->AddComponent<AdRawImage>();
        InGameAdsKit::SetMainCamera(camera);
    }

    std::vector<json> Journal() const {
        std::ifstream in(dir / InGameAdsKit::kJournal);
        std::vector<json> out;
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
    std::vector<json> Events(const std::string& event) const {
        std::vector<json> out;
        for (const json& j : Journal())
            if (j["event"] == event) out.push_back(j);
        return out;
    }
    void RunTo(int64_t frame) {
        while (rt().frameCount() < frame) Frame();
    }

    std::filesystem::path dir;
    Engine::Camera* camera = nullptr;
    AdRawImage* image = nullptr;
};

TEST_F(InGameAdsThreadTest, StartsRotatesCampaignsAndJournalsEachStepWithTheContractFields) {
    BuildScene();
    Frame();  // frame 0, real time 0
    InGameAdsKit::Init();
    InGameAdsKit::Init();  // a second start changes nothing
    RunTo(320);

    const std::vector<json> lines = Journal();
    std::vector<std::string> events;
    for (const json& j : lines) {
        events.push_back(j["event"]);
        for (const char* key : {"t", "rt", "frame", "event", "format", "unit"}) EXPECT_TRUE(j.contains(key)) << j;
        EXPECT_EQ(j["format"], "NativeAd");
        EXPECT_EQ(j["unit"], "test-unit");
    }
    EXPECT_EQ(events, (std::vector<std::string>{"init", "ready", "load", "loaded", "impression", "load", "loaded",
                                                "impression", "load", "loaded"}));
    const auto loads = Events("load"), loaded = Events("loaded");
    EXPECT_EQ(Events("ready")[0]["frame"], 30);
    EXPECT_EQ(loads[0]["frame"], 30);
    EXPECT_TRUE(loads[0]["extras"].is_object());
    EXPECT_EQ(loaded[0]["frame"], 45);
    EXPECT_EQ(loaded[0]["campaign"], "Alpha Cola");
    EXPECT_EQ(loaded[1]["frame"], 180);
    EXPECT_EQ(loaded[1]["campaign"], "Beta Bikes");
    EXPECT_EQ(loaded[2]["campaign"], "Alpha Cola") << "the campaigns cycle";
    EXPECT_EQ(loaded[2]["serial"], 3);

    EXPECT_EQ(image->creativeSerial(), 3u);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->width, InGameAdsKit::kCreativeWidth);
    const InGameAdsKit::Status status = InGameAdsKit::GetStatus();
    EXPECT_EQ(status.state, InGameAdsKit::State::Ready);
    EXPECT_EQ(status.loads, 3);
    EXPECT_EQ(status.impressions, 2);
}

TEST_F(InGameAdsThreadTest, AnImpressionNeedsOneContinuousSecondOnCameraEnabledAndInTheForeground) {
    BuildScene();
    Frame();
    InGameAdsKit::Init();
    RunTo(45);  // the first creative is on the surface from this frame
    EXPECT_TRUE(image->onCamera());

    // Off camera for a moment at 0.5 s: the second starts again when it is back.
    RunTo(75);
    camera->transform().localPosition = {100, 0, -10};
    Frame();  // frame 76
    EXPECT_FALSE(image->onCamera());
    camera->transform().localPosition = {0, 0, -10};
    Frame();  // seen again from frame 77
    RunTo(136);
    EXPECT_TRUE(Events("impression").empty());
    Frame();  // one second after frame 77
    ASSERT_EQ(Events("impression").size(), 1u);
    EXPECT_EQ(Events("impression")[0]["frame"], 137);
    EXPECT_EQ(Events("impression")[0]["campaign"], "Alpha Cola");

    // Half off the picture still counts; mostly off does not.
    RunTo(180);  // the next creative needs its own second
    camera->transform().localPosition = {2.5f, 0, -10};  // a third of the surface leaves the view
    RunTo(240);
    EXPECT_EQ(Events("impression").size(), 2u);
    RunTo(315);
    camera->transform().localPosition = {5.5f, 0, -10};  // less than half stays in view
    RunTo(400);
    EXPECT_EQ(Events("impression").size(), 2u);

    // In the background nothing is seen.
    camera->transform().localPosition = {0, 0, -10};
    Engine::Application::SetInBackground(true);
    RunTo(470);
    EXPECT_EQ(Events("impression").size(), 2u);
    EXPECT_FALSE(image->onCamera());
    Engine::Application::SetInBackground(false);
    RunTo(531);
    EXPECT_EQ(Events("impression").size(), 3u);
}

TEST_F(InGameAdsThreadTest, AHiddenSurfaceIsJournalledAndTheKitKeepsRotatingUntilItIsShownAgain) {
    BuildScene();
    image->SetEnabled(false);
    Frame();
    InGameAdsKit::Init();
    RunTo(60);
    EXPECT_FALSE(image->hasCreative()) << "a disabled surface takes nothing";
    EXPECT_TRUE(Events("hidden").empty()) << "nothing was shown, so nothing was hidden";

    image->SetEnabled(true);
    RunTo(120);
    EXPECT_EQ(image->creativeSerial(), 1u);
    image->SetEnabled(false);
    ASSERT_EQ(Events("hidden").size(), 1u);
    EXPECT_EQ(Events("hidden")[0]["campaign"], "Alpha Cola");
    EXPECT_NEAR(Events("hidden")[0]["visibleSeconds"].get<double>(), 59.0 / 60.0, 1e-3);
    EXPECT_TRUE(Events("impression").empty()) << "hidden a frame before its second was up";

    RunTo(330);
    EXPECT_EQ(Events("loaded").size(), 3u) << "the kit fetched on while hidden";
    EXPECT_EQ(image->creativeSerial(), 1u);
    image->SetEnabled(true);
    Frame();
    EXPECT_EQ(image->creativeSerial(), 3u) << "shown again with the newest creative";
    EXPECT_EQ(image->campaign(), "Alpha Cola");
}

TEST_F(InGameAdsThreadTest, AFailedStartShowsNothingAndNoFillIsRetriedAtTheNextRotation) {
    std::string error;
    ASSERT_TRUE(Services::ServicesProfile::LoadText(R"({"ingame": {"initFails": true, "initLatency": 0.1}})", error));
    BuildScene();
    Frame();
    InGameAdsKit::Init();
    RunTo(60);
    EXPECT_EQ(InGameAdsKit::GetStatus().state, InGameAdsKit::State::Failed);
    EXPECT_EQ(Events("init_failed").size(), 1u);
    EXPECT_TRUE(Events("load").empty());
    EXPECT_FALSE(image->hasCreative());
    InGameAdsKit::Shutdown();

    ASSERT_TRUE(Services::ServicesProfile::LoadText(
        R"({"ingame": {"fill": 0, "initLatency": 0, "loadLatency": 0, "rotateSeconds": 1}})", error));
    InGameAdsKit::Init();
    RunTo(200);
    EXPECT_GE(Events("load_failed").size(), 2u);
    EXPECT_EQ(Events("load").size(), Events("load_failed").size() + 0u);
    EXPECT_FALSE(image->hasCreative());
}

TEST(InGameAdsProfileTest, AFaultyFieldIsNamedAndTheProfileKeptAsItWas) {
    struct Case {
        const char* section;
        const char* field;
    } cases[] = {
        {R"({"fill": 1.5})", "fill"},
        {R"({"initLatency": -1})", "initLatency"},
        {R"({"rotateSeconds": 0.5})", "rotateSeconds"},
        {R"({"unit": ""})", "unit"},
        {R"({"campaigns": []})", "campaigns"},
        {R"({"campaigns": [{"line": "no name"}]})", "campaigns[0].name"},
        {R"({"campaigns": [{"name": "A", "color": [1, 2, 0]}]})", "campaigns[0].color"},
        {R"({"initFails": "yes"})", "initFails"},
        {R"({"fil": 0.5})", "fil: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        InGameAds::InGameAdsProfile profile;
        profile.unit = "kept";
        std::string error;
        EXPECT_FALSE(InGameAds::InGameAdsProfile::Read(json::parse(c.section), profile, error));
        EXPECT_EQ(error.rfind(c.field, 0), 0u) << error;
        EXPECT_EQ(profile.unit, "kept");
    }
    InGameAds::InGameAdsProfile profile;
    std::string error;
    EXPECT_TRUE(InGameAds::InGameAdsProfile::Read(json::parse(R"({"_comment": "ok", "fill": 0.5})"), profile, error));
    EXPECT_DOUBLE_EQ(profile.fill, 0.5);
    // The whole profile is refused at load with the section and the field.
    EXPECT_FALSE(Services::ServicesProfile::LoadText(R"({"ingame": {"fill": 2}})", error));
    EXPECT_NE(error.find("ingame.fill"), std::string::npos) << error;
}

TEST(InGameAdsCreativeTest, TheCardCarriesTheKitsNameAndChangesWithTheCampaign) {
    const InGameAds::Campaign a{"Alpha Cola", "So fresh", {0.9f, 0.3f, 0.2f}};
    const InGameAds::Campaign b{"Beta Bikes", "Ride", {0.1f, 0.7f, 0.3f}};
    const auto pa = InGameAdsKit::PaintCreative(a, 1, 300, 200);
    const auto pb = InGameAdsKit::PaintCreative(b, 2, 300, 200);
    ASSERT_EQ(pa.size(), 300u * 200u * 4u);
    EXPECT_NE(pa, pb);
    // The header strip is dark with white lettering (the kit's name) in it.
    int white = 0, dark = 0;
    for (int y = 0; y < 33; ++y)
        for (int x = 30; x < 200; ++x) {
            const uint8_t* p = &pa[(size_t(y) * 300 + size_t(x)) * 4];
            white += p[0] == 255 && p[1] == 255 && p[2] == 255;
            dark += p[0] < 40 && p[1] < 40 && p[2] < 50;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(dark, white);
}

}  // namespace
