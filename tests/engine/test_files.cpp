// File access: search paths under a resources folder built by the test, and refused names, with
// each file source (the local file system, and SDL's file reading that reaches the APK's assets
// on Android).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/DataFiles.h"
#include "platform/FileSource.h"
#include "platform/FileUtils.h"
#include "platform/PlainFile.h"
#include "platform/TempFolder.h"
#include "platform/sdl/SdlFileSource.h"

namespace bw {
namespace {

enum class Source { Local, Sdl };

class FilesTest : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override {
        dir_ = bw::makeTempFolder("bw_files");
        ASSERT_FALSE(dir_.empty());
        root_ = dir_ + "/Resources";
        for (const char* sub : {"", "/images", "/sounds", "/fonts"})
            ::mkdir((root_ + sub).c_str(), 0700);
        write(dir_ + "/secret.txt", "outside");
        write(root_ + "/text.json", "{\"a\": 1}");
        write(root_ + "/images/train.png", std::string("\x89PNG\0\x01", 6));
        write(root_ + "/sounds/Tap.mp3", "tap");
        write(root_ + "/Tap.mp3", "root tap");  // the root comes first
        files_ = FileUtils::getInstance();
        files_->setFileSource(GetParam() == Source::Sdl ? createSdlFileSource() : nullptr);
        oldRoot_ = files_->getResourceRoot();
        oldPaths_ = files_->getSearchPaths();
        files_->setResourceRoot(root_);
        sink_ = addLogSink([this](const LogLine& line) {
            if (line.channel == LogChannel::Platform && line.tag == "files") lines_.push_back(line);
        });
    }
    void TearDown() override {
        removeLogSink(sink_);
        files_->setResourceRoot(oldRoot_);
        files_->setSearchPaths(oldPaths_);
        files_->setFileSource(nullptr);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    FileUtils* files_ = nullptr;
    std::string dir_, root_, oldRoot_;
    std::vector<std::string> oldPaths_;
    std::vector<LogLine> lines_;
    int sink_ = 0;
};

TEST_P(FilesTest, FindsFilesThroughTheSearchPathsInOrder) {
    EXPECT_EQ(files_->fullPathForFilename("train.png"), root_ + "/images/train.png");
    EXPECT_EQ(files_->fullPathForFilename("images/train.png"), root_ + "/images/train.png");
    EXPECT_EQ(files_->getStringFromFile("Tap.mp3"), "root tap");
    EXPECT_EQ(files_->getDataFromFile("train.png"),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0, 1}));
    EXPECT_EQ(files_->getStringFromFile("text.json"), "{\"a\": 1}");
    EXPECT_TRUE(files_->isFileExist("train.png"));
    EXPECT_FALSE(files_->isFileExist("missing.png"));
    EXPECT_FALSE(files_->isFileExist("images"));  // a folder is not a file
    EXPECT_EQ(files_->fullPathForFilename(""), "");
    EXPECT_TRUE(files_->getDataFromFile("missing.png").empty());

    files_->setSearchPaths({"sounds", ""});  // the slash is added
    EXPECT_EQ(files_->getStringFromFile("Tap.mp3"), "tap");
    EXPECT_EQ(files_->fullPathForFilename("train.png"), "");
    EXPECT_TRUE(lines_.empty());
}

// A name is refused before any file source is asked, and logged once while the files stay the
// same: one source is enough.
using RefusedNamesTest = FilesTest;

TEST_P(RefusedNamesTest, NamesThatLeaveTheResourcesAreRefusedWithOneLineEach) {
    const std::string refused[] = {
        "/etc/passwd",        "../x", "images/../../x", "..", "images/..", "sounds\\..\\..\\x",
        root_ + "/text.json",  // absolute, even inside the root
        "../secret.txt",
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileUtils::isSafeRelativeName(name));
        EXPECT_EQ(files_->fullPathForFilename(name), "");
        EXPECT_TRUE(files_->getDataFromFile(name).empty());
        EXPECT_EQ(files_->getStringFromFile(name), "");
        EXPECT_FALSE(files_->isFileExist(name));
    }
    // Each name was asked for four times and logged once, as a warning naming it.
    ASSERT_EQ(lines_.size(), std::size(refused));
    for (size_t i = 0; i < lines_.size(); ++i) {
        EXPECT_EQ(lines_[i].level, LogLevel::Warn);
        EXPECT_NE(lines_[i].text.find(refused[i]), std::string::npos);
    }
    // Dots that are not a whole ".." component are ordinary names.
    for (const char* ok : {"a..b.png", "..hidden", "images/x..", "./text.json", "text.json"})
        EXPECT_TRUE(FileUtils::isSafeRelativeName(ok)) << ok;
    EXPECT_EQ(files_->getStringFromFile("./text.json"), "{\"a\": 1}");
}

TEST_P(FilesTest, WritablePathDefaultsToTheDataFolderAndCanBeSet) {
    EXPECT_FALSE(files_->getWritablePath().empty());
    EXPECT_EQ(files_->getWritablePath().back(), '/');
    files_->setWritablePath(dir_);
    EXPECT_EQ(files_->getWritablePath(), dir_ + "/");
    files_->setWritablePath("");
}

TEST_P(FilesTest, AnEmptyRootHandsTheNamesOnAsTheyAre) {
    // On a phone the root is empty and SDL finds the relative names among the APK's assets;
    // here they are found relative to the working folder.
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    ASSERT_EQ(::chdir(root_.c_str()), 0);
    files_->setResourceRoot("");
    EXPECT_EQ(files_->getResourceRoot(), "");
    EXPECT_EQ(files_->fullPathForFilename("train.png"), "images/train.png");
    EXPECT_EQ(files_->getStringFromFile("text.json"), "{\"a\": 1}");
    EXPECT_EQ(files_->fullPathForFilename("../Resources/text.json"), "");  // refusal stays
    EXPECT_EQ(::chdir(cwd), 0);
    std::free(cwd);
}

TEST_P(FilesTest, ReadsLargeFilesWholeAndTheStartOfAFile) {
    std::string big(200 * 1024 + 7, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 31 + i / 4096);
    write(root_ + "/images/big.png", big);
    EXPECT_EQ(files_->getStringFromFile("big.png"), big);
    std::string full = files_->fullPathForFilename("big.png");
    EXPECT_EQ(files_->getDataFromFullPath(full, 32),
              std::vector<uint8_t>(big.begin(), big.begin() + 32));
    write(root_ + "/empty.json", "");
    EXPECT_TRUE(files_->isFileExist("empty.json"));
    EXPECT_EQ(files_->getStringFromFile("empty.json"), "");
    EXPECT_TRUE(files_->getDataFromFullPath(root_ + "/images").empty());  // a folder
}

std::string sourceName(const ::testing::TestParamInfo<Source>& info) {
    return info.param == Source::Sdl ? "Sdl" : "Local";
}

INSTANTIATE_TEST_SUITE_P(Sources, FilesTest, ::testing::Values(Source::Local, Source::Sdl),
                         sourceName);
INSTANTIATE_TEST_SUITE_P(Sources, RefusedNamesTest, ::testing::Values(Source::Local), sourceName);

// A picture kept to save work is written only while it leaves the store its spare room: on a
// nearly full disk the child's toys come first.
TEST(DataFiles, AKeptFileLeavesTheStoreItsSpareRoom) {
    constexpr uint64_t spare = kKeptFileSpareBytes;
    const struct {
        size_t size;
        uint64_t freeBytes;
        bool written;
    } cases[] = {
        {3u << 20, 1u << 30, true},            // a board's picture on a roomy disk
        {3u << 20, spare + (3u << 20), true},  // just room for it and the spare
        {3u << 20, spare + (3u << 20) - 1, false},
        {1, spare - 1, false},  // nearly full: not even a byte
        {0, spare, true},
        {3u << 20, 2u << 20, false},  // a disk with 2 MB free
    };
    for (const auto& c : cases)
        EXPECT_EQ(leavesRoomForTheStore(c.size, c.freeBytes), c.written)
            << c.size << " bytes with " << c.freeBytes << " free";
}

// The program's own files are read up to a limit: a file of exactly the limit is whole, one byte
// more is too long (its first bytes kept), whether it ends inside the first read or after many.
TEST(PlainFiles, AReadStopsAtItsLimit) {
    const std::string dir = makeTempFolder("bw_plain");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/file";
    const struct {
        size_t bytes, limit;
        FileRead::Outcome outcome;
    } cases[] = {
        {0, 0, FileRead::Read},
        {1, 0, FileRead::TooLong},
        {256, 256, FileRead::Read},
        {257, 256, FileRead::TooLong},
        {65535, 65536, FileRead::Read},
        {65536, 65536, FileRead::Read},
        {65537, 65536, FileRead::TooLong},
        {200000, 200000, FileRead::Read},
        {200001, 200000, FileRead::TooLong},
        {300000, SIZE_MAX, FileRead::Read},
    };
    for (const auto& c : cases) {
        std::string bytes(c.bytes, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::string text = "left over";
        EXPECT_EQ(readPlainFile(path, false, c.limit, text).outcome, c.outcome)
            << c.bytes << " bytes, limit " << c.limit;
        EXPECT_EQ(text, bytes.substr(0, c.limit)) << c.bytes << " bytes, limit " << c.limit;
    }
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace bw
