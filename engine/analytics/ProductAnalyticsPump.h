#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace eng {

class OutboxUploader;

// The per-frame part of the desktop product analytics: drives the uploader, when there is one.
class ProductAnalyticsPump : public Component {
public:
    void SetUploader(std::weak_ptr<OutboxUploader> uploader) { _uploader = std::move(uploader); }
    void Update() override;

private:
    std::weak_ptr<OutboxUploader> _uploader;
};

}  // namespace eng
