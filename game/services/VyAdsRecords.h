#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RetainVector.h"

#include <string>

// The records of the advertising settings file and of the image cache. Plain reference-counted
// values: the control's lists own them.

// One advertisement size of a type ("480_80": a banner).
class VyAdsSize : public engine::Ref {
public:
    static VyAdsSize* create();

    std::string name;  // "WH"
    int width = 0;
    int height = 0;
    std::string appId;
    std::string secondaryId;
    bool fullScreen = false;  // "IsFullScreen" is exactly "true"

protected:
    VyAdsSize() = default;
};

// One advertisement type: where it is asked for and in which sizes.
class AdTypeDesc : public engine::Ref {
public:
    static AdTypeDesc* create();

    std::string name;
    std::string server;
    engine::RetainVector<VyAdsSize> sizes;

protected:
    AdTypeDesc() = default;
};

// One weighted entry of a culture.
class VyAdsProbabilities : public engine::Ref {
public:
    static VyAdsProbabilities* create();

    std::string adType;
    int probability = 0;  // a weight, never negative
    std::string alternateAdType;

protected:
    VyAdsProbabilities() = default;
};

// The types drawn for one culture and their weights.
class VyAdsCulture : public engine::Ref {
public:
    static VyAdsCulture* create();

    std::string name;
    int fullScreenProbability = 0;
    engine::RetainVector<VyAdsProbabilities> entries;

protected:
    VyAdsCulture() = default;
};

// One cached image: the link it came from and its file in the writable directory.
class VyAdsAdStorageInfo : public engine::Ref {
public:
    static VyAdsAdStorageInfo* create(const std::string& imageUrl, const std::string& imageFile);

    std::string imageUrl;
    std::string imageFile;

protected:
    VyAdsAdStorageInfo() = default;
};
