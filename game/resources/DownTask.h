#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class WebRequest;
}

// One queued file request: where it goes, who hears about it, and whether its answer is stored
// in the cache.
class DownTask {
public:
    using LoadCallback = std::function<void(eng::WebRequest& request, const std::string& tag)>;
    using ProgressCallback = std::function<void(float progress)>;

    // Every listener of one slot. Assigning replaces them all; closures cannot be compared, so a
    // listener added with Add is named by a key of the caller's choice and is kept at most once.
    template <class... A>
    class Slot {
    public:
        Slot& operator=(std::function<void(A...)> callback) {
            _listeners.clear();
            if (callback) _listeners.emplace_back(nullptr, std::move(callback));
            return *this;
        }
        void Add(const void* key, std::function<void(A...)> callback) {
            std::erase_if(_listeners, [key](const auto& listener) { return listener.first == key; });
            if (callback) _listeners.emplace_back(key, std::move(callback));
        }
        explicit operator bool() const { return !_listeners.empty(); }
        // A listener may replace the slot's listeners while it runs; this call still reaches the
        // ones present when it began.
        void operator()(A... args) const {
            auto listeners = _listeners;
            for (auto& listener : listeners) listener.second(args...);
        }

    private:
        std::vector<std::pair<const void*, std::function<void(A...)>>> _listeners;
    };

    DownTask(std::string url, std::string path, std::string tag, bool download, LoadCallback onload,
             ProgressCallback progress);

    void AddLoadListener(const void* key, LoadCallback onload);
    void AddProgressListener(const void* key, ProgressCallback progress);
    void OnProgress(float p);
    void OnLoad(eng::WebRequest& request);

    std::string path;  // below the server or folder root; for downloads also below the cache folder
    std::string tag;
    std::string url;  // the queue's key
    Slot<eng::WebRequest&, const std::string&> onload;
    Slot<float> onProgress;
    bool download = false;
    bool isDone = false;
    float progress = 0;
    // Whole-request time limit in seconds, 0 for none; it holds after data has begun to flow.
    int timeoutSeconds = 0;
    // In-memory answers longer than this fail; 0 for no limit.
    uint64_t maxBytes = 0;
    // What a download must turn out to be before it replaces the cached copy; wantSize -1: unchecked.
    std::string wantHash;
    int64_t wantSize = -1;
};
