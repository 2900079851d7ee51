/*
 * Checks that hashing data piece by piece gives the same SHA-1 as hashing it in one call, and that
 * reading the digest does not disturb the stream. The random generators have fixed seeds, so a
 * failing split comes back on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/crypto/Hash.h"

namespace {

eng::Bytes RandomBytes(size_t size, std::mt19937& random) {
    eng::Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// Pieces of every size, empty ones included, must add up to the one-shot digest.
TEST(Sha1Stream, RandomSplitsGiveTheOneShotDigest) {
    std::mt19937 random(42);
    // SHA-1 works on 64-byte blocks, so 63, 64 and 65 fall just short of, on and just past a block
    // edge.
    for (size_t size : {0u, 1u, 63u, 64u, 65u, 1000u, 300000u}) {
        SCOPED_TRACE(size);
        const eng::Bytes data = RandomBytes(size, random);
        for (int split = 0; split < 5; ++split) {
            eng::Hash::Sha1Stream stream;
            stream.Update({});
            for (size_t at = 0; at < size;) {
                // The piece can be 0, which feeds an empty update and leaves the position as it
                // was.
                size_t piece = std::min<size_t>(size - at, random() % 5000);
                stream.Update({data.data() + at, piece});
                at += piece;
            }
            EXPECT_EQ(stream.size(), size);
            EXPECT_EQ(stream.Digest(), eng::Hash::Sha1(data));
            EXPECT_EQ(stream.DigestBase64(), eng::Hash::Sha1Base64(data));
        }
    }
}

// Asking for the digest midway leaves the stream able to take the rest.
TEST(Sha1Stream, DigestMidwayDoesNotEndTheStream) {
    std::mt19937 random(7);
    const eng::Bytes data = RandomBytes(5000, random);
    eng::Hash::Sha1Stream stream;
    stream.Update({data.data(), 2000});
    EXPECT_EQ(stream.Digest(), eng::Hash::Sha1({data.data(), 2000}));
    stream.Update({data.data() + 2000, 3000});
    EXPECT_EQ(stream.Digest(), eng::Hash::Sha1(data));
}

}  // namespace
