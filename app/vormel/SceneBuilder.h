#pragma once
#include <filesystem>
#include <string>

class AppPlatform;

// What one run shows, plugged into the app's frame loop: builds its scene on the platform's
// engine, says when it is done, and hands over its results before the platform goes.
class SceneBuilder {
public:
    virtual ~SceneBuilder() = default;

    virtual std::string title() const = 0;
    // Whether a headless run needs a renderer (screenshots, laid-out text).
    virtual bool drawsHeadless() const = 0;
    virtual void Build(AppPlatform& platform) = 0;
    // Asked before every frame, with the frames run so far.
    virtual bool Done(int frames) = 0;
    // After the last frame: writes the mix to `record` when one is asked for and kept; false
    // when the run failed.
    virtual bool Finish(AppPlatform& platform, const std::filesystem::path& record) = 0;
};
