#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// File helpers of resource delivery. The Safe operations never throw: they log and answer false.
class FileUtility {
public:
    static std::string GetStreamingAssetsFilePath(const std::string& assetPath);
    static std::string GetWritablePath(const std::string& relativeFilePath);
    static std::string GetPersistentPath();

    // A relative path is taken below the persistent data folder.
    static std::optional<std::vector<uint8_t>> LoadFile(const std::string& filePath, bool isAbsolutePath);
    // Hands the first `length` bytes of the file at an absolute path to onChunk, a bounded piece
    // at a time; false when the file cannot be read that far.
    static bool ReadChunks(const std::string& filePath, uint64_t length,
                           const std::function<void(std::span<const uint8_t>)>& onChunk);
    static void DeleteFile(const std::string& filePath, bool isAbsolutePath);
    static void CheckFileAndCreateDirWhenNeeded(const std::string& filePath);

    static bool SafeWriteAllBytes(const std::string& outFile, std::span<const uint8_t> bytes);
    static bool SafeWriteAllText(const std::string& outFile, std::string_view text);
    static bool SafeDeleteFile(const std::string& filePath);
    static bool SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName);
    static void DeleteDirectory(const std::string& dirPath);
};
