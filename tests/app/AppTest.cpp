#include "App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/DataFileFormat.h"
#include "data/ExerciseManager.h"
#include "platform/headless/RecordingLog.h"

namespace {

namespace fs = std::filesystem;

class AppTest : public ::testing::Test {
protected:
    AppTest() {
        std::string pattern = (fs::temp_directory_path() / "bl-app-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~AppTest() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    App MakeApp(std::optional<std::string> defaultFolder = std::nullopt) {
        return App([defaultFolder] { return defaultFolder; }, &log);
    }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::string root;
    RecordingLog log;
};

TEST_F(AppTest, BadCommandLinesGetTheUsageExitCode) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"--data-dir"}, {"--data-dir", ""}, {"--data-dir", root, "extra"}, {"-h"}};
    for (const auto& arguments : cases) {
        App app = MakeApp(root);
        EXPECT_EQ(app.Run(arguments), App::exitUsage) << arguments[0];
        EXPECT_EQ(app.store(), nullptr);
    }
    EXPECT_TRUE(fs::is_empty(root)); // nothing was touched
}

TEST_F(AppTest, DataDirIsCreatedAndLoaded) {
    const std::string folder = root + "/nested/data/";
    App app = MakeApp();
    ASSERT_EQ(app.Run({"--data-dir", folder}), App::exitOk);
    EXPECT_EQ(app.dataFolder(), root + "/nested/data");
    EXPECT_TRUE(fs::is_directory(folder));
    ASSERT_NE(app.store(), nullptr);
    EXPECT_EQ(log.Count("sessions.data doesn't exist yet. creating new data container."), 1);
    EXPECT_TRUE(log.Contains("Loaded 0 exercises, 0 saved exercise sets, 0 routines and 0 sessions from " +
                             app.dataFolder() + "."));
    EXPECT_TRUE(fs::is_empty(folder)); // loading writes nothing
}

TEST_F(AppTest, DefaultFolderIsUsedAndStaleTempFilesGo) {
    DataContainer<Exercise> exercises;
    exercises.data.push_back(std::make_shared<Exercise>());
    exercises.data.back()->id = 3;
    const std::string good = DataFileFormat::Serialize(exercises) + "\n";
    Write(root + "/exercises.data", good);
    Write(root + "/exercises.data.tmp", "{\"half a sa");
    Write(root + "/routines.data", "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":0,\"exerciseIds\":[3,77]}]}\n");

    App app = MakeApp(root);
    ASSERT_EQ(app.Run({}), App::exitOk);
    EXPECT_FALSE(fs::exists(root + "/exercises.data.tmp"));
    EXPECT_EQ(app.store()->GetExercisesCount(), 1);
    // The repair is logged and saved.
    EXPECT_EQ(log.Count("Found and fixed 'illegal' exercise in routine."), 1);
    EXPECT_EQ(app.store()->GetRoutine(0)->exerciseIds, (std::vector<int>{3}));
    EXPECT_TRUE(log.Contains("Loaded 1 exercises, 0 saved exercise sets, 1 routines and 0 sessions from " + root));
}

TEST_F(AppTest, UnknownDefaultFolderIsAnError) {
    App app = MakeApp(std::nullopt);
    EXPECT_EQ(app.Run({}), App::exitNoDataFolder);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

TEST_F(AppTest, DamagedFileLoadsAsEmptyAndStaysOnDisk) {
    Write(root + "/sessions.data", "not json at all\n");
    App app = MakeApp();
    ASSERT_EQ(app.Run({"--data-dir", root}), App::exitOk);
    EXPECT_TRUE(app.store()->GetAllSessions().empty());
    EXPECT_GE(log.CountAt(LogLevel::Error), 1);
    std::ifstream in(root + "/sessions.data");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "not json at all");
}

} // namespace
