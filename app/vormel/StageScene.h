#pragma once
#include "app/vormel/Options.h"

// `--stage-mod ID`: the stage for one mod, opened directly, its asset set loaded as the loading
// screen loads it. Plays in a window until it closes, or headless until the script quits.
class StageScene {
public:
    explicit StageScene(const Options& options) : _options(options) {}
    int Run();

private:
    const Options& _options;
};
