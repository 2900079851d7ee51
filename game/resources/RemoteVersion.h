#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {
class WebRequest;
}

// What the content server lists: its all-versions manifest and the group manifests fetched for
// the requested groups that changed.
class RemoteVersion {
public:
    using LoadCallback = std::function<void(const std::string& error)>;

    struct FileInfo {
        std::string name;
        std::string hash;
        int length = 0;
    };

    struct Group {
        Group(std::string group, std::string hash, int filecount);
        // Parses a remote group manifest; unreadable lines and unsafe names are logged and skipped.
        void Read(const std::string& text);

        std::string group;
        std::string hash;
        int filecount = 0;
        int ver = 0;
        std::map<std::string, FileInfo> files;
        // Its manifest was asked for and did not arrive intact: nothing is known of its files.
        bool failed = false;
    };

    // onload gets "" on success; it is called exactly once.
    void BeginInit(LoadCallback onload, std::vector<std::string> groups);
    void ReadVerAll(const std::string& text);

    std::map<std::string, Group> groups;
    int ver = 0;

private:
    void OnVerAll(eng::WebRequest& request);
    void OnGroup(const std::string& group, eng::WebRequest& request);
    void Report(const std::string& error);
    // A server manifest, bounded by the manifest limit.
    void Fetch(const std::string& path, const std::string& tag,
               std::function<void(eng::WebRequest&, const std::string&)> onLoad);

    std::vector<std::string> _requested;
    int _outstanding = 0;
    bool _reported = false;
    LoadCallback _onload;
};
