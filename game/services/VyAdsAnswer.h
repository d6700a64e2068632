#pragma once

#include <string>

// What the house ad server answers a banner or full-screen request with: an XML document whose
// root holds "clickurl" and "imageurl". Read from the bytes alone, so the control and the fuzz
// harness share it.
struct VyAdsAnswer {
    std::string clickURL;
    std::string imageURL;
};

// false (one log line naming `what`, the kind of request) when the body is not XML or names no
// image; `answer` is then left as it was.
bool parseAdAnswer(const std::string& body, VyAdsAnswer& answer, const char* what);
