/*
 * Builds paths in the game's data folders and reads, writes, renames and deletes files there. Both
 * Safe writers go through SafeWrite, which creates the folder, runs WriteAll and turns its
 * exceptions into a log line and false. LoadFile and DeleteFile can resolve a relative path
 * through ResolvePath; the other file operations use the path as given. Operations without Safe in
 * their name can let filesystem exceptions reach the caller. No state is shared between calls.
 */
#include "game/resources/FileUtility.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "engine/files/Paths.h"
#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace {

std::string ResolvePath(const std::string& filePath, bool isAbsolutePath) {
    return isAbsolutePath ? filePath : FileUtility::GetWritablePath(filePath);
}

// A read-only file would make the write or delete that follows fail.
void SetNormalAttributes(const fs::path& file) {
    // The bits are added, not replaced, so permissions the file already has stay.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

// Written beside the file and renamed over it, so a full disk or a crash leaves the old file whole.
void WriteAll(const std::string& outFile, const char* data, size_t size) {
    if (fs::exists(outFile)) SetNormalAttributes(outFile);
    // The random suffix keeps two writers of one file apart, and staying in the same folder lets
    // the rename work without crossing volumes.
    const std::string temp = outFile + ".writing-" + std::to_string(std::random_device{}());
    try {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot open the file for writing");
        out.write(data, static_cast<std::streamsize>(size));
        out.flush();
        out.close();
        // Stream errors only set flags, and buffered bytes may reach the disk as late as the
        // close. Checking after it and before the rename keeps a cut-off file from replacing the
        // old one.
        if (!out) throw std::runtime_error("cannot write the file");
        fs::rename(temp, outFile);
    } catch (...) {
        // The error code form does not throw on a failed removal, so the first exception is the
        // one passed on.
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw;
    }
}

// The write callback has to report failure by throwing a std::exception; returning normally counts
// as success.
template <class Fn>
bool SafeWrite(const std::string& outFile, Fn write) {
    if (outFile.empty()) return false;
    try {
        FileUtility::CheckFileAndCreateDirWhenNeeded(outFile);
        write();
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error(fmt::format("SafeWriteAllBytes failed! path = {0} with err = {1}", outFile, e.what()));
        return false;
    }
}

}  // namespace

std::string FileUtility::GetStreamingAssetsFilePath(const std::string& assetPath) {
    fs::path root = eng::Paths::streamingAssetsPath();
    return assetPath.empty() ? root.string() : (root / assetPath).string();
}

std::string FileUtility::GetWritablePath(const std::string& relativeFilePath) {
    return eng::Paths::persistentDataPath().string() + "/" + relativeFilePath;
}

std::string FileUtility::GetPersistentPath() { return eng::Paths::persistentDataPath().string() + "/"; }

std::optional<std::vector<uint8_t>> FileUtility::LoadFile(const std::string& filePath, bool isAbsolutePath) {
    if (filePath.empty()) return std::nullopt;
    std::string path = ResolvePath(filePath, isAbsolutePath);
    // Also turns away directories, which an existence test would let through.
    if (!fs::is_regular_file(path)) return std::nullopt;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return std::nullopt;
    // One read of the known size: downloaded files can be large.
    std::vector<uint8_t> data(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
    // If the file shrank after its size was taken, only the bytes really read are kept. An empty
    // file gives an empty vector, not nullopt.
    data.resize(static_cast<size_t>(in.gcount()));
    return data;
}

bool FileUtility::ReadChunks(const std::string& filePath, uint64_t length,
                             const std::function<void(std::span<const uint8_t>)>& onChunk) {
    constexpr uint64_t kChunk = 1u << 20;
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(length, kChunk)));
    // For a length of 2.5 MiB the pieces are 1 MiB, 1 MiB and 0.5 MiB. A length of 0 answers true
    // without calling onChunk, provided the file opens.
    for (uint64_t left = length; left > 0;) {
        const auto want = static_cast<std::streamsize>(std::min(left, kChunk));
        in.read(reinterpret_cast<char*>(buffer.data()), want);
        // Earlier pieces were already handed out, so on false the caller has to drop what it built
        // from them.
        if (in.gcount() != want) return false;
        // The buffer is reused for the next piece, so the span is valid only during the call.
        onChunk({buffer.data(), static_cast<size_t>(want)});
        left -= static_cast<uint64_t>(want);
    }
    return true;
}

void FileUtility::DeleteFile(const std::string& filePath, bool isAbsolutePath) {
    if (filePath.empty()) return;
    std::string path = ResolvePath(filePath, isAbsolutePath);
    if (fs::exists(path)) fs::remove(path);
}

void FileUtility::CheckFileAndCreateDirWhenNeeded(const std::string& filePath) {
    if (filePath.empty()) return;
    // A bare file name has an empty parent path, for which there is no folder to create.
    fs::path folder = fs::path(filePath).parent_path();
    if (!folder.empty() && !fs::exists(folder)) fs::create_directories(folder);
}

bool FileUtility::SafeWriteAllBytes(const std::string& outFile, std::span<const uint8_t> bytes) {
    return SafeWrite(outFile, [&] { WriteAll(outFile, reinterpret_cast<const char*>(bytes.data()), bytes.size()); });
}

bool FileUtility::SafeWriteAllText(const std::string& outFile, std::string_view text) {
    return SafeWrite(outFile, [&] { WriteAll(outFile, text.data(), text.size()); });
}

bool FileUtility::SafeDeleteFile(const std::string& filePath) {
    try {
        // A file that is already gone counts as deleted, which lets SafeRenameFile call this
        // without checking its destination.
        if (filePath.empty() || !fs::exists(filePath)) return true;
        SetNormalAttributes(filePath);
        fs::remove(filePath);
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error(fmt::format("SafeDeleteFile failed! path = {0} with err: {1}", filePath, e.what()));
        return false;
    }
}

bool FileUtility::SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName) {
    if (sourceFileName.empty()) return false;
    try {
        // Tested before the destination is deleted, so a missing source leaves the existing
        // destination alone. The answer is true although nothing was moved.
        if (!fs::exists(sourceFileName)) return true;
        // SafeDeleteFile logs its own failure, and stopping here leaves the source where it was.
        if (!SafeDeleteFile(destFileName)) return false;
        SetNormalAttributes(sourceFileName);
        fs::rename(sourceFileName, destFileName);
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error(fmt::format("SafeRenameFile failed! path = {0} with err: {1}", sourceFileName, e.what()));
        return false;
    }
}

// Removes the files first, then each subfolder by recursion, and the folder itself last, because
// fs::remove only takes an empty directory. A missing dirPath throws from the iterator.
void FileUtility::DeleteDirectory(const std::string& dirPath) {
    for (const auto& entry : fs::directory_iterator(dirPath)) {
        if (!entry.is_directory()) {
            SetNormalAttributes(entry.path());
            fs::remove(entry.path());
        }
    }
    for (const auto& entry : fs::directory_iterator(dirPath))
        if (entry.is_directory()) DeleteDirectory(entry.path().string());
    fs::remove(dirPath);
}
