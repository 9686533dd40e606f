/*
 * Checks that formatJsonForFile writes keys sorted by bytes, two-space indents, CRLF line ends,
 * empty objects inline and escaped strings, and that invalid UTF-8 is replaced rather than thrown
 * on. Checks that writeJsonFile replaces its target without leaving any other file behind. It must
 * also fail without creating folders or disturbing what is there when the parent is missing, the
 * target is a folder, the path is empty or the folder cannot be written.
 */
#include "processor/files/JsonFileWriter.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

TEST(FormatJsonForFile, WritesTheFileLayout)
{
    const auto document = nlohmann::json::parse(
        R"({"theme": "C:\\x\"y", "b": {"z": 1, "A": true}, "_u": [800, 600], "B": "line\nbreak", "a": 0.5, "e": {}})");
    // Byte order puts uppercase "B" before "_u" and "_u" before every lowercase key.
    EXPECT_EQ(formatJsonForFile(document), "{\r\n"
                                           "  \"B\": \"line\\nbreak\",\r\n"
                                           "  \"_u\": [\r\n"
                                           "    800,\r\n"
                                           "    600\r\n"
                                           "  ],\r\n"
                                           "  \"a\": 0.5,\r\n"
                                           "  \"b\": {\r\n"
                                           "    \"A\": true,\r\n"
                                           "    \"z\": 1\r\n"
                                           "  },\r\n"
                                           "  \"e\": {},\r\n"
                                           "  \"theme\": \"C:\\\\x\\\"y\"\r\n"
                                           "}");
}

TEST(FormatJsonForFile, SortsKeysByBytesAndSurvivesBadUtf8)
{
    nlohmann::json document;
    document["\xc3\xa9"] = 1;
    document["z"] = 2;
    document["Z"] = 3;
    document["bad"] = std::string("a\xff");
    // Bytes sort as "Z" (0x5A) < "bad" < "z" < the two-byte key starting 0xC3, and the stray 0xFF
    // becomes the UTF-8 replacement character EF BF BD.
    EXPECT_EQ(formatJsonForFile(document),
              "{\r\n  \"Z\": 3,\r\n  \"bad\": \"a\xef\xbf\xbd\",\r\n  \"z\": 2,\r\n  \"\xc3\xa9\": 1\r\n}");
}

TEST(WriteJsonFile, ReplacesTheTargetAndLeavesNothingElse)
{
    ScopedTemporaryFolder folder;
    // The old content is longer than the new one, so any leftover tail would show that the file
    // was not fully replaced.
    const auto target = folder.writeFile("state.json", "old content that is longer than the new one, by far");
    const nlohmann::json document = { { "k", 1 } };

    ASSERT_TRUE(writeJsonFile(target, document));
    EXPECT_EQ(ScopedTemporaryFolder::readFile(target), "{\r\n  \"k\": 1\r\n}");

    ASSERT_TRUE(writeJsonFile(folder.get().getChildFile("new.json"), document));
    // Only state.json and new.json may remain.
    EXPECT_EQ(folder.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 2)
        << "a temporary file was left behind";
}

TEST(WriteJsonFile, ReportsFailureAndKeepsTheTarget)
{
    ScopedTemporaryFolder folder;
    const nlohmann::json document = { { "k", 1 } };

    EXPECT_FALSE(writeJsonFile(folder.get().getChildFile("missing/state.json"), document));
    // A missing parent folder is not created.
    EXPECT_FALSE(folder.get().getChildFile("missing").exists());

    const auto subfolder = folder.get().getChildFile("taken");
    subfolder.createDirectory();
    // A target that is a folder is refused and left as a folder.
    EXPECT_FALSE(writeJsonFile(subfolder, document));
    EXPECT_TRUE(subfolder.isDirectory());

    // A default-constructed file has an empty path.
    EXPECT_FALSE(writeJsonFile(juce::File(), document));

    const auto locked = folder.get().getChildFile("locked");
    locked.createDirectory();
    const auto target = folder.writeFile("locked/state.json", "keep");
    // Owner read and execute without write, so no file can be created in the folder.
    std::filesystem::permissions(locked.getFullPathName().toStdString(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Where a probe file can still be created despite the permissions, the folder does not block
    // writes and the check is skipped.
    const bool canStillWrite = juce::File(locked.getChildFile("probe")).create().wasOk();
    if (!canStillWrite)
    {
        EXPECT_FALSE(writeJsonFile(target, document));
        EXPECT_EQ(ScopedTemporaryFolder::readFile(target), "keep");
    }
    // Write access is restored so the temporary folder can be deleted.
    std::filesystem::permissions(locked.getFullPathName().toStdString(), std::filesystem::perms::owner_all);
}
