/*
 * Loads ad creatives on a thread of its own and offers the newest one to the surfaces. Init reads
 * the profile, starts the thread and posts FinishInit; after that RequestCreative and Deliver post
 * each other with delays and go round the campaigns. Surfaces poll TakeCreative with the serial
 * they hold and report back what was seen. The mutex guards the creative and the counters, the
 * state is atomic, and each step leaves a line in the journal.
 */
#include "kits/ingame_ads/InGameAdsKit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "kits/ingame_ads/PixelFont.h"
#include "kits/services/Journal.h"
#include "kits/services/SdkThread.h"
#include "kits/services/ServicesProfile.h"

namespace InGameAds {
namespace {

using State = InGameAdsKit::State;

struct Kit {
    std::mutex mutex;  // the creative and the counters
    // Atomic because the kit's thread sets it while Init and GetStatus read it without the mutex.
    std::atomic<State> state{State::NotInitialized};
    // Written by Init before the thread exists, then read only (by the thread's tasks).
    InGameAdsProfile profile;
    // Seeded by Init before the thread starts and then drawn from in Deliver alone, so it needs no
    // lock.
    std::mt19937_64 random;  // the kit thread's
    // Serial 0 means that nothing has loaded yet; the first creative gets 1.
    InGameAdsKit::Creative creative;
    int requests = 0, loads = 0, failures = 0, impressions = 0;
    std::unique_ptr<Services::SdkThread> thread;  // main thread
    Engine::Handle<Engine::Camera> camera;       // main thread
};

Kit& K() {
    // Kept to the end of the process: a thread stopped at exit must not meet a destroyed kit.
    static Kit* kit = new Kit();
    return *kit;
}

// Starts a journal line with the fields that all of the kit's events share; callers add their own.
Services::Journal::Fields Line(const char* event) {
    Services::Journal::Fields f = Services::Journal::Fields::object();
    f["event"] = event;
    f["format"] = InGameAdsKit::kFormat;
    f["unit"] = K().profile.unit;
    return f;
}

// Declared ahead because Deliver and RequestCreative post each other.
void RequestCreative(size_t index);

// On the kit's thread: the answer to a request.
void Deliver(size_t index) {
    Kit& k = K();
    // The index keeps growing and the remainder wraps it: with three campaigns, index 4 picks the
    // second. The list must not be empty, or the remainder would divide by zero.
    const Campaign& campaign = k.profile.campaigns[index % k.profile.campaigns.size()];
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    // The draw lies from 0 up to but not including 1, so a fill of 0 fails every time and 0.25
    // succeeds about once in four. A fill of 1 or more skips the draw and leaves the generator
    // where it was.
    if (k.profile.fill < 1.0 && !(draw(k.random) < k.profile.fill)) {
        {
            std::lock_guard lock(k.mutex);
            ++k.failures;
        }
        auto line = Line("load_failed");
        line["campaign"] = campaign.name;
        line["error"] = "no fill";
        Services::Journal::Write(InGameAdsKit::kJournal, line);
        // A failure waits the full rotation time too and moves on to the next campaign. The
        // creative loaded before stays on offer.
        k.thread->Post(k.profile.rotateSeconds, [index] { RequestCreative(index + 1); });
        return;
    }
    uint64_t serial = 0;
    {
        std::lock_guard lock(k.mutex);
        // Reading the serial here and storing it under a later lock works because no other task
        // raises it. A failed request uses up no number.
        serial = k.creative.serial + 1;
    }
    // Painted here, off the main thread, the way a kit decodes its pictures.
    std::vector<uint8_t> pixels =
        InGameAdsKit::PaintCreative(campaign, serial, InGameAdsKit::kCreativeWidth, InGameAdsKit::kCreativeHeight);
    {
        // All fields change under one lock, so TakeCreative cannot pair a new serial with old
        // pixels. The slow painting is done before the lock, which keeps the main thread from
        // waiting on it.
        std::lock_guard lock(k.mutex);
        k.creative.serial = serial;
        k.creative.campaign = campaign.name;
        k.creative.width = InGameAdsKit::kCreativeWidth;
        k.creative.height = InGameAdsKit::kCreativeHeight;
        k.creative.pixels = std::move(pixels);
        ++k.loads;
    }
    auto line = Line("loaded");
    line["campaign"] = campaign.name;
    line["serial"] = serial;
    Services::Journal::Write(InGameAdsKit::kJournal, line);
    k.thread->Post(k.profile.rotateSeconds, [index] { RequestCreative(index + 1); });
}

// On the kit's thread.
void RequestCreative(size_t index) {
    Kit& k = K();
    {
        std::lock_guard lock(k.mutex);
        ++k.requests;
    }
    auto line = Line("load");
    line["extras"] = Services::Journal::Fields::object();
    // Picked with the same index and remainder as in Deliver, so the "load" line and its answer
    // name the same campaign.
    line["campaign"] = k.profile.campaigns[index % k.profile.campaigns.size()].name;
    Services::Journal::Write(InGameAdsKit::kJournal, line);
    k.thread->Post(k.profile.loadLatency, [index] { Deliver(index); });
}

// On the kit's thread.
void FinishInit() {
    Kit& k = K();
    // Nothing is posted on this path, so no request is ever made, and the state stays Failed until
    // Shutdown.
    if (k.profile.initFails) {
        k.state = State::Failed;
        auto line = Line("init_failed");
        line["error"] = "the ad server refused the start-up";
        Services::Journal::Write(InGameAdsKit::kJournal, line);
        return;
    }
    // Ready comes before the first picture: the serial stays 0 until a Deliver succeeds.
    k.state = State::Ready;
    Services::Journal::Write(InGameAdsKit::kJournal, Line("ready"));
    RequestCreative(0);
}

// ------------------------------------------------------------------ painting

struct Canvas {
    // A reference to the caller's RGBA bytes, four per pixel, which must outlive this object and
    // hold w * h pixels.
    std::vector<uint8_t>& px;
    int w, h;
    void Blend(int x, int y, const float c[3], float a) {
        // Clipping here lets callers paint past the edges, as the slanted band does.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        // Mixes the old byte with a colour given as 0 to 1: an old value of 100, colour 1 and a =
        // 0.25 give 75 + 63.75, rounded to 139. Clamping the colour keeps the sum within a byte as
        // long as `a` is from 0 to 1.
        for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(p[k] * (1 - a) + std::clamp(c[k], 0.0f, 1.0f) * 255 * a));
        p[3] = 255;
    }
    // A rectangle with corners rounded by `r` pixels (anti-aliased at the corners).
    void Round(int x0, int y0, int x1, int y1, float r, const float c[3], float a = 1) {
        // x1 and y1 are exclusive. The loops are cut to the picture, while the corners are still
        // worked out from the uncut rectangle.
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
                // The nearest point of the rectangle shrunk by `r`; the distance to it decides the
                // cover. `r` may be at most half the shorter side, or std::clamp would get its
                // limits reversed.
                const float cx = std::clamp(float(x) + 0.5f, x0 + r, x1 - r);
                const float cy = std::clamp(float(y) + 0.5f, y0 + r, y1 - r);
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
                // The edge fades over one pixel: with r = 2, a distance of 1.5 covers fully, 2
                // covers half and 2.5 not at all. Without the case for r <= 0, a square-cornered
                // rectangle would come out half transparent.
                const float cover = r <= 0 ? 1.0f : std::clamp(r - d + 0.5f, 0.0f, 1.0f);
                if (cover > 0) Blend(x, y, c, a * cover);
            }
    }
};

// Centred text at the largest scale up to `maxScale` that fits in `maxWidth`.
void Text(std::vector<uint8_t>& px, int w, int h, std::string_view text, int maxScale, int y, const float c[3],
          int maxWidth) {
    // The scale stops at 1 even if the text is still too wide, so a very long text can run past
    // maxWidth.
    int scale = maxScale;
    while (scale > 1 && PixelFont::TextWidth(text, scale) > maxWidth) --scale;
    // The colour is not clamped here, so its parts must already be from 0 to 1.
    const uint8_t rgba[4] = {uint8_t(c[0] * 255), uint8_t(c[1] * 255), uint8_t(c[2] * 255), 255};
    PixelFont::Draw(px, w, h, (w - PixelFont::TextWidth(text, scale)) / 2, y, text, scale, rgba);
}

}  // namespace

// Uses nothing but its arguments, so it needs no lock. The layers are painted from back to front,
// and each covers the ones before it.
std::vector<uint8_t> InGameAdsKit::PaintCreative(const Campaign& campaign, uint64_t serial, int w, int h) {
    // The minimum keeps the buffer from being empty and the divisions by the size valid.
    w = std::max(w, 8);
    h = std::max(h, 8);
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
    Canvas c{px, w, h};
    const float* base = campaign.color.data();
    // The campaign's colour, darkening towards the bottom, with a light band across it.
    for (int y = 0; y < h; ++y) {
        // Falls from 1 at the top to just above 0.65 at the bottom; halfway down it is 0.825.
        const float f = 1.0f - 0.35f * float(y) / float(h);
        const float row[3] = {base[0] * f, base[1] * f, base[2] * f};
        for (int x = 0; x < w; ++x) c.Blend(x, y, row, 1);
    }
    const float white[3] = {1, 1, 1}, ink[3] = {0.10f, 0.11f, 0.15f}, gold[3] = {1.0f, 0.80f, 0.18f};
    // Each row is shifted one pixel further right than the row above, which slants the band by 45
    // degrees.
    for (int y = h / 3; y < h / 3 + h / 6; ++y)
        for (int x = 0; x < w; ++x) c.Blend(x + (y - h / 3), y, white, 0.10f);

    // The kit's header: its name on a dark strip and the "AD" badge.
    const int header = std::max(h / 6, 12);
    c.Round(0, 0, w, header, 0, ink);
    const uint8_t whiteBytes[4] = {255, 255, 255, 255}, inkBytes[4] = {26, 28, 38, 255};
    // Text scales are whole numbers: a picture 240 high has a header of 40 and a scale of 2.
    const int small = std::max(1, header / 14);
    const int textY = (header - PixelFont::kGlyphHeight * small) / 2;
    // A gold square, two pixels larger than the glyph height; the name starts two pixels to the
    // right of it.
    c.Round(8, textY - 1, 8 + PixelFont::kGlyphHeight * small + 2, textY + PixelFont::kGlyphHeight * small + 1, 2,
            gold);
    PixelFont::Draw(px, w, h, 12 + PixelFont::kGlyphHeight * small, textY, kName, small, whiteBytes);
    // The extra 8 leaves four pixels on each side of the letters.
    const int badgeW = PixelFont::TextWidth("AD", small) + 8;
    c.Round(w - badgeW - 8, textY - 2, w - 8, textY + PixelFont::kGlyphHeight * small + 2, 3, gold);
    PixelFont::Draw(px, w, h, w - badgeW - 4, textY, "AD", small, inkBytes);

    // The campaign: its headline, its line and a call to action.
    Text(px, w, h, campaign.name, std::max(2, h / 40), header + h / 8, white, w - 32);
    Text(px, w, h, campaign.line, std::max(1, h / 90), header + h / 8 + h / 5 + 4, white, w - 32);
    // At a height of 240 the button is 40 high and spans rows 176 to 216. A radius of half its
    // height makes its ends round.
    const int ctaH = h / 6, ctaW = w / 2;
    c.Round((w - ctaW) / 2, h - ctaH - h / 10, (w + ctaW) / 2, h - h / 10, float(ctaH) / 2, white);
    // The smaller of the two limits, by height and by width, but at least 1. The 16 keeps eight
    // pixels free at either end.
    const int ctaScale = std::max(1, std::min(ctaH / 14, (ctaW - 16) / PixelFont::TextWidth("LEARN MORE", 1)));
    Text(px, w, h, "LEARN MORE", ctaScale, h - h / 10 - (ctaH + PixelFont::kGlyphHeight * ctaScale) / 2, ink, ctaW - 16);
    // Which creative this is, small in the corner: the card visibly changes with each one.
    const std::string number = "#" + std::to_string(serial);
    // Placed from the right edge, so a longer number grows to the left.
    PixelFont::Draw(px, w, h, w - PixelFont::TextWidth(number, 1) - 6, h - PixelFont::kGlyphHeight - 5, number, 1,
                    whiteBytes);
    // A thin light frame.
    for (int x = 0; x < w; ++x) {
        c.Blend(x, 0, white, 0.6f);
        c.Blend(x, h - 1, white, 0.6f);
    }
    for (int y = 0; y < h; ++y) {
        c.Blend(0, y, white, 0.6f);
        c.Blend(w - 1, y, white, 0.6f);
    }
    return px;
}

void InGameAdsKit::SetMainCamera(Engine::Camera* camera) { K().camera = camera; }

Engine::Camera* InGameAdsKit::mainCamera() { return K().camera.Get(); }

void InGameAdsKit::Init() {
    Kit& k = K();
    // A failed start counts as initialised too, so another attempt needs Shutdown first.
    if (k.state != State::NotInitialized || k.thread) {
        Engine::Debug::Log("In-game ads: the kit is already initialised; it keeps running");
        return;
    }
    // Read into a local first. An error is logged but does not stop the start-up.
    InGameAdsProfile profile;
    std::string error;
    if (!InGameAdsProfile::Read(Services::ServicesProfile::Section("ingame"), profile, error))
        Engine::Debug::LogError("In-game ads: profile section \"ingame\": " + error + "; using the defaults");
    // The profile and the seed must be in place before the thread exists, because its tasks read
    // them without the lock.
    k.profile = std::move(profile);
    // The same profile seed repeats the same sequence of draws within one build.
    k.random.seed(Services::ServicesProfile::Seed() + 0x16A3E5ull);
    // Set before FinishInit is posted; set later, it could overwrite the Ready or Failed stored by
    // the kit's thread.
    k.state = State::Initializing;
    k.thread = std::make_unique<Services::SdkThread>("ingame-ads");
    // The kit belongs to the world it was started in: when that world is reset (a test's
    // next case), the hook and its token go, and the kit stops with them.
    std::shared_ptr<int> token(new int(0), [](int* p) {
        delete p;
        InGameAdsKit::Shutdown();
    });
    // The hook does nothing when it runs; it is there to hold the token. Once Init returns, it has
    // the last copy, so dropping the hook calls Shutdown.
    Engine::Runtime::Get().AddPhaseHook(Engine::FramePhase::Input, [token] {}, -1000);
    // Written before the post, so that "init" comes ahead of "ready" or "init_failed" in the
    // journal.
    Services::Journal::Write(kJournal, Line("init"));
    k.thread->Post(k.profile.initLatency, [] { FinishInit(); });
}

void InGameAdsKit::Shutdown() {
    Kit& k = K();
    k.thread.reset();  // joins: no task runs past this point
    // Taken after the join, not before: a task may be waiting for this mutex, and joining while
    // holding it would never end.
    std::lock_guard lock(k.mutex);
    k.state = State::NotInitialized;
    k.creative = {};
    k.requests = k.loads = k.failures = k.impressions = 0;
    k.profile = {};
    k.camera = nullptr;
}

// Gives the newest creative only if it is newer than the caller's; otherwise `out` is not touched.
// A surface that holds 2 when 5 is current gets 5 and skips 3 and 4.
bool InGameAdsKit::TakeCreative(uint64_t haveSerial, Creative& out) {
    Kit& k = K();
    std::lock_guard lock(k.mutex);
    if (k.creative.serial <= haveSerial) return false;
    // A copy, not a move, so that several surfaces can each take the same creative.
    out = k.creative;
    return true;
}

InGameAdsKit::Status InGameAdsKit::GetStatus() {
    Kit& k = K();
    Status s;
    // Read before the lock is taken, so the state may be a step older than the counters beside it.
    s.state = k.state;
    std::lock_guard lock(k.mutex);
    s.unit = k.profile.unit;
    s.campaign = k.creative.campaign;
    s.serial = k.creative.serial;
    s.requests = k.requests;
    s.loads = k.loads;
    s.failures = k.failures;
    s.impressions = k.impressions;
    return s;
}

const char* InGameAdsKit::StateName(State state) {
    switch (state) {
        case State::NotInitialized: return "not initialised";
        case State::Initializing: return "initialising";
        case State::Ready: return "ready";
        case State::Failed: return "failed";
    }
    // Reached only by a number outside the enum.
    return "?";
}

void InGameAdsKit::ReportImpression(const std::string& campaign, uint64_t serial) {
    Kit& k = K();
    {
        std::lock_guard lock(k.mutex);
        // The lock covers the counter alone and is released before the journal is written.
        ++k.impressions;
    }
    auto line = Line("impression");
    line["campaign"] = campaign;
    line["serial"] = serial;
    Services::Journal::Write(kJournal, line);
}

void InGameAdsKit::ReportHidden(const std::string& campaign, uint64_t serial, double visibleSeconds) {
    auto line = Line("hidden");
    line["campaign"] = campaign;
    line["serial"] = serial;
    // Rounds to whole milliseconds: 1.23456 is written as 1.235.
    line["visibleSeconds"] = std::round(visibleSeconds * 1000.0) / 1000.0;
    Services::Journal::Write(kJournal, line);
}

}  // namespace InGameAds
