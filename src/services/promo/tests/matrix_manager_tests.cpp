/*
 * Runs MatrixManager against a local HTTPS server that answers the icon list by POST and the
 * pictures by GET, while hooks stand in for panel creation, opening addresses and the player's
 * locale. A test sets the answer, calls Start, then steps frames until a counter or log line shows
 * that the work is done, and only then checks panel, counters and logs. The answer and the
 * recorded request pass between test and server handler under one mutex. Two table tests need no
 * server and check the region rule and the package names directly.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/web/test_servers.h"
#include "services/analytics/tests/analytics_test_support.h"
#include "services/net/services_settings.h"
#include "services/promo/matrix_manager.h"

using namespace test_servers;

namespace {

// A small picture file of the given kind ("png" or "jpg"), made with SDL_image.
std::string PictureBytes(const char* kind, int w, int h, uint8_t red) {
    // RGBA32 keeps the bytes in the order red, green, blue, alpha on every machine, so a lossless
    // PNG gives `red` back as its first byte.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, red, 20, 30, 255));
    // One path per kind: a second call with the same kind overwrites the first file, so the bytes
    // are returned rather than the path.
    std::string path = std::string(GAME_BINARY_DIR) + "/test-user-data/icon-test." + kind;
    if (std::string(kind) == "png")
        IMG_SavePNG(s, path.c_str());
    else
        IMG_SaveJPG(s, path.c_str(), 90);
    SDL_FreeSurface(s);
    // Binary mode keeps newline translation from altering the picture's bytes.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class MatrixTest : public ServicesTest {
protected:
    // Runs once for the suite, so the tests share one certificate and one pair of pictures. The
    // sizes and red values differ (8 x 6 with 200, 4 x 4 with 90), which lets a test tell which
    // picture reached an item.
    static void SetUpTestSuite() {
        cert = MakeSelfSignedCertificate(std::string(GAME_BINARY_DIR) + "/test-certs/services_promo");
        png = PictureBytes("png", 8, 6, 200);
        jpg = PictureBytes("jpg", 4, 4, 90);
    }
    void SetUp() override {
        ServicesTest::SetUp();
        // The server signs its own certificate, so it has to be in the CA bundle before a request
        // can succeed.
        Web::SetCaBundle(cert.certPem);
        server = std::make_unique<LocalServer>(cert);
        // Records what the manager sent and replies with whatever the test put in listAnswer and
        // listStatus, all under the mutex.
        server->server().Post("/project/getIconList", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            requestBody = req.body;
            accept = req.get_header_value("Accept");
            res.status = listStatus;
            res.set_content(listAnswer, "application/json");
        });
        // The file name alone selects the reply: "missing" gives 404, "bomb" a PNG with an altered
        // size, ".jpg" the JPEG, and other names the good PNG.
        server->server().Get(R"(/icons/(.+))", [](const httplib::Request& req, httplib::Response& res) {
            std::string file = req.matches[1];
            if (file.find("missing") != std::string::npos) {
                res.status = 404;
                return;
            }
            if (file.find("bomb") != std::string::npos) {
                std::string b = png;  // claims 100000 x 100000 pixels in its header
                // In a PNG the width is the big-endian number at bytes 16 to 19 and the height the
                // one at 20 to 23. Here each is 0x000186A0: 65536 + 34304 + 160 = 100000.
                b[16] = 0, b[17] = 1, b[18] = char(0x86), b[19] = char(0xA0);
                b[20] = 0, b[21] = 1, b[22] = char(0x86), b[23] = char(0xA0);
                res.set_content(b, "image/png");
                return;
            }
            // The JPEG is also sent as image/png, so the content type does not tell the two
            // formats apart.
            res.set_content(file.find(".jpg") != std::string::npos ? jpg : png, "image/png");
        });
        server->Start();
        // The host includes the port, which is asked for once the server has started; the settings
        // text then points the icon list at it.
        host = "127.0.0.1:" + std::to_string(server->port());
        ServicesSettings::LoadFromText(R"({"servers":{"iconListHost":")" + host + R"("}})", "test");
        // Records the request as "path under parent" and creates a real MatrixPanel, so tests can
        // count the openings and also inspect the items.
        GameLink::createPanel = [this](const std::string& path, const std::string& parent) {
            shown.push_back(path + " under " + parent);
            GameObject::Create("MatrixPanel")->AddComponent<MatrixPanel>();
            return true;
        };
        // Language, region and format locale are all British, so the ordinary list is requested
        // unless a test changes one of them.
        SystemInfo::languageOverride = [] { return std::string("en"); };
        SystemInfo::regionOverride = [] { return std::string("GB"); };
        MatrixManager::cultureNameOverride = [] { return std::string("en-GB"); };
        SystemInfo::openUrlOverride = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    void TearDown() override {
        // Requests are cancelled while the server and the members its handlers use still exist;
        // the fixture destroys them only after TearDown.
        Web::CancelAll();
        Web::SetCaBundle("");
        MatrixManager::cultureNameOverride = {};
        ServicesSettings::Load();
        ServicesTest::TearDown();
    }
    std::string Icon(const std::string& file) const { return "https://" + host + "/icons/" + file; }
    void Answer(const std::string& body) {
        std::lock_guard lock(mutex);
        listAnswer = body;
    }
    // Builds the list answer, with sortId counting down from 3: three files get 3, 2, 1 and five
    // get 3, 2, 1, 0, -1. File names go in without JSON escaping, so they must not contain quotes
    // or backslashes.
    std::string ListOf(std::initializer_list<std::string> files) const {
        std::string items;
        int sort = 3;
        for (const auto& f : files) items += std::string(items.empty() ? "" : ",") + R"({"sortId":)" + std::to_string(sort--) + R"(,"packageName":")" + f + "\"}";
        return R"({"data":{"icon":[)" + items + "]}}";
    }
    MatrixManager* Start(bool autoShow = true) {
        auto* go = GameObject::Create("MatrixManager");
        // The object stays inactive until the fields are set, so activation already finds
        // isAutoShow and showParent in place.
        go->SetActive(false);
        auto* m = go->AddComponent<MatrixManager>();
        m->isAutoShow = autoShow;
        m->showParent = "UICanvas";
        go->SetActive(true);
        return m;
    }
    // Frames (which poll the web) until `done` or a bounded time.
    bool FramesUntil(const std::function<bool()>& done) {
        // At most 2000 rounds, so a condition that never comes true fails the test instead of
        // hanging it.
        for (int i = 0; i < 2000 && !done(); ++i) {
            Web::PollWait(2);
            scope.Frame();
        }
        // Asked once more, so a condition met by the very last frame still counts.
        return done();
    }

    static inline CertificateFiles cert;
    static inline std::string png, jpg;
    std::unique_ptr<LocalServer> server;
    std::string host;
    // Guards listAnswer, requestBody and accept, which the list handler also touches. Don't hold
    // it while stepping frames for an answer, because the handler would wait for it.
    std::mutex mutex;
    std::string listAnswer, requestBody, accept;
    // HTTP status of the list answer; set it before Start.
    int listStatus = 200;
    std::vector<std::string> shown, opened;
};

TEST_F(MatrixTest, ThreeIconsOpenThePanelOnceInListOrder) {
    Answer(ListOf({Icon("com.example.paint.png"), Icon("com.example.zoo.jpg"), Icon("org.sample.blocks.png?v=2")}));
    MatrixManager* m = Start();
    ASSERT_TRUE(FramesUntil([&] { return !shown.empty(); }));
    // Extra frames give a second opening the chance to happen; comparing the whole vector below
    // would then fail.
    scope.Frames(3);
    EXPECT_EQ(shown, (std::vector<std::string>{"Prefabs/MatrixPanel under UICanvas"}));
    EXPECT_EQ(m->iconCount(), 3);
    EXPECT_EQ(m->finishCount(), 3);
    EXPECT_TRUE(m->isShowing);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(requestBody, R"({"configType":""})");
        EXPECT_EQ(accept, "application/json");
    }
    auto* panel = GameObject::FindObjectOfType<MatrixPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->items.size(), 3u);
    // The sortIds fall from 3 to 1 while the items keep the list's order, so sorting by ascending
    // sortId would fail here. The third name also shows that "?v=2" is not part of the package
    // name.
    EXPECT_EQ(panel->items[0].packageName, "com.example.paint");
    EXPECT_EQ(panel->items[1].packageName, "com.example.zoo");
    EXPECT_EQ(panel->items[2].packageName, "org.sample.blocks");
    EXPECT_EQ(panel->items[0].picture->width, 8);
    EXPECT_EQ(panel->items[0].picture->height, 6);
    // An exact colour is checked only for the PNG; JPEG is lossy, so the second item is recognised
    // by its width.
    EXPECT_EQ(panel->items[0].picture->rgba[0], 200);
    EXPECT_EQ(panel->items[1].picture->width, 4);
    // Positions are 0-based, so 1 is the second item, com.example.zoo.
    panel->OnItemPressed(1);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.zoo"}));
    panel->OnClickClose();
    scope.Frame();
    EXPECT_FALSE(m->isShowing);
}

TEST_F(MatrixTest, WithoutAutoShowNothingOpensUntilAsked) {
    Answer(ListOf({Icon("com.example.paint.png")}));
    MatrixManager* m = Start(false);
    // Waiting for the download first means that the empty `shown` below comes from isAutoShow
    // being off, not from an icon still on its way.
    ASSERT_TRUE(FramesUntil([&] { return m->finishCount() == 1; }));
    EXPECT_TRUE(shown.empty());
    Task<void> first = m->FirstShowMatrixPanel();
    scope.Frame();
    EXPECT_EQ(shown.size(), 1u);
    // The open button wires the button on its own object, and does not look at isShowing.
    GameObject* open = GameObject::Create("Open");
    auto* button = open->AddComponent<Button>();
    // No frame passes between adding the component and the clicks, so the wiring must be complete
    // as soon as AddComponent returns. Two clicks take the count from 1 to 3.
    open->AddComponent<MatrixOpenBtn>();
    button->onClick.Invoke();
    button->onClick.Invoke();
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(MatrixTest, OneRefusedEntryKeepsTheAutomaticShowAway) {
    // The list has two entries; only one can load, so the count never reaches the list's length.
    Answer(ListOf({Icon("com.example.paint.png"), "file:///etc/com.example.local.png"}));
    MatrixManager* m = Start();
    ASSERT_TRUE(FramesUntil([&] { return m->finishCount() == 1; }));
    // The one good icon is already in; these frames leave time for an automatic opening that must
    // not come.
    scope.Frames(5);
    EXPECT_EQ(m->iconCount(), 2);
    EXPECT_TRUE(shown.empty());
    m->ShowMatrixPanel();  // on demand it opens, with the icon that came
    EXPECT_EQ(shown.size(), 1u);
}

TEST(MatrixRegion, RussiaIsToldByLanguageRegionOrFormatLocale) {
    // One match in language, region or format locale is enough. "en-ru" counts, so case does not
    // matter in the locale, but a bare "RU" there does not, and Ukrainian settings must not match.
    struct Case {
        const char* language;
        const char* region;
        const char* culture;
        bool russian;
    } cases[] = {
        {"ru", "US", "en-US", true},  {"en", "RU", "en-US", true}, {"en", "GB", "ru-RU", true},
        {"en", "GB", "en-ru", true},  {"en", "GB", "en-GB", false}, {"uk", "UA", "uk-UA", false},
        {"en", "", "", false},        {"en", "GB", "RU", false},
    };
    for (const Case& c : cases) {
        SystemInfo::languageOverride = [&] { return std::string(c.language); };
        SystemInfo::regionOverride = [&] { return std::string(c.region); };
        MatrixManager::cultureNameOverride = [&] { return std::string(c.culture); };
        EXPECT_EQ(MatrixManager::IsRussianRegion(), c.russian) << c.language << " " << c.region << " " << c.culture;
    }
    // The overrides hold references to the loop's case, so they must be removed before anything
    // else asks for the locale.
    SystemInfo::ResetOverrides();
    MatrixManager::cultureNameOverride = {};
}

TEST_F(MatrixTest, RussianPlayersAskForTheirList) {
    // Only the language changes; the region stays GB. The Russian list is requested all the same,
    // and the log line expected at the end still names GB.
    SystemInfo::languageOverride = [] { return std::string("ru"); };
    Answer(ListOf({}));
    LogCapture log;
    MatrixManager* m = Start();
    // A configType of its own must not win over the Russian list.
    m->configType = "Kids";
    ASSERT_TRUE(FramesUntil([&] { return m->listRead(); }));
    // Taken only after the wait, since the handler needs the same mutex to answer.
    std::lock_guard lock(mutex);
    EXPECT_EQ(requestBody, R"({"configType":"Russia-All"})");
    EXPECT_TRUE(log.Contains(LogType::Error, "当前系统区域为：GB，不是俄罗斯。"));
}

TEST_F(MatrixTest, BadAnswersAreLoggedAndNothingElseHappens) {
    // In turn: no data, null data, no JSON at all, a string where the icon array belongs, and
    // sortIds of 1e40 and 4294967296 (2 to the power 32), both too large for a 32-bit integer.
    for (const char* body : {R"({"code":200})", R"({"data":null})", "not json", R"({"data":{"icon":"x"}})",
                             R"({"data":{"icon":[{"sortId":1e40,"packageName":"https://a.org/com.a.b.png"}]}})",
                             R"({"data":{"icon":[{"sortId":4294967296,"packageName":"https://a.org/com.a.b.png"}]}})"}) {
        Answer(body);
        // A new capture for each body, so an error logged for an earlier one does not end this
        // wait.
        LogCapture log;
        MatrixManager* m = Start();
        EXPECT_TRUE(FramesUntil([&] { return log.Contains("AnalyzeJson error: "); })) << body;
        EXPECT_TRUE(log.Contains(LogType::Error, std::string("DownloadText: ") + body));
        EXPECT_FALSE(m->listRead());
        // Removes this round's manager and lets a frame pass before the next one starts.
        GameObject::Destroy(m->gameObject());
        scope.Frame();
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(MatrixTest, FailedAndRefusedIconsKeepThePanelClosed) {
    // One good icon, one 404, one oversized picture, one file name with characters that don't
    // belong in a package name, and one address that is not a web address.
    Answer(ListOf({Icon("com.example.paint.png"), Icon("com.example.missing.png"), Icon("com.example.bomb.png"),
                   Icon("com.x&id=evil.png"), "file:///etc/com.example.local.png"}));
    LogCapture log;
    MatrixManager* m = Start();
    // The good icon may come after the two failures; wait for every download to settle.
    ASSERT_TRUE(FramesUntil([&] { return log.Count("LoadImageFromUrl error: ") == 2 && m->finishCount() == 1; }));
    scope.Frames(5);
    // iconCount is the length of the list, refused entries included, while finishCount counts only
    // pictures that arrived. 1 never reaches 5, so the panel stays closed.
    EXPECT_EQ(m->iconCount(), 5);
    EXPECT_EQ(m->finishCount(), 1);
    EXPECT_EQ(m->iconDict.size(), 3u);  // the two refused entries are not listed
    EXPECT_EQ(log.Count("cross-promotion entry refused"), 2);
    EXPECT_TRUE(log.Contains("picture of 100000 x 100000 pixels is refused"));
    EXPECT_TRUE(shown.empty());
    EXPECT_NE(m->IconOf("com.example.paint"), nullptr);
    // This entry was accepted and listed, but its picture failed, so there is no icon to return.
    EXPECT_EQ(m->IconOf("com.example.missing"), nullptr);
}

TEST_F(MatrixTest, ServerErrorsAreToldApart) {
    // First the server answers with an error status; after Stop nothing answers at all. Each case
    // must log its own message.
    listStatus = 500;
    Answer("busy");
    LogCapture log;
    Start();
    EXPECT_TRUE(FramesUntil([&] { return log.Contains("[POST] HTTP 协议错误（服务器返回了 4xx/5xx）: HTTP/1.1 500, Code: 500"); }));

    server->Stop();
    Start();
    EXPECT_TRUE(FramesUntil([&] { return log.Contains("[POST] 连接错误（通常是网络/SSL/超时）: "); }));
}

TEST_F(MatrixTest, UntrustedCertificatesAreRefused) {
    // Takes the server's certificate out of the bundle again, so the connection fails before a
    // list can be read, and it is logged as a connection error rather than an HTTP one.
    Web::SetCaBundle("");
    Answer(ListOf({Icon("com.example.paint.png")}));
    LogCapture log;
    MatrixManager* m = Start();
    EXPECT_TRUE(FramesUntil([&] { return log.Contains("[POST] 连接错误（通常是网络/SSL/超时）: "); }));
    EXPECT_FALSE(m->listRead());
}

TEST(MatrixPackageNames, AreTheIconFileNamesWithoutExtension) {
    // The name is the last path segment up to its last dot, after query and fragment are dropped
    // and percent escapes decoded (%2E becomes a dot). Without an extension the last part of the
    // package is cut instead: "com.example.paint" gives "com.example".
    struct Case {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://cdn.example.org/icons/com.example.paint.png", "com.example.paint"},
        {"https://cdn.example.org/icons/com.example.paint", "com.example"},
        {"https://cdn.example.org/icons/com.example.paint.png?size=2#x", "com.example.paint"},
        {"https://cdn.example.org/a%20b/com.example%2Epaint.png", "com.example.paint"},
        {"https://cdn.example.org", ""},
        {"not an address", ""},
        {"/icons/com.example.paint.png", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MatrixManager::ExtractPackageName(c.url), c.name) << c.url;
}

}  // namespace
