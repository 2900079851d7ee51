#pragma once

// The settings that bound how long a content request may take. A value outside its range (0,
// negative, NaN, past an int) would leave a server that never answers holding the boot for good:
// it is refused at start with its name, and the readers give the default instead.
class ContentTimeouts {
public:
    static constexpr double kDefaultCatalogSeconds = 5;
    static constexpr double kShortestCatalogSeconds = 0.1;
    static constexpr double kLongestCatalogSeconds = 60;
    static constexpr int kDefaultRequestSeconds = 60;
    static constexpr int kShortestRequestSeconds = 1;
    static constexpr int kLongestRequestSeconds = 3600;

    static void CheckSettings();
    // content.catalog_timeout: each blocking catalogue-version fetch of the boot.
    static double CatalogSeconds();
    // content.request_timeout: one content request, data flowing or not; whole seconds.
    static int RequestSeconds();
};
