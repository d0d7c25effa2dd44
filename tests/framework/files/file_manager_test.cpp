#include "framework/files/file_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace {

using tessel::test::EngineTest;
using tessel::test::WriteFileText;

class CacheAddresses : public EngineTest {};

TEST_F(CacheAddresses, KindNameExtensionAndPath) {
    struct Case {
        const char* url;
        EFileType type;
        const char* name;
        const char* format;
        const char* folder;  // empty: no path at all
    };
    const Case cases[] = {
        {"https://cdn.example.com/sounds/b.mp3", EFileType::Audio, "b", "mp3", "Audio"},
        {"https://cdn.example.com/B.PNG", EFileType::Invalid, "B", "PNG", "Invalid"},
        {"https://cdn.example.com/a.png.x", EFileType::Image, "a", "png", "Image"},
        {"https://cdn.example.com/clip.mp4", EFileType::Video, "clip", "mp4", "Video"},
        {"https://cdn.example.com/noext", EFileType::Invalid, "noext", "", "Invalid"},
        {"https://cdn.example.com/a%20b.json", EFileType::Data, "a b", "json", "Data"},
        {"https://cdn.example.com/list.json?v=2", EFileType::Data, "list", "json", "Data"},
        // Pieces that could steer the path are refused.
        {"https://cdn.example.com/%2F..%2Fp.png", EFileType::Invalid, "", "", ""},
        {"https://cdn.example.com/a.%2E%2E%2Fx", EFileType::Invalid, "", "", ""},
        {"https://cdn.example.com/.png", EFileType::Invalid, "", "", ""},
        {"https://cdn.example.com/dir/", EFileType::Invalid, "", "", ""},
        {"Stories/Moon/page1", EFileType::Invalid, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(FileManager::GetFileType(c.url), c.type);
        EXPECT_EQ(FileManager::GetFileName(c.url), c.name);
        EXPECT_EQ(FileManager::GetFileFormat(c.url), c.format);
        const std::string path = FileManager::GetFilePath(c.url);
        if (*c.folder == '\0') {
            EXPECT_EQ(path, "");
            EXPECT_FALSE(FileManager::IsFileDownloaded(c.url));
            continue;
        }
        const std::string id = Utilities::GenerateUniqueId(*FileManager::AbsoluteOf(c.url));
        EXPECT_EQ(path, dataPath() + "/Save/" + c.folder + "/" + id + "." + c.format);
    }
    // The identifier is that of the absolute form, the query included.
    EXPECT_EQ(FileManager::GetFileId("HTTPS://CDN.example.com/list.json?v=2"),
              Utilities::GenerateUniqueId("https://cdn.example.com/list.json?v=2"));
    EXPECT_NE(FileManager::GetFileId("https://cdn.example.com/list.json?v=2"),
              FileManager::GetFileId("https://cdn.example.com/list.json"));
    EXPECT_EQ(FileManager::GetLocalFileName("https://cdn.example.com/x/a.png"), "a.png");
}

TEST_F(CacheAddresses, DownloadedMeansTheCachedFileExists) {
    const std::vector<std::string> urls{"https://cdn.example.com/a.png", "https://cdn.example.com/b.png"};
    EXPECT_FALSE(FileManager::IsFileDownloaded(urls[0]));
    std::filesystem::create_directories(FileManager::FolderOf(EFileType::Image));
    WriteFileText(FileManager::GetFilePath(urls[0]), "png");
    EXPECT_TRUE(FileManager::IsFileDownloaded(urls[0]));
    EXPECT_FALSE(FileManager::IsFileDownloaded(urls));
    WriteFileText(FileManager::GetFilePath(urls[1]), "png");
    EXPECT_TRUE(FileManager::IsFileDownloaded(urls));
    EXPECT_TRUE(FileManager::IsFileDownloaded(std::vector<std::string>{}));
}

TEST_F(CacheAddresses, CachedDataIsACheckedFile) {
    const std::string url = "https://cdn.example.com/cfg.json";
    EXPECT_FALSE(FileManager::LoadCachedText(url));
    ASSERT_TRUE(Utilities::SaveJson("{}", FileManager::GetFileId(url), FileManager::DataSaveType,
                                    FileManager::FolderOf(EFileType::Data), ".json"));
    EXPECT_TRUE(FileManager::IsFileDownloaded(url));
    EXPECT_EQ(FileManager::LoadCachedText(url), "{}");
    EXPECT_TRUE(FileManager::Instance()->IsPersistant());
}

}  // namespace
