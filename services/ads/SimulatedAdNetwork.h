#pragma once

// An ad network of our own for trying and testing the whole ad flow without
// a real one. Loads end after a random latency, filled at the fill rate;
// shown ads are drawn by the game as its own full-screen overlays marked as
// test ads (the network only says what is on screen); impressions carry a
// made-up network name and revenue, with fields left out now and then as real
// networks do. Randomness is seeded, so a test sees the same run every time.
// Time is the caller's: Tick moves the network to `now` (seconds).

#include "services/ads/AdNetwork.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace furnish::ads {

struct AdNetworkSettings {
    // Share of loads that are filled, 0 to 1.
    double fillRate = 0.9;
    // A load ends this many seconds after it was asked for, uniformly between the two.
    double minLatencySeconds = 0.5;
    double maxLatencySeconds = 2.0;
    // How long a rewarded ad plays before it pays and may be closed.
    double rewardedCountdownSeconds = 5.0;
    // A rewarded load that was not filled is tried again after this many seconds.
    double rewardedRetrySeconds = 5.0;
    // The network name and the revenue of every impression.
    std::string networkName = "Furnish Test Network";
    double impressionRevenue = 0.002;
    // Share of impression fields left out, each on its own.
    double missingFieldRate = 0.2;
    // Seeds the randomness; 0 takes a seed from the clock.
    std::uint64_t seed = 0;
};

class SimulatedAdNetwork final : public IAdNetwork {
public:
    explicit SimulatedAdNetwork(AdNetworkSettings settings);

    // Ends the loads that are due and counts the rewarded ad down.
    void Tick(double now);

    void SetUserId(std::string_view userId) override { _userId = std::string(userId); }
    void Initialize(std::string_view appKey) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return _interstitialReady; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override { return _rewardedAvailable; }
    void ShowRewardedVideo() override;
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;

    ScreenAdKind ScreenAd() const override { return _screenAd; }
    double ScreenAdSecondsLeft() const override;
    bool IsBannerShown() const override { return _bannerShown; }
    void CloseScreenAd() override;

    bool IsInitialized() const { return _initialized; }
    // Changes the fill rate from the next load on (a network whose inventory runs dry or returns).
    void SetFillRate(double fillRate) { _settings.fillRate = fillRate; }
    const std::string& UserId() const { return _userId; }

private:
    // A load under way: when it ends and whether it will be filled.
    struct PendingLoad {
        double endsAt = 0.0;
        bool filled = false;
    };
    PendingLoad StartLoad();
    void StartRewardedLoad(double delay);
    void ReportImpression(std::string_view adUnit);
    bool Chance(double probability);

    AdNetworkSettings _settings;
    std::mt19937_64 _random;
    std::string _userId;
    double _now = 0.0;
    bool _initialized = false;

    std::optional<PendingLoad> _interstitialLoad;
    bool _interstitialReady = false;
    std::optional<PendingLoad> _rewardedLoad;
    bool _rewardedAvailable = false;
    std::optional<PendingLoad> _bannerLoad;
    bool _bannerReady = false;
    bool _bannerShown = false;

    ScreenAdKind _screenAd = ScreenAdKind::None;
    double _rewardedPaysAt = 0.0;
    bool _rewardPaid = false;
};

} // namespace furnish::ads
