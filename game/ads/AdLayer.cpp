#include "game/ads/AdLayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/TextUtil.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/tables/LanguagesTable.h"

std::function<void()> AdLayer::bootStepDone;

namespace {
constexpr const char* kTitleKey = "AdTitle";
constexpr const char* kContentKey = "AdContent";

// The language table's own text for key, or fallback when it has none.
std::string Override(const char* key, const std::string& fallback) {
    const std::string text = LanguagesTable::Instance().Name(key);
    return text == key ? fallback : text;
}
}  // namespace

void AdLayer::Start() {
    eng::Ref<AdLayer> self(this);
    if (btn_later) btn_later->onClick.AddListener([self] { if (self) self->OnLaterBtnClick(); });
    if (btn_downLoad) btn_downLoad->onClick.AddListener([self] { if (self) self->OnDownLoadBtnClick(); });
    Fill();
}

void AdLayer::Fill() {
    _data = AdTable::Instance().GetAdData();
    if (!_data) return;
    if (txt_title) txt_title->text = Override(kTitleKey, _data->Title);
    std::string content = _data->Content;
    eng::ReplaceAll(content, "\\n", "\n");
    if (txt_content) txt_content->text = Override(kContentKey, content);
}

void AdLayer::OnDownLoadBtnClick() {
    if (_data && !_data->AdUrl.empty()) eng::Device::OpenURL(_data->AdUrl);
    OnLaterBtnClick();
}

void AdLayer::OnLaterBtnClick() {
    eng::Destroy(gameObject());
    if (bootStepDone) bootStepDone();
}
