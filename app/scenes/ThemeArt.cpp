/*
 * Draws the interface's pictures in code. A shape is a function giving the signed distance from a
 * point to its edge; Raster::Fill turns that distance into pixel coverage and lays each shape over
 * the ones before it, so the order of the fills is the order of the layers. Raster::ToSprite then
 * converts the result to bytes, while the vignette computes its bytes directly. Finished pictures
 * are shared through one cache, whose key must name whatever changes the pixels. PaintTheme reads
 * colours from the theme it fills, so these must be set before the call.
 */
#include "app/scenes/ThemeArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/ui/Sprite.h"

using Engine::Color;
using Engine::Sprite;

namespace {

constexpr float kPi = 3.14159265358979f;

struct P {
    float x, y;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Len(P a) { return std::sqrt(Dot(a, a)); }

// Signed distances (negative inside), in the units of the shape.
using Sdf = std::function<float(P)>;

float Circle(P p, P c, float r) { return Len(p - c) - r; }

float Box(P p, P c, P half, float radius) {
    const P q{std::fabs(p.x - c.x) - (half.x - radius), std::fabs(p.y - c.y) - (half.y - radius)};
    const P m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(P p, P a, P b, float r) {
    const P pa = p - a, ba = b - a;
    // h is the nearest point's place along the segment, held to 0..1 so the ends come out round.
    // The tiny floor avoids dividing by zero when both ends coincide, which leaves a disc.
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-12f), 0.0f, 1.0f);
    return Len(pa - ba * h) - r;
}

float Polyline(P p, const std::vector<P>& pts, float r) {
    // With fewer than two points this value is returned as it is, far outside any edge, so nothing
    // is painted.
    float d = 1e9f;
    for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, Segment(p, pts[i - 1], pts[i], r));
    return d;
}

// Exact distance to a simple polygon (convex or not).
float Polygon(P p, const std::vector<P>& v) {
    // Distances stay squared until the return, so one square root serves the whole polygon. The
    // list needs at least one corner, and neighbouring corners must differ because the edge's
    // squared length is a divisor.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        const P b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // The sign flips whenever a ray from p towards +x crosses this edge, so an odd number of
        // crossings means inside. Pairing >= with < counts a corner shared by two edges once, and
        // testing both directions makes either winding work.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A ring of radius r and half-width w between angles a0 and a1 (radians, counter-clockwise
// from a0), with round ends.
float Arc(P p, P c, float r, float w, float a0, float a1) {
    const P q = p - c;
    // The angle is brought into one turn starting at a0, so a single comparison with a1 suffices.
    // For an arc from -50° to 180°, a point at -170° becomes 190° and falls in the gap.
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 2 * kPi;
    while (a >= a0 + 2 * kPi) a -= 2 * kPi;
    if (a <= a1) return std::fabs(Len(q) - r) - w;
    const P e0 = c + P{std::cos(a0), std::sin(a0)} * r, e1 = c + P{std::cos(a1), std::sin(a1)} * r;
    // In the gap the nearest part of the ring is one of its two ends, and measuring to those
    // points gives the round caps.
    return std::min(Len(p - e0), Len(p - e1)) - w;
}

P Rotate(P p, float angle) {
    // This turns the point clockwise for a positive angle, so a shape evaluated at the result
    // appears turned counter-clockwise.
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

// Off: every pixel's distance is computed (the reference the tiled fill is checked against).
bool g_tiledFill = true;

// RGBA pixels painted shape by shape, composited in premultiplied floats.
class Raster {
public:
    // The zeros are transparent black, the neutral start for compositing.
    Raster(int w, int h) : m_w(w), m_h(h), m_px(size_t(w) * size_t(h) * 4, 0.0f) {}

    // Paints `color` where `f` < 0. `unit` is the pixels per shape unit; the origin is the
    // picture's centre, y up.
    //
    // Every shape here is a distance (or a bound on it) that changes by at most one unit per
    // unit moved, so one sample at a tile's centre tells whether the whole tile lies outside
    // the shape's edge (left untouched) or inside it (fully covered): only tiles the edge
    // crosses are sampled pixel by pixel. The pixels are those of the full scan; the margin of
    // a pixel absorbs the rounding of the distances.
    void Fill(const Sdf& f, Color color, float unit) {
        constexpr int kTile = 8;
        // In pixels: 4.95 from the tile's centre to its farthest pixel centre, 0.5 for the soft
        // edge and 1 of margin, about 6.45 in all.
        const float reach = float(kTile - 1) * 0.5f * 1.41421356f + 0.5f + 1.0f;
        for (int ty = 0; ty < m_h; ty += kTile)
            for (int tx = 0; tx < m_w; tx += kTile) {
                const int x1 = std::min(tx + kTile, m_w), y1 = std::min(ty + kTile, m_h);
                // Cut-off tiles at the right and bottom borders go pixel by pixel, because the
                // centre sample below assumes a full tile.
                if (g_tiledFill && x1 - tx == kTile && y1 - ty == kTile) {
                    const float centre = f(At(float(tx) + float(kTile) * 0.5f - 0.5f, float(ty) + float(kTile) * 0.5f - 0.5f, unit)) * unit;
                    if (centre >= reach) continue;
                    if (centre <= -reach) {
                        for (int y = ty; y < y1; ++y)
                            for (int x = tx; x < x1; ++x) Blend(x, y, color, 1.0f);
                        continue;
                    }
                }
                for (int y = ty; y < y1; ++y)
                    for (int x = tx; x < x1; ++x) {
                        // Coverage ramps over one pixel across the edge: 1 at half a pixel inside,
                        // 0.5 on the edge, 0 at half a pixel outside. This smooths the outline and
                        // relies on f times unit being a distance in pixels.
                        const float cover = std::clamp(0.5f - f(At(float(x), float(y), unit)) * unit, 0.0f, 1.0f);
                        if (cover > 0) Blend(x, y, color, cover);
                    }
            }
    }

    std::shared_ptr<Sprite> ToSprite(const std::string& name) const {
        std::vector<uint8_t> out(m_px.size());
        for (size_t i = 0; i < m_px.size(); i += 4) {
            const float a = m_px[i + 3];
            if (a <= 0) continue;  // stays transparent black
            // Colours are stored multiplied by alpha and are divided by it here. White at half
            // coverage is held as 0.5 in all four channels and comes out as 255, 255, 255, 128.
            for (int k = 0; k < 3; ++k) out[i + size_t(k)] = ToByte(m_px[i + size_t(k)] / a);
            out[i + 3] = ToByte(a);
        }
        return Sprite::Create(name, m_w, m_h, std::move(out));
    }

private:
    // The centre of pixel (x, y) in shape units.
    P At(float x, float y, float unit) const {
        // Row 0 is the top of the picture, hence the flipped y. In a 96-pixel square with unit 48,
        // pixel (0, 0) lies at about (-0.99, 0.99).
        return {(x + 0.5f - float(m_w) * 0.5f) / unit, (float(m_h) * 0.5f - (y + 0.5f)) / unit};
    }
    void Blend(int x, int y, Color color, float cover) {
        // The colour arrives unmultiplied and is weighted by its alpha times the coverage; what
        // was there before keeps the remaining share.
        const float a = color.a * cover;
        float* d = &m_px[(size_t(y) * size_t(m_w) + size_t(x)) * 4];
        d[0] = color.r * a + d[0] * (1 - a);
        d[1] = color.g * a + d[1] * (1 - a);
        d[2] = color.b * a + d[2] * (1 - a);
        d[3] = a + d[3] * (1 - a);
    }
    static uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
    int m_w, m_h;
    std::vector<float> m_px;
};

// Pictures made once per key.
std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<Sprite>> g_cache;

std::shared_ptr<Sprite> Cached(const std::string& key, const std::function<std::shared_ptr<Sprite>()>& make) {
    // The lock is held while the picture is made, so two threads asking for one key paint it once.
    // The make function must therefore not call Cached itself: the mutex is not recursive and
    // would deadlock.
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    auto it = g_cache.find(key);
    if (it != g_cache.end()) return it->second;
    auto sprite = make();
    g_cache.emplace(key, sprite);
    return sprite;
}

// Numbers are written with fixed decimals, so colours that agree to four places, or sizes that
// agree to three, share one picture.
std::string Key(const char* what, std::initializer_list<Color> colors, std::initializer_list<float> numbers = {}) {
    std::string key = what;
    char buf[64];
    for (const Color& c : colors) {
        std::snprintf(buf, sizeof buf, "|%.4f,%.4f,%.4f,%.4f", c.r, c.g, c.b, c.a);
        key += buf;
    }
    for (float n : numbers) {
        std::snprintf(buf, sizeof buf, "|%.3f", n);
        key += buf;
    }
    return key;
}

// Alpha is mixed as well, so a caller that needs an opaque result sets it afterwards. t is not
// clamped.
Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }

// ---------------------------------------------------------------------------- glyphs
// In glyph units: the glyph fills roughly the unit disc, y up.

float Gear(P p) {
    float d = Circle(p, {0, 0}, 0.62f);
    for (int k = 0; k < 8; ++k) {
        // Turning the point by 45° steps lets one tooth, drawn at the top, stand for all eight.
        // The tooth starts at 0.6, just under the body's radius of 0.62, so no gap shows between
        // them.
        const P q = Rotate(p, float(k) * kPi / 4);
        d = std::min(d, Box(q, {0, 0.8f}, {0.17f, 0.2f}, 0.05f));
    }
    // Taking the maximum with a negated distance cuts the hole out, as the minimum joins shapes.
    return std::max(d, -Circle(p, {0, 0}, 0.26f));
}

float Question(P p) {
    const float a0 = -50.0f * kPi / 180.0f;
    // The lower end of the hook, about (0.23, 0.10). The stem starts exactly there, so the two
    // strokes join.
    const P end{0.36f * std::cos(a0), 0.38f + 0.36f * std::sin(a0)};
    float d = Arc(p, {0, 0.38f}, 0.36f, 0.13f, a0, kPi);
    d = std::min(d, Polyline(p, {end, {0.0f, -0.06f}, {0.0f, -0.3f}}, 0.13f));
    return std::min(d, Circle(p, {0, -0.7f}, 0.15f));
}

float Bulb(P p) {
    float d = std::min(Circle(p, {0, 0.25f}, 0.56f), Box(p, {0, -0.3f}, {0.27f, 0.22f}, 0.06f));
    // The filament: a small cut-out arc inside the glass.
    d = std::max(d, -Arc(p, {0, 0.2f}, 0.22f, 0.07f, kPi * 1.1f, kPi * 1.9f));
    d = std::min(d, Box(p, {0, -0.64f}, {0.25f, 0.065f}, 0.06f));
    return std::min(d, Box(p, {0, -0.82f}, {0.16f, 0.065f}, 0.06f));
}

float FastForward(P p) {
    const float a = Polygon(p, {{-0.85f, 0.55f}, {-0.85f, -0.55f}, {0.0f, 0.0f}});
    const float b = Polygon(p, {{0.0f, 0.55f}, {0.0f, -0.55f}, {0.85f, 0.0f}});
    // Subtracting a constant grows the shape by that much and rounds its corners.
    return std::min(a, b) - 0.04f;
}

float Retry(P p) {
    const float a0 = 30.0f * kPi / 180.0f, a1 = 320.0f * kPi / 180.0f;
    float d = Arc(p, {0, 0}, 0.6f, 0.13f, a0, a1);
    // The head at the 30° end, pointing clockwise into the gap.
    const P at{0.6f * std::cos(a0), 0.6f * std::sin(a0)};
    // dir is the clockwise tangent at the arc's end and n points outwards. The head's base sits
    // 0.06 behind that end, so it overlaps the stroke.
    const P dir{std::sin(a0), -std::cos(a0)}, n{std::cos(a0), std::sin(a0)};
    const P base = at - dir * 0.06f;
    d = std::min(d, Polygon(p, {at + dir * 0.36f, base + n * 0.32f, base - n * 0.32f}) - 0.02f);
    return d;
}

float Arrow(P p) {
    const float shaft = Segment(p, {-0.55f, 0}, {0.4f, 0}, 0.13f);
    return std::min(shaft, Polyline(p, {{0.02f, 0.42f}, {0.45f, 0.0f}, {0.02f, -0.42f}}, 0.13f));
}

float Tick(P p) { return Polyline(p, {{-0.5f, 0.02f}, {-0.15f, -0.35f}, {0.55f, 0.4f}}, 0.14f); }

float Cross(P p) {
    return std::min(Segment(p, {-0.42f, -0.42f}, {0.42f, 0.42f}, 0.14f), Segment(p, {-0.42f, 0.42f}, {0.42f, -0.42f}, 0.14f));
}

float Camera(P p) {
    const float body = Box(p, {-0.18f, 0}, {0.42f, 0.34f}, 0.1f);
    const float lens = Polygon(p, {{0.2f, 0.0f}, {0.62f, 0.3f}, {0.62f, -0.3f}}) - 0.03f;
    return std::min(body, lens);
}

// A glyph scaled by `g` around `c`.
Sdf Place(float (*glyph)(P), P c, float g) {
    // The point is divided by g and the distance multiplied by it, so the result is still a true
    // distance in the outer units. Without the second step the edge softness and the tile test in
    // Fill would use the wrong scale.
    return [glyph, c, g](P p) { return glyph((p - c) * (1.0f / g)) * g; };
}

struct Faces {
    Color face, glyph, shadow;
};

// A round button: shadow, face and glyph, in a square picture of kIconSize.
std::shared_ptr<Sprite> RoundIcon(const char* name, float (*glyph)(P), const Faces& f) {
    // The glyph function is not part of the key, so one name must stand for one glyph. The same
    // holds for Badge and Pill.
    return Cached(Key(name, {f.face, f.glyph, f.shadow}), [&] {
        const int n = ThemeArt::kIconSize;
        Raster r(n, n);
        const float unit = float(n) * 0.5f;
        // The shadow is as large as the face but centred 0.07 lower, so it shows as a crescent
        // beneath.
        r.Fill([](P p) { return Circle(p, {0, -0.05f}, 0.92f); }, f.shadow, unit);
        r.Fill([](P p) { return Circle(p, {0, 0.02f}, 0.92f); }, f.face, unit);
        r.Fill(Place(glyph, {0, 0.02f}, 0.5f), f.glyph, unit);
        return r.ToSprite(name);
    });
}

// A disc of colour `disc` with a white glyph: the badges.
std::shared_ptr<Sprite> Badge(const char* name, float (*glyph)(P), Color disc, Color glyphColor) {
    return Cached(Key(name, {disc, glyphColor}), [&] {
        const int n = ThemeArt::kIconSize * 2;
        Raster r(n, n);
        const float unit = float(n) * 0.5f;
        r.Fill([](P p) { return Circle(p, {0, 0}, 0.95f); }, disc, unit);
        r.Fill(Place(glyph, {0, 0}, 0.55f), glyphColor, unit);
        return r.ToSprite(name);
    });
}

// A pill of the given aspect (width / height) with an optional glyph.
std::shared_ptr<Sprite> Pill(const char* name, float aspect, Color fill, Color shadow, float (*glyph)(P), Color glyphColor) {
    return Cached(Key(name, {fill, shadow, glyphColor}, {aspect}), [&] {
        // The height is fixed and the width follows: an aspect of 2.5 gives 480 by 192 pixels.
        const int h = 192, w = int(std::lround(float(h) * aspect));
        Raster r(w, h);
        const float unit = float(h) * 0.5f;  // the pill's height is 2 units
        const float halfW = aspect * 0.96f, halfH = 0.9f;
        // A corner radius equal to the half height turns the ends into half circles. This needs
        // halfW to be at least halfH.
        r.Fill([=](P p) { return Box(p, {0, -0.06f}, {halfW, halfH}, halfH); }, shadow, unit);
        r.Fill([=](P p) { return Box(p, {0, 0.02f}, {halfW, halfH}, halfH); }, fill, unit);
        if (glyph) r.Fill(Place(glyph, {0, 0.02f}, 0.5f), glyphColor, unit);
        return r.ToSprite(name);
    });
}

// A rounded square badge with a camera: "watch a video".
std::shared_ptr<Sprite> VideoBadge(const char* name, Color fill) {
    return Cached(Key(name, {fill}), [&] {
        const int n = 96;
        Raster r(n, n);
        const float unit = float(n) * 0.5f;
        r.Fill([](P p) { return Box(p, {0, 0}, {0.94f, 0.94f}, 0.3f); }, Color(1, 1, 1, 1), unit);
        // The inner square is 0.12 units smaller on each side, which leaves a white frame nearly 6
        // pixels wide.
        r.Fill([](P p) { return Box(p, {0, 0}, {0.82f, 0.82f}, 0.22f); }, fill, unit);
        r.Fill(Place(Camera, {0.03f, 0}, 0.62f), Color(1, 1, 1, 1), unit);
        return r.ToSprite(name);
    });
}

}  // namespace

// Calling this again with unchanged colours returns the cached pictures; after a colour change it
// must be called again for the sprites to follow.
void ThemeArt::PaintTheme(DayNightModeTheme& theme, bool night, const Extras& extras) {
    const Color white(1, 1, 1, 1);
    Faces f;
    if (night) {
        f.face = Mix(theme.backgroundColor, white, 0.14f);
        // The mix carries over part of the background's alpha, so the face is made opaque again.
        f.face.a = 1;
        f.shadow = Color(0, 0, 0, 0.45f);
    } else {
        f.face = white;
        f.shadow = Color(0, 0, 0, 0.14f);
    }
    f.glyph = theme.levelNumTextColor;
    const char* side = night ? "Night" : "Day";
    // The side is part of each name, so day and night pictures have separate cache entries even
    // when their colours match. The temporary strings last until the call ends, which is long
    // enough because the painting happens inside it.
    auto name = [side](const char* what) { return std::string(what) + side; };

    theme.settingsSprite = RoundIcon(name("Settings").c_str(), Gear, f);
    theme.tutorialBtnSprite = RoundIcon(name("Tutorial").c_str(), Question, f);
    theme.hintSprite = RoundIcon(name("Hint").c_str(), Bulb, f);
    theme.skipSprite = RoundIcon(name("Skip").c_str(), FastForward, f);
    theme.retrySprite = RoundIcon(name("Retry").c_str(), Retry, f);
    theme.tickUiBtnSprite = Badge(name("Tick").c_str(), Tick, theme.successLineColor, white);
    theme.crossUiBtnSprite = Badge(name("Cross").c_str(), Cross, theme.failureLineColor, white);
    theme.nextUiBtnSprite = Pill(name("Next").c_str(), 2.5f, theme.lineTraceColor, f.shadow, Arrow, white);
    theme.gotItUiBtnSprite = Pill(name("GotIt").c_str(), 3.0f, theme.lineTraceColor, f.shadow, nullptr, white);
    Color badge = extras.videoBadgeColor;
    // The comma keeps both assignments under the if.
    if (night) badge = Mix(badge, theme.backgroundColor, 0.12f), badge.a = 1;
    theme.hintVideoIconSprite = VideoBadge(name("HintVideo").c_str(), badge);
    theme.skipVideoIconSprite = VideoBadge(name("SkipVideo").c_str(), badge);
}

std::shared_ptr<Sprite> ThemeArt::RoundedRect(int width, int height, float radius) {
    return Cached(Key("RoundedRect", {}, {float(width), float(height), radius}), [&] {
        Raster r(width, height);
        const float hw = float(width) * 0.5f, hh = float(height) * 0.5f;
        // With a unit of 1 the shape is measured in pixels. The radius is capped at half the
        // shorter side: 100 by 40 with radius 50 uses 20 and becomes a pill.
        r.Fill([=](P p) { return Box(p, {0, 0}, {hw, hh}, std::min(radius, std::min(hw, hh))); }, Color(1, 1, 1, 1), 1.0f);
        return r.ToSprite("RoundedRect");
    });
}

std::shared_ptr<Sprite> ThemeArt::Disc(int size) {
    return Cached(Key("Disc", {}, {float(size)}), [&] {
        Raster r(size, size);
        const float unit = float(size) * 0.5f;
        r.Fill([](P p) { return Circle(p, {0, -0.04f}, 0.94f); }, Color(0, 0, 0, 0.18f), unit);
        r.Fill([](P p) { return Circle(p, {0, 0.02f}, 0.9f); }, Color(1, 1, 1, 1), unit);
        return r.ToSprite("Disc");
    });
}

std::shared_ptr<Sprite> ThemeArt::Star(bool filled, int size) {
    return Cached(Key(filled ? "StarFilled" : "StarOutline", {}, {float(size)}), [&] {
        std::vector<P> pts;
        for (int i = 0; i < 10; ++i) {
            // Ten corners at 36° steps from the top, alternating between outer and inner radius.
            // The lower points reach down only to about 0.74, so the star is shifted down by 0.05
            // to sit nearer the middle.
            const float a = kPi / 2 + float(i) * kPi / 5;
            const float rad = i % 2 == 0 ? 0.92f : 0.4f;
            pts.push_back({rad * std::cos(a), rad * std::sin(a) - 0.05f});
        }
        Raster r(size, size);
        const float unit = float(size) * 0.5f;
        // The filled star is grown by 0.04. The outline is a band from 0.07 inside the polygon's
        // edge to 0.03 outside it.
        if (filled)
            r.Fill([pts](P p) { return Polygon(p, pts) - 0.04f; }, Color(1, 1, 1, 1), unit);
        else
            r.Fill([pts](P p) { return std::fabs(Polygon(p, pts) + 0.02f) - 0.05f; }, Color(1, 1, 1, 1), unit);
        return r.ToSprite(filled ? "StarFilled" : "StarOutline");
    });
}

std::shared_ptr<Sprite> ThemeArt::CloseGlyph(int size) {
    return Cached(Key("Close", {}, {float(size)}), [&] {
        Raster r(size, size);
        // The same scaling as in Place: shrink the glyph to 0.8 and scale its distance to match.
        r.Fill([](P p) { return Cross(p * (1.0f / 0.8f)) * 0.8f; }, Color(1, 1, 1, 1), float(size) * 0.5f);
        return r.ToSprite("Close");
    });
}

std::shared_ptr<Sprite> ThemeArt::Vignette() {
    return Cached("Vignette", [] {
        const int w = 108, h = 192;
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float u = (float(x) + 0.5f) / float(w) * 2 - 1, v = (float(y) + 0.5f) / float(h) * 2 - 1;
                // Distance to the edge, in the smaller of the two directions.
                const float edge = std::min(1 - std::fabs(u), (1 - std::fabs(v)) * float(h) / float(w));
                // t is 1 at the border and falls to 0 at 0.45 of the half width, about 24 pixels
                // in.
                const float t = std::clamp(1.0f - edge / 0.45f, 0.0f, 1.0f);
                uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                // The smoothstep curve flattens both ends of the fade, so no line shows where it
                // begins; t = 0.5 gives 128.
                p[3] = uint8_t(std::lround(t * t * (3 - 2 * t) * 255.0f));
            }
        return Sprite::Create("Vignette", w, h, std::move(px));
    });
}

std::shared_ptr<Sprite> ThemeArt::Hand(int size) {
    return Cached(Key("Hand", {}, {float(size)}), [&] {
        // Fingertip at the top centre; the palm below and to the right.
        auto hand = [](P p) {
            // The parts overlap and are joined by the minimum, so no seams show between fingers
            // and palm.
            float d = Segment(p, {0.0f, 0.1f}, {0.0f, 0.8f}, 0.15f);
            d = std::min(d, Box(p, {0.17f, -0.38f}, {0.36f, 0.4f}, 0.17f));
            d = std::min(d, Segment(p, {0.25f, -0.05f}, {0.25f, 0.12f}, 0.13f));
            d = std::min(d, Segment(p, {0.45f, -0.1f}, {0.45f, 0.05f}, 0.12f));
            d = std::min(d, Segment(p, {-0.2f, -0.28f}, {-0.42f, -0.02f}, 0.12f));
            return d;
        };
        Raster r(size, size);
        const float unit = float(size) * 0.5f;
        // A dark copy grown by 0.07 goes first; the white hand on top leaves it visible as an
        // outline.
        r.Fill([hand](P p) { return hand(p) - 0.07f; }, Color(0.1f, 0.12f, 0.16f, 1), unit);
        r.Fill(hand, Color(1, 1, 1, 1), unit);
        return r.ToSprite("Hand");
    });
}

std::shared_ptr<Sprite> ThemeArt::Polyline(int width, int height, const std::vector<Engine::Vector2>& corners, float thickness) {
    std::string key = Key("Polyline", {}, {float(width), float(height), thickness});
    // The corners join the key because they change the picture as much as its size does.
    for (auto c : corners) key += "|" + std::to_string(c.x) + "," + std::to_string(c.y);
    return Cached(key, [&] {
        std::vector<P> pts;
        for (auto c : corners) pts.push_back({c.x, c.y});
        Raster r(width, height);
        // Corners are pixels from the picture's centre, y up, and the full thickness is halved
        // into a radius. The leading :: is needed because the method hides the free function of
        // the same name.
        r.Fill([pts, thickness](P p) { return ::Polyline(p, pts, thickness * 0.5f); }, Color(1, 1, 1, 1), 1.0f);
        return r.ToSprite("Polyline");
    });
}

void ThemeArt::UseTiledFill(bool on) {
    // Cached pictures are painted under this same lock, so the flag cannot change halfway through
    // one. Clearing the cache makes later requests paint anew; sprites already handed out stay
    // with their holders.
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_tiledFill = on;
    g_cache.clear();
}
