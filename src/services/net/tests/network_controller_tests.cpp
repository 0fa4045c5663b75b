/*
 * Runs NetworkController against local servers and checks answer texts, callback results and log
 * lines together. The fixture starts an HTTPS server with one handler per situation and points the
 * web layer at its certificate; PostAndWait turns the callback of a POST into a plain result. The
 * tests without the fixture cover servers that give no answer and the envelope parser, which needs
 * no network. The limits are process-wide statics, so a test that changes one relies on its being
 * set back afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/core/log.h"
#include "platform/web/test_servers.h"
#include "services/net/network_controller.h"

using namespace test_servers;

namespace {

// The publisher's servers speak HTTPS; the test server's certificate is trusted only here.
class NetworkControllerTest : public ::testing::Test {
protected:
    // One certificate serves the whole suite, while every test gets a server of its own.
    static void SetUpTestSuite() { cert = MakeSelfSignedCertificate(std::string(GAME_BINARY_DIR) + "/test-certs/services_net"); }

    void SetUp() override {
        Web::SetCaBundle(cert.certPem);
        server = std::make_unique<LocalServer>(cert);
        // The handlers are registered before Start, so that no request can find a path missing.
        server->server().Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
            // Only the first call fails, so a single retry is enough to succeed.
            if (flakyCalls++ == 0) {
                res.status = 500;
                res.set_content("busy", "text/plain");
            } else {
                res.set_content("second time lucky", "text/plain");
            }
        });
        server->server().Get("/escaped", [](const httplib::Request&, httplib::Response& res) {
            // In the raw string the backslashes are sent as they stand, so it is RegexUnescape
            // that has to decode them, including the surrogate pair.
            res.set_content(R"({"text":"\u4f60\u597d \ud83c\udfa8\n"})", "application/json");
        });
        server->server().Get("/bad-escape", [](const httplib::Request&, httplib::Response& res) {
            // \q is a letter escape without meaning, which makes RegexUnescape throw.
            res.set_content(R"(C:\qfolder)", "text/plain");
        });
        server->server().Get("/not-utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok\xFF", "text/plain");
        });
        server->server().Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'z'), "text/plain");
        });
        server->server().Post("/submit", [this](const httplib::Request& req, httplib::Response& res) {
            lastBody = req.body;
            lastContentType = req.get_header_value("Content-Type");
            lastSign = req.get_header_value("apiSign");
            res.set_content(postAnswer, "application/json");
        });
        server->Start();
    }
    void TearDown() override {
        // Ends what is still running before the server and the members that its handlers use are
        // destroyed.
        Web::CancelAll();
        Web::SetCaBundle("");
        NetworkController::defaultTimeout = 5;
        NetworkController::maxAnswerBytes = 1u << 20;
    }

    struct PostResult {
        bool done = false, ok = false;
        std::string text;
    };
    PostResult PostAndWait(const std::string& url, const std::string& body, HeaderList headers = {}) {
        PostResult r;
        // The callback writes to r by reference, so r has to outlive the request; the wait below
        // keeps this function from returning before the callback has run.
        NetworkController::PostRequest(url, body, std::move(headers), [&r](bool ok, std::string text) {
            r.done = true;
            r.ok = ok;
            r.text = std::move(text);
        });
        EXPECT_TRUE(PumpUntil([&] { return r.done; }, 5));
        return r;
    }

    static inline CertificateFiles cert;
    std::unique_ptr<LocalServer> server;
    std::atomic<int> flakyCalls{0};
    // The body that /submit sends back; tests set it before they post.
    std::string postAnswer = R"({"code":200,"data":"","message":"ok"})";
    std::string lastBody, lastContentType, lastSign;
};

TEST_F(NetworkControllerTest, GetRetriesOnceAfterAServerError) {
    LogCapture log;
    EXPECT_EQ(RunToEnd(NetworkController::Get(server->Url("/flaky"))), "second time lucky");
    // One line and not two: the first attempt logs its 500, the second succeeds and logs nothing.
    EXPECT_EQ(log.Count("请求配置失败，responseCode:500"), 1);
    EXPECT_EQ(flakyCalls, 2);
}

TEST_F(NetworkControllerTest, GetDecodesEscapesAndFailsOnUnknownOnes) {
    EXPECT_EQ(RunToEnd(NetworkController::Get(server->Url("/escaped"))), "{\"text\":\"你好 🎨\n\"}");
    // The task is kept in a variable, because its faulted state is what gets checked here and not
    // a result.
    Task<std::string> bad = NetworkController::Get(server->Url("/bad-escape"));
    EXPECT_TRUE(PumpUntil([&] { return bad.IsCompleted(); }));
    EXPECT_TRUE(bad.IsFaulted());
}

TEST_F(NetworkControllerTest, GetTakesInBadBytesAndCapsLargeAnswers) {
    LogCapture log;
    // The lone byte 0xFF comes back as the three bytes of U+FFFD, so three bytes received become
    // five.
    EXPECT_EQ(RunToEnd(NetworkController::Get(server->Url("/not-utf8"))), "ok\xEF\xBF\xBD");
    EXPECT_TRUE(log.Contains(LogType::Error, "not valid UTF-8"));

    NetworkController::maxAnswerBytes = 1024;
    EXPECT_EQ(RunToEnd(NetworkController::Get(server->Url("/large"))), "");
    // The 4096 bytes exceed the cap of 1024 on both attempts, and each attempt logs its own line.
    EXPECT_EQ(log.Count("larger than 1024 bytes"), 2);
}

TEST_F(NetworkControllerTest, PostReportsTheEnvelopeCode) {
    LogCapture log;
    // The HTTP status is still 200 here; only the envelope says 500. The request therefore counts
    // as answered and is not repeated, yet it is reported as failed with its text intact.
    postAnswer = R"({"code":500,"data":"","message":"rejected"})";
    PostResult rejected = PostAndWait(server->Url("/submit"), "{}");
    EXPECT_FALSE(rejected.ok);
    EXPECT_EQ(rejected.text, postAnswer);
    EXPECT_EQ(log.Count("post error,url:" + server->Url("/submit") + ",res:" + postAnswer), 1);

    log.Clear();
    postAnswer = R"({"code":200,"data":"\u5df2\u6536\u5230","message":"ok"})";
    // The lower-case name checks that the header replaces the default without regard to case: the
    // server must see the type without the default's charset.
    PostResult accepted = PostAndWait(server->Url("/submit"), "{\"a\":\"你\"}", {{"content-type", "application/json"}, {"apiSign", "abc"}});
    EXPECT_TRUE(accepted.ok);
    EXPECT_EQ(accepted.text, R"({"code":200,"data":"已收到","message":"ok"})");
    // A successful POST logs nothing at all, neither an error nor a warning.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(lastBody, "{\"a\":\"你\"}");
    EXPECT_EQ(lastContentType, "application/json");
    EXPECT_EQ(lastSign, "abc");

    // Status 200 with a body that does not parse: the callback still gets the text, but the empty
    // envelope has code 0 and so reports failure.
    postAnswer = "not json";
    PostResult garbled = PostAndWait(server->Url("/submit"), "{}");
    EXPECT_FALSE(garbled.ok);
    EXPECT_EQ(garbled.text, "not json");
    EXPECT_TRUE(log.Contains(LogType::Warning, "JsonMapper error: "));
}

TEST(NetworkControllerSilent, NoAnswerGivesUpAfterTwoAttempts) {
    SilentServer silent;
    // Two attempts of one second each take about two seconds, which fits into the four allowed
    // below.
    NetworkController::defaultTimeout = 1;
    LogCapture log;
    EXPECT_EQ(RunToEnd(NetworkController::Get(silent.Url("/config")), 4.0), "");
    EXPECT_EQ(log.Count("请求配置失败，请检查网络！"), 2);

    log.Clear();
    // Both start with values that the callback must change, so the checks further down cannot pass
    // on untouched variables.
    bool done = false, ok = true;
    std::string text = "unset";
    NetworkController::PostRequest("http://127.0.0.1:1/refused", "{}", {}, [&](bool o, std::string t) {
        done = true;
        ok = o;
        text = t;
    });
    EXPECT_TRUE(PumpUntil([&] { return done; }, 4.0));
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "");
    // One line for each attempt with code 0, as no status arrived, and then a single closing line
    // for the whole request.
    EXPECT_EQ(log.Count("post request error,result:0"), 2);
    EXPECT_EQ(log.Count("post error,url:http://127.0.0.1:1/refused,res:"), 1);
    // Set back by hand, because this test does not use the fixture and its TearDown.
    NetworkController::defaultTimeout = 5;
}

// Each row gives a text, the envelope expected from it and whether a warning is due. Absent and
// null members are fine; a wrong type, a number that does not convert or broken JSON must give the
// empty envelope, even where "code" alone was readable. The row with -2147483648 is the lowest
// value that still fits.
TEST(RequestCallbackDataTest, EnvelopesAreReadByMemberName) {
    struct Case {
        const char* text;
        int code;
        const char* data;
        const char* message;
        bool warns;
    } cases[] = {
        {R"({"code":200,"data":"x","message":"m"})", 200, "x", "m", false},
        {R"({"message":"only","extra":[1,2]})", 0, "", "only", false},
        {R"({"code":200,"data":null})", 200, "", "", false},
        {R"({"code":"200"})", 0, "", "", true},
        {R"({"code":1e3})", 0, "", "", true},
        {R"({"code":99999999999})", 0, "", "", true},
        {R"({"code":1e40})", 0, "", "", true},
        {R"({"code":18446744073709551615})", 0, "", "", true},  // must not wrap to -1
        {R"({"code":-2147483648})", -2147483648, "", "", false},
        {R"({"code":200,"data":{"a":1}})", 0, "", "", true},
        {R"([1,2,3])", 0, "", "", true},
        {R"({"code":200,)", 0, "", "", true},
    };
    for (const Case& c : cases) {
        // A new capture for every row, so that a warning from an earlier one cannot satisfy a
        // later check.
        LogCapture log;
        RequestCallbackData d = NetworkController::CheckRequestData(c.text);
        EXPECT_EQ(d.code, c.code) << c.text;
        EXPECT_EQ(d.data, c.data) << c.text;
        EXPECT_EQ(d.message, c.message) << c.text;
        EXPECT_EQ(log.Contains(LogType::Warning, "JsonMapper error: "), c.warns) << c.text;
    }
}

}  // namespace
