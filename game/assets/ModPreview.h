#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/tables/ModListTableData.h"

namespace eng {
class Animator;
}

// The content designer's look at one mod: its asset set loaded as the stage gets it, laid out on
// a canvas of its own, and every loop of the mod sounding together for two loop lengths. Runs
// on the engine's frames; the owner ticks until finished() and then takes the screenshot and
// the recording.
class ModPreview : public eng::Component {
public:
    static constexpr int kLoops = 2;

    // The mod of that id in the mod list; empty, after a log line, when the list lacks it.
    static eng::Ref<ModPreview> Open(int modId);
    static eng::Ref<ModPreview> Open(const ModListTableData& modData);

    // Laid out and both loop lengths played, or given up.
    bool finished() const { return _finished; }
    bool succeeded() const { return _succeeded; }
    // The mix from the first sample of the loops to the end of the last loop length; needs a
    // recording audio system that ran from the start.
    bool WriteRecording(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    struct Performer {
        eng::Ref<eng::Animator> animator;
        bool halves = false;  // the clip holds two loop lengths
    };

    eng::Routine Run();
    void LayOut();
    void Perform(int loop);
    bool Reached(int loops) const;
    void Finish(bool ok);

    ModListTableData _modData;
    std::vector<Performer> _performers;
    float _startTime = 0;
    int64_t _firstSample = -1;
    bool _finished = false;
    bool _succeeded = false;
};
