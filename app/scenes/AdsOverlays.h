#pragma once

class RewardAdLoading;
class AppOpenStandby;

// The ads layer's scene content: the loading veil (a dimmed panel with a spinner, hidden until
// a full-screen ad is about to show) and the start-up overlay that stands by while an
// app-open ad may still appear by itself.
namespace AdsOverlays {

// The veil on its own canvas, in front of the HUD and behind the ads themselves.
RewardAdLoading* BuildVeil();
// A quiet strip at the top of the screen that takes no touches: the first touch anywhere
// after its first second dismisses it.
AppOpenStandby* BuildStandby();

constexpr int kVeilSortingOrder = 20000;

}  // namespace AdsOverlays
