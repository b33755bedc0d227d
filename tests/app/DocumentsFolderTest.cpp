/*
 * Checks the search for the documents folder in two steps: first the parsing of the user-dirs text
 * alone, then the whole lookup against a real folder and a changeable set of variables. The lookup
 * part runs as one sequence, each stage adding a stronger source than the one before.
 */
#include "app/DocumentsFolder.h"

#include <gtest/gtest.h>

#include <map>

#include "support/StoreTestBed.h"

namespace {

TEST(DocumentsFolderTest, FollowsTheXdgUserDirectoriesThenTheHomeFolder) {
    EXPECT_EQ(
        DocumentsFolder::FromUserDirs("# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/ann"),
        "/home/ann/Dokumente");
    // The leading spaces and the carriage return must not reach the result.
    EXPECT_EQ(DocumentsFolder::FromUserDirs("  XDG_DOCUMENTS_DIR=\"/data/docs\"\r\n", "/home/ann"),
              "/data/docs");
    EXPECT_FALSE(DocumentsFolder::FromUserDirs("XDG_DOCUMENTS_DIR=\"relative\"\n", "/home/ann"));
    EXPECT_FALSE(DocumentsFolder::FromUserDirs("XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/ann"));

    StoreTestBed bed; // a folder to stand for the home folder
    const std::string home = bed.folder();
    std::map<std::string, std::string> variables{{"HOME", home}};
    // Reads the map at each call, so the edits of variables below steer the next Find.
    auto environment = [&variables](const char* name) -> std::optional<std::string> {
        auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(DocumentsFolder::Find(environment, bed.fileSystem), home)
        << "no user-dirs.dirs: the home folder";
    bed.fileSystem.CreateDirectories(home + "/.config");
    WriteFileAtomically(bed.fileSystem, home + "/.config", "user-dirs.dirs",
                        "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(DocumentsFolder::Find(environment, bed.fileSystem), home + "/Docs");
    variables["XDG_DOCUMENTS_DIR"] = "/elsewhere";
    EXPECT_EQ(DocumentsFolder::Find(environment, bed.fileSystem), "/elsewhere");
    // Without HOME there is nothing to fall back on.
    variables.clear();
    EXPECT_FALSE(DocumentsFolder::Find(environment, bed.fileSystem));
}

} // namespace
