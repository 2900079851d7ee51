/*
 * Checks three groups of static helpers: encryption and digests, names built from settings, and
 * file operations. The encryption tests compare with fixture files first, then with the code's own
 * round trips; on bad input the byte form throws, while the text forms return empty text and log.
 * The file tests work on real files in a fresh temporary directory and look at both the returned
 * bool and what is left on disk.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/crypto/Hash.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "game/resources/Encryption.h"
#include "game/resources/FileUtility.h"
#include "tests/game/resources/ResourceTestEnv.h"
#include "tests/support/TempDir.h"

namespace {

eng::Bytes ReadBytes(const std::filesystem::path& file) {
    // Stream-buffer iterators pass on raw bytes; plain stream iterators would skip whitespace
    // bytes.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FirstLine(const std::filesystem::path& file) {
    std::string line;
    // Stops at the first whitespace, so it yields the first word without its newline, not a whole
    // line.
    std::ifstream(file) >> line;
    return line;
}

eng::Bytes AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

// The fixtures were made with the command-line tools, independently of this code.
TEST(EncryptionTest, MatchesTheFixtureMadeWithOutsideTools) {
    // Must come before the calls to Consts::EncryptionKey(), which take the key from here.
    eng::Settings::Set("content.table_key", "demokey1");
    eng::Bytes encrypted = ReadBytes(restest::kFixtures / "sample.enc");
    eng::Bytes plain = ReadBytes(restest::kFixtures / "sample.txt");
    EXPECT_EQ(Encryption::Decrypt(encrypted, Consts::EncryptionKey()), plain);
    // An exact match is possible because key and iv both come from the key text, so the same input
    // gives the same bytes.
    EXPECT_EQ(Encryption::Encrypt(plain, Consts::EncryptionKey()), encrypted);
    EXPECT_EQ(Consts::GetBase64Name("sample.txt"), FirstLine(restest::kFixtures / "sample.md5name"));
    EXPECT_EQ(eng::Hash::Sha1Base64(encrypted), FirstLine(restest::kFixtures / "sample.enc.sha1b64"));
    EXPECT_EQ(std::to_string(encrypted.size()), FirstLine(restest::kFixtures / "sample.enc.size"));
}

TEST(EncryptionTest, KeyIsCutOrZeroFilledToSixteenBytes) {
    auto longKey = Encryption::GetRijndaelManaged("0123456789abcdefEXTRA");
    auto exact = Encryption::GetRijndaelManaged("0123456789abcdef");
    EXPECT_EQ(longKey.key, exact.key);
    EXPECT_EQ(longKey.iv, longKey.key);
    auto shortKey = Encryption::GetRijndaelManaged("demokey1");
    // "demokey1" fills bytes 0 to 7; bytes 8 to 15 are zero.
    EXPECT_EQ(shortKey.key[7], '1');
    EXPECT_EQ(shortKey.key[8], 0);
    EXPECT_EQ(shortKey.key[15], 0);
}

TEST(EncryptionTest, BadCipherTextThrowsOnBytesAndGivesEmptyTextOnText) {
    // 11 bytes, not a multiple of the 16-byte block.
    EXPECT_THROW(Encryption::Decrypt(AsBytes("not sixteen"), "demokey1"), std::runtime_error);
    // The length is right here; the wrong key shows up in what decryption yields.
    EXPECT_THROW(Encryption::Decrypt(Encryption::Encrypt(AsBytes("x"), "demokey1"), "otherkey"), std::runtime_error);

    eng::LogCapture log;
    std::vector<bool> results;
    // "%%%" is not Base64. The callback reports false once, and no exception leaves the text form.
    EXPECT_EQ(Encryption::Decrypt(std::string("%%%"), "demokey1", [&](bool ok) { results.push_back(ok); }), "");
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(log.ContainsSubstring("Decode Exception: "));
    EXPECT_EQ(Encryption::DecryptNetworkMessage("%%%", "demokey1"), "");
    EXPECT_TRUE(log.ContainsSubstring("Decode Exception:"));
}

TEST(EncryptionTest, TextFormsRoundTrip) {
    std::string text = "héllo, 世界";
    bool called = false;
    std::string encrypted = Encryption::Encrypt(text, "demokey1", [&](bool) { called = true; });
    // Encrypt does not call back on success, whereas Decrypt below reports true.
    EXPECT_FALSE(called);
    std::vector<bool> results;
    EXPECT_EQ(Encryption::Decrypt(encrypted, "demokey1", [&](bool ok) { results.push_back(ok); }), text);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Encryption::DecryptNetworkMessage(Encryption::EncryptNetworkMessage(text, "k"), "k"), text);
}

TEST(EncryptionTest, ChecksumDetectsAnAlteredDigest) {
    std::string result;
    EXPECT_TRUE(Encryption::DecryptWithChecksum(Encryption::EncryptWithChecksum("a,b", "key"), "key", result));
    // The payload has a comma of its own, so digest and payload must be split at the first one.
    EXPECT_EQ(result, "a,b");
    // The zeros stand where the digest is expected and do not match "payload".
    std::string altered = Encryption::Encrypt("00000000000000000000000000000000,payload", "key", nullptr);
    EXPECT_FALSE(Encryption::DecryptWithChecksum(altered, "key", result));
    // The payload is handed out even when the check fails, so callers must go by the return value.
    EXPECT_EQ(result, "payload");
}

TEST(EncryptionTest, Md5NamesAndDigests) {
    // The name is the MD5 as lower-case hex, not Base64; GetMD5Hash gives the same digest in
    // capitals.
    EXPECT_EQ(Consts::GetBase64Name("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Encryption::GetMD5Hash(std::string("abc")), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(ConstsTest, NamesFollowTheAppVersion) {
    eng::Settings::Set("app.version", "1.2.3");
    // The dots are dropped: 1.2.3 becomes _123.
    EXPECT_EQ(Consts::RES_VER(), "_123");
    EXPECT_EQ(Consts::RES_GROUP_CONFIG(), "vormel2_config_123");
    EXPECT_EQ(Consts::FILE_VERSION(), "vormel2_allver_123.ver.txt");
    EXPECT_EQ(Consts::GetAudioPath(3, "x.mp3"), "Audio/Mod3/x.mp3");
    // The ending is added when it is missing, so both spellings lead to the same path.
    EXPECT_EQ(Consts::GetAudioPath(3, "x"), "Audio/Mod3/x.mp3");
}

class FileUtilityTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (tmp / name).string(); }
    testsupport::TempDir tmp;
};

TEST_F(FileUtilityTest, RenameReplacesAnExistingDestination) {
    testsupport::WriteFile(tmp / "a", "new");
    testsupport::WriteFile(tmp / "b", "old");
    // The destination is read-only and must be replaced all the same.
    std::filesystem::permissions(tmp / "b", std::filesystem::perms::owner_read);
    EXPECT_TRUE(FileUtility::SafeRenameFile(Path("a"), Path("b")));
    EXPECT_EQ(testsupport::ReadFile(tmp / "b"), "new");
    EXPECT_FALSE(std::filesystem::exists(tmp / "a"));
    // A missing source counts as success, an empty source path as failure.
    EXPECT_TRUE(FileUtility::SafeRenameFile(Path("missing"), Path("b")));
    EXPECT_FALSE(FileUtility::SafeRenameFile("", Path("b")));
}

TEST_F(FileUtilityTest, DeleteOfAMissingFileSucceeds) {
    EXPECT_TRUE(FileUtility::SafeDeleteFile(Path("missing")));
    testsupport::WriteFile(tmp / "ro", "x");
    std::filesystem::permissions(tmp / "ro", std::filesystem::perms::owner_read);
    EXPECT_TRUE(FileUtility::SafeDeleteFile(Path("ro")));
    EXPECT_FALSE(std::filesystem::exists(tmp / "ro"));
}

TEST_F(FileUtilityTest, WritesCreateFoldersAndOverwriteReadOnlyFiles) {
    EXPECT_TRUE(FileUtility::SafeWriteAllText(Path("deep/er/file.txt"), "one"));
    std::filesystem::permissions(tmp / "deep/er/file.txt", std::filesystem::perms::owner_read);
    EXPECT_TRUE(FileUtility::SafeWriteAllBytes(Path("deep/er/file.txt"), AsBytes("two")));
    EXPECT_EQ(*FileUtility::LoadFile(Path("deep/er/file.txt"), true), AsBytes("two"));
    EXPECT_FALSE(FileUtility::LoadFile(Path("nothing"), true));
    EXPECT_FALSE(FileUtility::SafeWriteAllText("", "x"));
}

TEST_F(FileUtilityTest, FailedWriteIsLoggedAndReported) {
    testsupport::WriteFile(tmp / "file", "x");
    eng::LogCapture log;
    // "file" is a regular file, so no folder of that name can be made for inside.txt. The log line
    // names SafeWriteAllBytes although the text form was called.
    EXPECT_FALSE(FileUtility::SafeWriteAllText(Path("file/inside.txt"), "x"));
    EXPECT_TRUE(log.ContainsSubstring("SafeWriteAllBytes failed! path = " + Path("file/inside.txt") + " with err = "));
}

// A full disk, made by a file size limit: the write fails and the old file stays whole.
TEST_F(FileUtilityTest, WriteThatRunsOutOfSpaceKeepsTheOldFile) {
    testsupport::WriteFile(tmp / "vercache.ver.txt", "Ver:1\ngroup|h|1\n");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with an error instead.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 4 bytes is less than the new text needs. The hard limit stays as it was, so the old soft
    // limit can be set again without special rights.
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = FileUtility::SafeWriteAllText(Path("vercache.ver.txt"), "Ver:2\ngroup|h2|1\nother|h|1\n");
    // Restored before the checks, since the limit holds for the whole process, test output written
    // to a file included.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::ReadFile(tmp / "vercache.ver.txt"), "Ver:1\ngroup|h|1\n");
    // One entry is left, the old file: the failed write leaves nothing else behind in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

TEST_F(FileUtilityTest, DeleteDirectoryRemovesEverything) {
    testsupport::WriteFile(tmp / "d/a", "x");
    testsupport::WriteFile(tmp / "d/sub/b", "y");
    // A read-only file deeper in the tree must not stop the removal.
    std::filesystem::permissions(tmp / "d/sub/b", std::filesystem::perms::owner_read);
    FileUtility::DeleteDirectory(Path("d"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "d"));
}

}  // namespace
