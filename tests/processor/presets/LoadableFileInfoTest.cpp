/*
 * Checks how preset-style JSON files are listed. readLoadableFileInfo turns one file into a path,
 * name, version, compatibility and group entry, and LoadableFileInfoCache reuses those entries
 * across listings. Table-driven cases cover the defaults (name from the file stem, group
 * "Factory"), version checks against the supported list, and the stderr message printed when no
 * version is found. Other tests check that JSON parse and type errors reach the caller, that
 * folders and missing files give empty entries, and that unreadable files throw. A final test
 * checks that the cache rereads a file only when its size or modification time changed.
 */
#include "processor/files/BoundedFileReading.h"
#include "processor/files/FileSystemPath.h"
#include "processor/presets/LoadableFileInfo.h"
#include "processor/presets/LoadableFileInfoCache.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

namespace
{
// The one version these tests treat as supported. A file is compatible only when its version
// appears here, so "v0.9.0" is not.
const std::vector<std::string> supported{ "v1.0.0" };

// Goes through the full path string, so the reader receives the same path that info.path is later
// compared against.
std::filesystem::path pathOf(const juce::File& file)
{
    return toFileSystemPath(file.getFullPathName().toStdString());
}

// One row of the listing table: the input file name and content, then the expected name, version,
// compatibility and group. The last field says whether a missing-version message is printed.
struct ListedCase
{
    const char* label;
    const char* fileName;
    const char* content;
    const char* name;
    const char* version;
    bool compatible;
    const char* group;
    bool reportsMissingVersion;
};

class ReadLoadableFileInfo : public ::testing::TestWithParam<ListedCase>
{
};
} // namespace

TEST_P(ReadLoadableFileInfo, ListsTheFile)
{
    const auto& c = GetParam();
    ScopedTemporaryFolder folder;
    // The file sits in a subfolder, yet the expected groups come only from the JSON or the
    // "Factory" default, never from the folder name.
    const auto file = folder.writeFile(std::string("sub/") + c.fileName, c.content);

    ::testing::internal::CaptureStderr();
    // Stderr is captured around this call alone, so the message check sees only what the reader
    // printed.
    const auto info = readLoadableFileInfo(pathOf(file), supported, FileSizeLimit::preset);
    const auto errors = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(info.path, file.getFullPathName().toStdString());
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.compatible, c.compatible);
    EXPECT_EQ(info.group, c.group);
    // The missing-version message carries the full path and ends with a newline.
    if (c.reportsMissingVersion)
        EXPECT_EQ(errors, "No version found in file " + info.path + "\n");
    else
        EXPECT_EQ(errors, "");
}

// Cases are named by their label. StrayTextAfterValue shows that only the first JSON value is
// read, and NotAnObject shows that a non-object counts as having no version. Utf8Name shows that
// non-ASCII names, from both the file name and JSON escapes, come back as UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLoadableFileInfo,
    ::testing::Values(ListedCase{ "Complete", "a.preset", R"({"version": "v1.0.0", "group": "User", "name": "Warm"})",
                                  "Warm", "v1.0.0", true, "User", false },
                      ListedCase{ "NameFromStem", "Dark Room.json", R"({"version": "v1.0.0"})", "Dark Room", "v1.0.0",
                                  true, "Factory", false },
                      ListedCase{ "OtherVersion", "old.preset", R"({"version": "v0.9.0", "group": "Old"})", "old",
                                  "v0.9.0", false, "Old", false },
                      ListedCase{ "NoVersion", "plain.preset", R"({"Mix": 0.5})", "plain", "", false, "Factory", true },
                      ListedCase{ "NotAnObject", "list.json", "[1, 2, 3]", "list", "", false, "Factory", true },
                      ListedCase{ "StrayTextAfterValue", "stray.preset", "{\"version\": \"v1.0.0\"}\r\ngarbage {",
                                  "stray", "v1.0.0", true, "Factory", false },
                      ListedCase{ "DotsInName", "my.best.theme.json", R"({"version": "v1.0.0"})", "my.best.theme",
                                  "v1.0.0", true, "Factory", false },
                      ListedCase{ "Utf8Name", "Gr\xc3\xbcn.json", R"({"version": "v1.0.0", "name": "\u00e9t\u00e9"})",
                                  "\xc3\xa9t\xc3\xa9", "v1.0.0", true, "Factory", false }),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Broken JSON and an empty file are not turned into empty entries; nlohmann's parse_error reaches
// the caller. A numeric version, a numeric group or a null name each raise type_error.
TEST(ReadLoadableFileInfoFailures, ParseAndTypeErrorsReachTheCaller)
{
    ScopedTemporaryFolder folder;
    EXPECT_THROW(readLoadableFileInfo(pathOf(folder.writeFile("broken.json", "{\"version\": ")), supported,
                                      FileSizeLimit::preset),
                 nlohmann::json::parse_error);
    EXPECT_THROW(readLoadableFileInfo(pathOf(folder.writeFile("empty.json", "")), supported, FileSizeLimit::preset),
                 nlohmann::json::parse_error);
    EXPECT_THROW(readLoadableFileInfo(pathOf(folder.writeFile("number.json", R"({"version": 1})")), supported,
                                      FileSizeLimit::preset),
                 nlohmann::json::type_error);
    EXPECT_THROW(readLoadableFileInfo(pathOf(folder.writeFile("group.json", R"({"version": "v1.0.0", "group": 2})")),
                                      supported, FileSizeLimit::preset),
                 nlohmann::json::type_error);
    EXPECT_THROW(readLoadableFileInfo(pathOf(folder.writeFile("name.json", R"({"version": "v1.0.0", "name": null})")),
                                      supported, FileSizeLimit::preset),
                 nlohmann::json::type_error);
}

TEST(ReadLoadableFileInfoFailures, FoldersAndMissingFilesGiveAnEmptyEntry)
{
    ScopedTemporaryFolder folder;
    const auto missing = folder.get().getChildFile("missing.json");
    // Covers a directory, a path that does not exist and a default-constructed juce::File. None of
    // them prints anything, and each entry keeps its path but has empty strings and compatible set
    // to false.
    for (const auto& file : { folder.get(), missing, juce::File() })
    {
        ::testing::internal::CaptureStderr();
        const auto info = readLoadableFileInfo(pathOf(file), supported, FileSizeLimit::preset);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(info.path, file.getFullPathName().toStdString());
        EXPECT_EQ(info.name, "");
        EXPECT_EQ(info.version, "");
        EXPECT_FALSE(info.compatible);
        EXPECT_EQ(info.group, "");
    }
}

TEST(ReadLoadableFileInfoFailures, UnreadableFileIsReportedAndRefused)
{
    ScopedTemporaryFolder folder;
    const auto file = folder.writeFile("locked.json", R"({"version": "v1.0.0"})");
    // Applies both JUCE's read-only flag and cleared filesystem permissions, so that opening the
    // file fails for the current user.
    file.setReadOnly(true);
    std::filesystem::permissions(file.getFullPathName().toStdString(), std::filesystem::perms::none);
    // Some accounts, such as root on POSIX systems, can still read the file. The test then skips,
    // since the failure cannot be produced.
    if (std::ifstream(file.getFullPathName().toStdString()).good())
        GTEST_SKIP() << "this user can read files without permission";

    ::testing::internal::CaptureStderr();
    // Unlike a missing file, an existing file that cannot be opened throws runtime_error and
    // prints a message.
    EXPECT_THROW(readLoadableFileInfo(pathOf(file), supported, FileSizeLimit::preset), std::runtime_error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "cannot open preset file '" + file.getFullPathName().toStdString() + "'\n");
}

TEST(ParseFirstBoundedJsonValue, ReadsOnlyTheFirstValue)
{
    // The trailing object is ignored once the first value is complete, but an incomplete first
    // value still throws.
    EXPECT_EQ(parseFirstBoundedJsonValue(R"({"a": [1, 2]} {"b": 3})"), nlohmann::json::parse(R"({"a": [1, 2]})"));
    EXPECT_THROW(parseFirstBoundedJsonValue("{\"a\": "), nlohmann::json::parse_error);
}

// A file listed again is read again only when its size or modification time changed; a failing file is reported on
// every listing and left out.
TEST(LoadableFileInfoCache, ReadsOnlyNewOrChangedFiles)
{
    ScopedTemporaryFolder folder;
    const auto file = folder.writeFile("a.json", R"({"name": "One", "version": "v1.0.0"})");
    const auto broken = folder.writeFile("broken.json", "{");
    const auto path = toFileSystemPath(file.getFullPathName().toStdString());
    LoadableFileInfoCache cache(FileSizeLimit::theme);
    // Each call lists both files afresh and keeps only the names of the returned entries, so the
    // broken file never appears.
    const auto names = [&]
    {
        std::vector<std::string> result;
        for (const auto& info : cache.list({ pathOf(file), pathOf(broken) }, supported))
            result.push_back(info.name);
        return result;
    };

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(names(), std::vector<std::string>{ "One" });
    const auto modified = std::filesystem::last_write_time(path);
    // "Two" has the same length as "One", and the old time is restored, so both size and time
    // match the cached entry.
    folder.writeFile("a.json", R"({"name": "Two", "version": "v1.0.0"})");
    std::filesystem::last_write_time(path, modified);
    EXPECT_EQ(names(), std::vector<std::string>{ "One" }) << "same size and time: the entry kept";
    // Moving the time forward one second is enough on its own to force a reread.
    std::filesystem::last_write_time(path, modified + std::chrono::seconds(1));
    EXPECT_EQ(names(), std::vector<std::string>{ "Two" }) << "a newer time: read again";
    // "Three!" is longer, so the size differs even though the time equals the one from the
    // previous listing.
    folder.writeFile("a.json", R"({"name": "Three!", "version": "v1.0.0"})");
    std::filesystem::last_write_time(path, modified + std::chrono::seconds(1));
    EXPECT_EQ(names(), std::vector<std::string>{ "Three!" }) << "another size: read again";
    const auto printed = ::testing::internal::GetCapturedStderr();
    std::size_t reports = 0;
    // Counts every "parse error" in the captured output. Four listings giving four reports shows
    // that the broken file is reported on each listing and its failure is not cached.
    for (auto at = printed.find("parse error"); at != std::string::npos; at = printed.find("parse error", at + 1))
        ++reports;
    EXPECT_EQ(reports, 4u) << printed;
}
