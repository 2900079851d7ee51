/*
 * Compares bytes in memory or a file on disk with the published size and SHA-1, size first because
 * it is cheap.
 */
#include "engine/assets/FileFacts.h"

#include <array>
#include <fstream>

#include "engine/crypto/Hash.h"

namespace eng {

std::string FileFacts::Mismatch(std::span<const uint8_t> bytes) const {
    if (bytes.size() != size)
        return std::to_string(bytes.size()) + " bytes where the catalogue gives " + std::to_string(size);
    if (Hash::Sha1Base64(bytes) != hash) return "its bytes are not the ones the catalogue gives";
    return "";
}

bool FileFacts::Matches(const std::filesystem::path& file) const {
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) != size || ec) return false;
    std::ifstream in(file, std::ios::binary);
    Hash::Sha1Stream digest;
    std::array<char, 65536> chunk;
    // The last read usually falls short and fails, yet its bytes count: 70000 bytes arrive as
    // 65536, then 4464.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        digest.Update({reinterpret_cast<const uint8_t*>(chunk.data()), static_cast<size_t>(in.gcount())});
    // The hashed length is compared again in case the file changed after the first size check.
    return !in.bad() && digest.size() == size && digest.DigestBase64() == hash;
}

}  // namespace eng
