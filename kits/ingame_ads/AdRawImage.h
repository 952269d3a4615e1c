#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/Image.h"

namespace InGameAds {

// The kit's surface: an interface image that shows the kit's newest creative. Place it where
// the ad belongs (a world-space canvas in the level's space, or any canvas); enable and disable
// it like any component.
//
// Each frame while enabled it takes a newer creative from the kit, and it measures whether it
// is seen: on the kit's camera (at least half of its rectangle inside the camera's picture; on
// a world-space canvas the kit's camera is the one the canvas is drawn with), the app in the
// foreground and a creative on it. One continuous second of that, in real time, is an
// impression of that creative: one per creative and per stretch of being seen. Switching the
// surface off after it showed a creative journals "hidden". Main thread only.
class AdRawImage : public Engine::Image {
public:
    AdRawImage();

    bool hasCreative() const { return m_serial != 0; }
    const std::string& campaign() const { return m_campaign; }
    uint64_t creativeSerial() const { return m_serial; }
    // Seen now (as measured in the last Update), and for how long without a break.
    bool onCamera() const { return m_seen; }
    double visibleSeconds() const;
    int impressions() const { return m_impressions; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    bool MeasureOnCamera();

    uint64_t m_serial = 0;
    std::string m_campaign;
    bool m_seen = false;
    double m_seenSince = 0;      // real time the current stretch began
    bool m_counted = false;      // this stretch has made its impression
    double m_visibleTotal = 0;   // seconds seen since enabled, for the hidden line
    double m_lastSeenAt = -1;
    int m_impressions = 0;
};

}  // namespace InGameAds
