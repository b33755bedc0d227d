#include "platform/webdav/WebDavProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "platform/headless/RecordingLog.h"

namespace {

using namespace std::chrono_literals;

const std::string kSessions = "sessions.data";
const std::string kExercises = "exercises.data";
const std::string kFolder = "https://dav.example.org/brisk/";
const std::string kPassword = "hunter2-app";

// A WebDAV folder in memory that keeps its promises: versions named by ETags, If-Match and
// If-None-Match honoured, Basic authentication; and a switch for a server that is gone.
class MemoryServer final : public WebDavTransport {
  public:
    WebDavResponse Send(const WebDavRequest& request, const WebDavCredentials& credentials) override {
        std::lock_guard lock(mutex);
        ++requests;
        WebDavResponse response;
        if (down) {
            response.error = "Connection refused";
            return response;
        }
        if (credentials.password != kPassword) {
            response.status = 401;
            return response;
        }
        const std::string name = request.url.substr(kFolder.size());
        auto found = files.find(name);
        if (request.method == "GET" || request.method == "HEAD") {
            if (found == files.end()) {
                response.status = 404;
                return response;
            }
            response.status = 200;
            response.etag = found->second.etag;
            if (request.method == "GET") response.body = found->second.text;
            return response;
        }
        for (const auto& [header, value] : request.headers) {
            const bool refused = header == "If-Match" ? found == files.end() || found->second.etag != value
                                                      : header == "If-None-Match" && found != files.end();
            if (refused) {
                response.status = 412;
                return response;
            }
        }
        Write(name, request.body);
        response.status = found == files.end() ? 201 : 204;
        return response;
    }
    // Another device's save, or ours.
    void Write(const std::string& name, const std::string& text) {
        files[name] = {text, "\"v" + std::to_string(++versions) + "\""};
    }
    std::string Text(const std::string& name) {
        std::lock_guard lock(mutex);
        return files.count(name) ? files[name].text : "(none)";
    }

    struct File {
        std::string text;
        std::string etag;
    };
    std::mutex mutex;
    std::map<std::string, File> files;
    int versions = 0;
    int requests = 0;
    bool down = false;
};

class WebDavProviderTest : public ::testing::Test {
  protected:
    WebDavProviderTest() {
        auto owned = std::make_unique<MemoryServer>();
        server = owned.get();
        // Rounds only when a test asks: the interval never comes.
        provider = std::make_unique<WebDavProvider>(
            std::move(owned), std::vector<std::string>{kExercises, kSessions}, std::chrono::hours(1));
        provider->SetFilesUpdatedHandler([this](const std::vector<std::string>& names) {
            for (const std::string& name : names)
                updated.push_back(name);
        });
    }
    void Connect(const std::string& password = kPassword) {
        ASSERT_EQ(provider->Connect({kFolder, {"trainer", password}}), "");
        Round();
    }
    void Round() {
        ASSERT_TRUE(provider->WaitForRound(10s));
        provider->DeliverOnFrame(log);
    }
    void ServerWrite(const std::string& name, const std::string& text) {
        std::lock_guard lock(server->mutex);
        server->Write(name, text);
    }

    MemoryServer* server = nullptr;
    std::unique_ptr<WebDavProvider> provider;
    RecordingLog log;
    std::vector<std::string> updated;
};

TEST(WebDavAddress, OnlyHttpsOrThisMachineAndNoCredentialsInside) {
    const struct {
        const char* url;
        bool taken;
    } cases[] = {
        {"https://cloud.example.org/remote.php/dav/files/me/brisk/", true},
        {"HTTPS://cloud.example.org:8443/dav", true},
        {"http://localhost:8080/dav/", true},
        {"http://127.0.0.1/", true},
        {"http://[::1]:9000/dav/", true},
        {"http://cloud.example.org/dav/", false},     // a password in the clear on the way
        {"http://localhost.example.org/dav/", false}, // not this machine
        {"http://127.0.0.1@evil.example.org/", false},
        {"https://me:secret@cloud.example.org/dav/", false},
        {"ftp://cloud.example.org/", false},
        {"https:///dav/", false},
        {"https://cloud.example.org/dav?x=1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(WebDavProvider::RefusedUrl(c.url).empty(), c.taken);
    }
}

TEST_F(WebDavProviderTest, FirstAnswerEndsTheDownloadAndBringsTheCopies) {
    ServerWrite(kSessions, "remote sessions\n");
    std::atomic<int> wakes = 0;
    provider->SetWake([&wakes] { ++wakes; });
    Connect();
    EXPECT_GT(wakes.load(), 0); // a waiting frame loop comes to take the copies in
    EXPECT_FALSE(provider->IsStillDownloading(kSessions));
    EXPECT_FALSE(provider->IsStillDownloading(kExercises));
    EXPECT_EQ(provider->GetCloudText(kSessions), "remote sessions\n");
    EXPECT_EQ(provider->GetCloudText(kExercises), "");
    // Both: the store waits on each file it was told is downloading.
    EXPECT_EQ(updated, (std::vector<std::string>{kExercises, kSessions}));
    EXPECT_EQ(provider->StatusLine(), "");
}

TEST_F(WebDavProviderTest, ACopyChangedMeanwhileIsTakenInNeverOverwritten) {
    const struct {
        const char* what;
        bool onServerAtConnect;
    } cases[] = {{"a file the server had", true}, {"a file new to both", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->files.clear();
        if (c.onServerAtConnect) ServerWrite(kSessions, "first\n");
        Connect();
        updated.clear();
        ServerWrite(kSessions, "the other device's\n");
        provider->PutCloudText(kSessions, "ours\n");
        Round();
        EXPECT_EQ(server->Text(kSessions), "the other device's\n");
        EXPECT_EQ(provider->GetCloudText(kSessions), "the other device's\n");
        EXPECT_EQ(updated, (std::vector<std::string>{kSessions}));
        EXPECT_NE(provider->StatusLine().find("sessions.data was changed on another device meanwhile"),
                  std::string::npos);
        // The store's save of its merge is the next to go out.
        provider->PutCloudText(kSessions, "merged\n");
        Round();
        EXPECT_EQ(server->Text(kSessions), "merged\n");
    }
}

TEST_F(WebDavProviderTest, ASaveMadeBeforeTheStoreSawTheNewCopyIsNotSent) {
    ServerWrite(kSessions, "first\n");
    Connect();
    ServerWrite(kSessions, "the other device's\n");
    ASSERT_TRUE(provider->WaitForRound(10s)); // the poll finds it; the frame has not taken it in
    provider->PutCloudText(kSessions, "ours, without theirs\n");
    ASSERT_TRUE(provider->WaitForRound(10s));
    EXPECT_EQ(server->Text(kSessions), "the other device's\n");
    provider->DeliverOnFrame(log);
    provider->PutCloudText(kSessions, "merged\n");
    Round();
    EXPECT_EQ(server->Text(kSessions), "merged\n");
}

TEST_F(WebDavProviderTest, ARefusedPasswordStopsTryingAndKeepsTheChange) {
    Connect("wrong");
    provider->PutCloudText(kSessions, "ours\n");
    Round();
    EXPECT_NE(provider->StatusLine().find("refused the user name or app password (401)"), std::string::npos);
    EXPECT_TRUE(provider->ChangesHeldBack());
    EXPECT_FALSE(provider->IsStillDownloading(kSessions)); // start-up goes on with the local files
    const int asked = server->requests;
    Round();
    EXPECT_EQ(server->requests, asked); // servers lock accounts that keep guessing
    for (const std::string& line : log.Messages())
        EXPECT_EQ(line.find("wrong"), std::string::npos) << line;
    EXPECT_EQ(provider->StatusLine().find("wrong"), std::string::npos);

    Connect();
    provider->PutCloudText(kSessions, "ours\n");
    Round();
    EXPECT_EQ(server->Text(kSessions), "ours\n");
    EXPECT_EQ(provider->StatusLine(), "");
}

TEST_F(WebDavProviderTest, AServerGoneKeepsTheChangeUntilItAnswers) {
    Connect();
    server->down = true;
    provider->PutCloudText(kSessions, "ours\n");
    Round();
    EXPECT_NE(provider->StatusLine().find("does not answer (Connection refused)"), std::string::npos);
    EXPECT_TRUE(provider->ChangesHeldBack());
    server->down = false;
    Round();
    EXPECT_EQ(server->Text(kSessions), "ours\n");
    EXPECT_EQ(provider->StatusLine(), "");
    EXPECT_FALSE(provider->ChangesHeldBack());
}

// Only what it would send is worth making whole for it: a long file is otherwise written in pieces.
TEST_F(WebDavProviderTest, ItWantsTheTextOfSavesOnlyOfTheFilesItSyncs) {
    EXPECT_FALSE(provider->WantsCloudText(kSessions)) << "not syncing yet";
    Connect();
    EXPECT_TRUE(provider->WantsCloudText(kSessions));
    EXPECT_FALSE(provider->WantsCloudText("routines.data")) << "not one it was given";
    provider->Disconnect();
    EXPECT_FALSE(provider->WantsCloudText(kSessions));
}

} // namespace
