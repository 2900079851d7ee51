#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Bytes.h"
#include "game/resources/ResState.h"

namespace eng {
class AudioClip;
class Image;
class WebRequest;
}  // namespace eng

// One file of a resource group: where its usable copy lives, whether it must be fetched again,
// and the reads and the download that follow from that.
class ResInfo : public std::enable_shared_from_this<ResInfo> {
public:
    using DownCallback = std::function<void(ResInfo& info, const std::string& error)>;
    using ProgressCallback = std::function<void(float progress)>;
    using BytesCallback =
        std::function<void(std::optional<eng::Bytes> bytes, const std::string& tag, const std::string& error)>;
    using TextCallback = std::function<void(std::optional<std::string> text, const std::string& tag)>;
    using AudioCallback =
        std::function<void(std::shared_ptr<eng::AudioClip> clip, const std::string& tag, const std::string& error)>;
    using ImageCallback = std::function<void(std::shared_ptr<eng::Image> image, const std::string& tag)>;

    ResInfo(std::string group, std::string name, std::string hash, int size);

    // Fetches the server copy into the cache. With updateVerInfo a good copy is recorded in the
    // cache manifests at once, so it survives a restart.
    void Download(DownCallback onDown, ProgressCallback onProgress, bool updateVerInfo);

    // Each reads the copy `state` names; throws std::runtime_error when there is none.
    void BeginLoadAssetAudio(std::string tag, AudioCallback onLoad);
    void BeginLoadAssetImage(std::string tag, ImageCallback onLoad);
    void BeginLoadAssetByte(std::string tag, BytesCallback onLoad);
    void BeginLoadTextAsset(std::string tag, TextCallback onLoad);
    void BeginLoadString(std::string tag, TextCallback onLoad);

    // name + "|" + hash + "|" + size + "|" + flags, flags carrying needupdate as +16; a file
    // marked for download adds the hash and size of the copy it waits for.
    std::string ToCacheLine() const;
    // Marks the server copy the next download must match; an empty hash asks for no check.
    void Want(std::string wantedHash, int wantedSize);
    int flags() const { return state + (needupdate ? ResState_NeedUpdate : 0); }

    std::string FileName;
    std::vector<std::string> PathList;
    ResState state = ResState_UseLocal;
    bool needupdate = false;
    std::string group;
    std::string name;
    int size = 0;
    std::string hash;
    // The server copy a marked download waits for; wantsize -1 while none is known.
    std::string wanthash;
    int wantsize = -1;
    DownCallback onDownFinish;
    ProgressCallback onDownProcess;

private:
    using RequestCallback = std::function<void(eng::WebRequest& request, const std::string& tag)>;
    void BeginLoad(std::string& tag, RequestCallback onLoad);
    std::string OnDownloaded(eng::WebRequest& request, bool updateVerInfo);
    // The hash and size a download of this file must have; size -1 when nothing is known.
    std::pair<std::string, int> Wanted() const;
};
