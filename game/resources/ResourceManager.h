#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/crypto/Bytes.h"
#include "game/core/MonoSingleton.h"

namespace eng {
class AudioClip;
}
class ResmgrNative;

// The game's side of resource delivery: the boot's version check, the decrypted tables, the
// background update of changed tables, and small downloads. Its Update drives the request queue.
class ResourceManager : public MonoSingleton<ResourceManager> {
public:
    static constexpr const char* kTypeName = "ResourceManager";
    using Finish = std::function<void()>;
    using TextCallback = std::function<void(std::optional<std::string> text, const std::string& error)>;
    using ClipCallback = std::function<void(std::shared_ptr<eng::AudioClip> clip, const std::string& error)>;
    using ProgressCallback = std::function<void(float progress)>;

    // Checks both groups against the server; finish runs whatever the outcome.
    void BeginInit(Finish finish);
    void InitRemote(Finish finish);
    void WaitforFinish(Finish finish);
    // Reads every table of the table group; finish runs once, after the last one, readable or not.
    void LoadAllConfig(Finish finish);
    void BackgroudUpdate();

    // The decrypted text of a table ("Tables/" + name, with or without ".txt"), or nothing.
    std::optional<std::string> LoadText(const std::string& file) const;
    void LoadText(const std::string& file, TextCallback onload, ProgressCallback onProgress);

    eng::Routine IEUrlDownload(std::string url, std::function<void(std::optional<std::string> text)> onload,
                               int timeout);
    void urlDownload(std::string url, std::function<void(std::optional<std::string> text)> onload, int timeout);
    eng::Routine NoteDownload(std::string file, std::function<void(std::optional<eng::Bytes> bytes)> onload);
    eng::Routine AudioDownload(std::string file, std::function<void(std::shared_ptr<eng::AudioClip> clip)> onload);

    void LoadAudio(int modId, const std::string& file, ClipCallback onload, ProgressCallback onProgress);
    std::shared_ptr<eng::AudioClip> LoadAudio(int modId, const std::string& file) const;
    bool IsLoaded(int modId, const std::string& file) const;
    bool IsLoadAudio(int modId, int songId) const;
    std::shared_ptr<eng::AudioClip> LoadSound(const std::string& file) const;
    void LoadLocalSound(const std::string& file, std::function<void(std::shared_ptr<eng::AudioClip> clip)> onload);
    void LoadLocalAudio(int modId, const std::string& file, ClipCallback onload, ProgressCallback onProgress);
    void ClearAudioAsset() { loadedAudio.clear(); }

    void Update() override;

    std::map<std::string, std::shared_ptr<eng::AudioClip>> loadedAudio;
    std::map<std::string, std::string> loadedTexts;
    ResmgrNative* Resmgr = nullptr;
    // The content server: "{0}" stands for the path below its root.
    std::string remoteUrl;

protected:
    void Init() override;

private:
    // Stores the decrypted table; false, after logging, when it cannot be read.
    bool StoreTable(const std::string& name, const std::optional<eng::Bytes>& bytes, const std::string& error);
    static std::string AudioPathOf(int modId, const std::string& file);
};
