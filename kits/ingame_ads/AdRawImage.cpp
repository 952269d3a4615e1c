/*
 * Shows the kit's newest creative and times how long it is seen. Each Update first takes a newer
 * creative, then measures visibility, then advances the clocks and reports an impression once the
 * stretch is long enough; OnDisable reports the total. The order matters, because a new creative
 * must end the running stretch before the clocks are read.
 */
#include "kits/ingame_ads/AdRawImage.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "kits/ingame_ads/InGameAdsKit.h"

namespace InGameAds {
namespace {

// Real times are sums of frame steps: sixty steps of 1/60 must make the second.
constexpr double kEpsilon = 1e-6;

}  // namespace

AdRawImage::AdRawImage() {
    // Until the first creative arrives the surface is a quiet placeholder.
    color = Engine::Color(1, 1, 1, 1);
    preserveAspect = true;
    raycastTarget = false;
}

// Reads the clock at the call, so the value keeps growing between two Updates; it is 0 while the
// surface is not seen.
double AdRawImage::visibleSeconds() const {
    return m_seen ? Engine::Runtime::Get().realtimeSinceStartup() - m_seenSince : 0.0;
}

// The serial and campaign are kept, so a surface enabled again still has its last creative and can
// earn another impression for it.
void AdRawImage::OnEnable() {
    m_seen = false;
    m_counted = false;
    m_visibleTotal = 0;
}

bool AdRawImage::MeasureOnCamera() {
    Engine::Camera* camera = InGameAdsKit::mainCamera();
    if (!camera || !camera->isActiveAndEnabled()) return false;
    // A world-space surface is drawn through the kit's camera, so what it measures is what is
    // drawn.
    if (Engine::Canvas* c = canvas()) {
        // The root canvas decides the render mode and camera for everything nested in it.
        Engine::Canvas* root = c->rootCanvas();
        if (root && root->renderMode == Engine::RenderMode::WorldSpace && root->worldCamera.Get() != camera)
            root->worldCamera = camera;
    }
    Engine::RectTransform* rt = rectTransform();
    if (!rt) return false;
    const Engine::Rect r = rt->GetScreenRect();
    const Engine::Rect view = camera->pixelRect();
    const float area = r.width * r.height;
    // Written as a negation so that a NaN area is turned away as well.
    if (!(area > 0)) return false;
    // The overlap of the two rectangles; it is negative when they lie apart. A surface 100 wide at
    // x = -40 in a view starting at 0 overlaps by 60, which is enough if its full height is
    // inside.
    const float ix = std::min(r.x + r.width, view.x + view.width) - std::max(r.x, view.x);
    const float iy = std::min(r.y + r.height, view.y + view.height) - std::max(r.y, view.y);
    if (ix <= 0 || iy <= 0) return false;
    return ix * iy >= 0.5f * area;
}

void AdRawImage::Update() {
    InGameAdsKit::Creative creative;
    if (InGameAdsKit::TakeCreative(m_serial, creative)) {
        auto picture = Engine::Sprite::Create("InGameAd#" + std::to_string(creative.serial), creative.width,
                                              creative.height, std::move(creative.pixels));
        // If no sprite comes back, m_serial stays as it was, so the same creative is taken again
        // on the next frame.
        if (picture) {
            sprite = std::move(picture);
            m_serial = creative.serial;
            m_campaign = creative.campaign;
            // A new creative needs its own second on screen.
            m_seen = false;
            m_counted = false;
        }
    }

    Engine::Runtime& rt = Engine::Runtime::Get();
    const double now = rt.realtimeSinceStartup();
    const bool seen = hasCreative() && !rt.inBackground() && MeasureOnCamera();
    // m_seen still holds the previous Update's answer here. Time is added only between two Updates
    // that both saw the surface, so the first frame of a stretch adds nothing.
    if (seen && m_lastSeenAt >= 0 && m_seen) m_visibleTotal += now - m_lastSeenAt;
    if (seen && !m_seen) {
        m_seenSince = now;
        m_counted = false;
    }
    m_seen = seen;
    m_lastSeenAt = seen ? now : -1;
    if (m_seen && !m_counted && now - m_seenSince >= InGameAdsKit::kImpressionSeconds - kEpsilon) {
        m_counted = true;
        ++m_impressions;
        InGameAdsKit::ReportImpression(m_campaign, m_serial);
    }
}

void AdRawImage::OnDisable() {
    if (hasCreative()) InGameAdsKit::ReportHidden(m_campaign, m_serial, m_visibleTotal);
    m_seen = false;
    m_counted = false;
    m_lastSeenAt = -1;
}

}  // namespace InGameAds
