#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "game/ui/LayerBase.h"

namespace eng {
class Text;
class WebRequest;
}  // namespace eng

// The boot screen. Three steps run side by side while the bar fills in 12 s: the configuration
// chain (resource groups, tables, install countries, texts, ads), the asset catalogue (packaged or
// updated from the content-delivery server) and the cross-promotion decision. Once all three are
// done and the bar is full, the home screen opens and this screen goes.
class LoadLayer : public LayerBase {
public:
    static constexpr const char* kPlatform = "Android";

    static LoadLayer* s_instance;

    eng::ObjectRef progress_front;
    eng::ObjectRef progress_bg;
    eng::Ref<eng::Text> text_progress;
    // Shown when the packaged catalogue or a packaged table cannot be read and the boot cannot go on.
    eng::Ref<eng::Text> text_error;

    float curProgress = 0;
    bool isUpdate = true;
    bool mConfigInitSucceed = false;
    bool mResInitSucceed = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Counts one finished boot step; the bar is full once all three are.
    void CheckSucceed();
    void OnOpenLoadSucceed();

    // The first catalog.json below the data folder (then below the packaged folder's parent)
    // whose path holds "aa/<platform>"; diagnostic only.
    static std::optional<std::string> FindCatalogBySearch(const std::string& platform);
    // custom_version of the catalogue at url, fetched blocking; nothing on failure.
    static std::optional<std::string> GetCatalogVersion(const std::string& url);
    static std::string RemoteCatalogUrl();

    int curSucceed() const { return _curSucceed; }
    bool bootFailed() const { return _bootFailed; }

private:
    void Initialize();
    void OnConfigLoaded();
    void InitAdd();
    void InitCatalogue(bool checkRemote);
    void CheckCatalogUpdates();
    void UseLocalCatalog();
    void FinishCatalogue();
    void CheckAdLayerShow();
    bool ReadsTables(const std::function<void()>& step);
    void ShowBootFailure(const std::string& reason);
    void RefreshProgress();
    eng::Task<> EnterMain();
    eng::Routine LoadCountryInfo();

    float _totalTime = 12;
    int _totalSucceed = 3;
    int _curSucceed = 0;
    bool _bootFailed = false;
    std::string _remoteCatalog;
    std::shared_ptr<eng::WebRequest> _countryRequest;
};
