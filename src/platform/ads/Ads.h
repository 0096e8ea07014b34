#pragma once

#include <string>

namespace wk {

// Stand-in of the interstitial advertising service: the desktop shows no adverts, so setting up
// and caching do nothing beyond remembering that they were asked for.
class Ads {
public:
    void setup(const std::string& publisherKey) { bSetup_ = !publisherKey.empty(); }
    void cacheAdverts() { bCacheRequested_ = bSetup_; }

    bool bSetup() const { return bSetup_; }
    bool bCacheRequested() const { return bCacheRequested_; }

private:
    bool bSetup_ = false;
    bool bCacheRequested_ = false;
};

}  // namespace wk
