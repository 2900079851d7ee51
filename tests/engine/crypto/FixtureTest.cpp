// Checks our primitives against files made with independent command-line tools.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/crypto/Aes128Cbc.h"
#include "engine/crypto/Hash.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::kFixtures;

eng::Bytes ReadBytes(const std::string& name) {
    std::string text = testsupport::ReadFile(kFixtures / name);
    return eng::Bytes(text.begin(), text.end());
}

std::string ReadTrimmed(const std::string& name) {
    std::string text = testsupport::ReadFile(kFixtures / name);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// "demokey1" followed by eight zero bytes, used as key and IV alike.
constexpr std::array<uint8_t, 16> kKey = {'d', 'e', 'm', 'o', 'k', 'e', 'y', '1', 0, 0, 0, 0, 0, 0, 0, 0};

TEST(CryptoFixture, DecryptsTheSampleTable) {
    auto plain = eng::Aes128Cbc::Decrypt(ReadBytes("sample.enc"), kKey, kKey);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, ReadBytes("sample.txt"));
}

TEST(CryptoFixture, EncryptsToTheSameBytesAsTheReferenceTool) {
    EXPECT_EQ(eng::Aes128Cbc::Encrypt(ReadBytes("sample.txt"), kKey, kKey), ReadBytes("sample.enc"));
}

TEST(CryptoFixture, StoredNameIsTheMd5OfTheFileName) {
    EXPECT_EQ(eng::Hash::Md5Hex("sample.txt"), ReadTrimmed("sample.md5name"));
}

TEST(CryptoFixture, ContentHashIsBase64OfSha1) {
    auto enc = ReadBytes("sample.enc");
    EXPECT_EQ(std::to_string(enc.size()), ReadTrimmed("sample.enc.size"));
    EXPECT_EQ(eng::Hash::Sha1Base64(enc), ReadTrimmed("sample.enc.sha1b64"));
}

TEST(Hash, KnownDigestsOfEmptyInput) {
    EXPECT_EQ(eng::Hash::ToHex(eng::Hash::Sha1({})), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(eng::Hash::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Aes128Cbc, RoundTripsEveryLengthAroundABlock) {
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 32u, 1000u}) {
        eng::Bytes plain(length);
        for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 7);
        auto cipher = eng::Aes128Cbc::Encrypt(plain, kKey, kKey);
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16) << length;
        auto back = eng::Aes128Cbc::Decrypt(cipher, kKey, kKey);
        ASSERT_TRUE(back.has_value()) << length;
        EXPECT_EQ(*back, plain) << length;
    }
}

TEST(Aes128Cbc, RejectsBadPaddingAndBadLengths) {
    auto cipher = eng::Aes128Cbc::Encrypt(ReadBytes("sample.txt"), kKey, kKey);
    std::array<uint8_t, 16> otherKey = kKey;
    otherKey[0] ^= 1;
    // A wrong key scrambles the last block, so its padding no longer checks out.
    EXPECT_FALSE(eng::Aes128Cbc::Decrypt(cipher, otherKey, kKey).has_value());

    eng::Bytes truncated(cipher.begin(), cipher.end() - 1);
    EXPECT_FALSE(eng::Aes128Cbc::Decrypt(truncated, kKey, kKey).has_value());
    EXPECT_FALSE(eng::Aes128Cbc::Decrypt(eng::Bytes{}, kKey, kKey).has_value());

    // A final block that decrypts to padding byte 0x11 (larger than a block) must be refused.
    eng::Bytes block(16, 0x11);
    eng::Bytes crafted = eng::Aes128Cbc::Encrypt(block, kKey, kKey);
    crafted.resize(16);  // drop the padding block: the plain text now ends in 0x11 x16
    EXPECT_FALSE(eng::Aes128Cbc::Decrypt(crafted, kKey, kKey).has_value());
}

}  // namespace
