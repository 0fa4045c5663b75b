/*
 * Exercises the web request layer end to end against real servers on loopback addresses, with no
 * faked transport. A test builds a request, sends it and pumps web completions, coroutines and
 * posted work until the answer arrives, then checks the result kind, status, body and error text.
 * The fixture gives its tests a running plain HTTP server; the timeout and TLS tests set up their
 * own. Requests and the CA bundle live in process-wide state, so a test has to leave both as it
 * found them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/web/test_servers.h"
#include "platform/web/web_request.h"

using namespace test_servers;

namespace {

// The completion writes to locals by reference, so `timeoutSeconds` has to outlast the request's
// own `timeoutMs`: by default 5 s against the 3000 ms that Get() sets. curl's timeout then ends
// the request first and the completion runs while the locals still exist.
WebResponse SendAndWait(WebRequest request, double timeoutSeconds = 5.0) {
    bool done = false;
    WebResponse out;
    Web::Send(std::move(request), [&](WebResponse r) {
        out = std::move(r);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done; }, timeoutSeconds));
    return out;
}

WebRequest Get(const std::string& url) {
    WebRequest r;
    r.url = url;
    r.timeoutMs = 3000;
    return r;
}

// Handlers are registered before Start(), as LocalServer asks. gtest builds a new fixture object
// for each test, so a test may stop its server without affecting the next one.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server().Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_header_value("X-Who"), "text/plain");
        });
        server.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2048, 'x'), "text/plain");
        });
        // Four parts of 512 bytes make 2048, as for /big, but chunked encoding announces no total
        // length. A size cap can therefore only take hold while the body is arriving.
        server.server().Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string part(512, 'y');
                for (int i = 0; i < 4; ++i) sink.write(part.data(), part.size());
                sink.done();
                return true;
            });
        });
        server.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server.Start();
    }
    // The transfers belong to a static object that outlives the fixture; a request left over here
    // would otherwise complete during a later test.
    void TearDown() override { Web::CancelAll(); }

    LocalServer server;
};

TEST_F(WebTest, GetDeliversStatusBodyAndSendsHeaders) {
    WebRequest r = Get(server.Url("/hello"));
    r.headers = {{"X-Who", "painter"}};
    WebResponse res = SendAndWait(r);
    EXPECT_EQ(res.result, WebResult::Success);
    EXPECT_EQ(res.responseCode, 200);
    EXPECT_EQ(res.body, "hello painter");
    EXPECT_TRUE(res.error.empty());
}

TEST_F(WebTest, PostSendsRawBodyWithItsContentType) {
    WebRequest r;
    r.method = "POST";
    r.url = server.Url("/echo");
    r.body = std::string(3000, 'b') + "{\"k\":1}";  // long enough that curl would otherwise wait for 100-continue
    r.headers = {{"Content-Type", "application/json;charset=utf-8"}};
    r.timeoutMs = 3000;
    WebResponse res = SendAndWait(r);
    ASSERT_EQ(res.result, WebResult::Success);
    // The echoed type shows that the caller's Content-Type replaces the default one, and the
    // echoed body that all 3007 bytes arrived.
    EXPECT_EQ(res.body, "application/json;charset=utf-8|" + r.body);
}

// Goes through the kinds in turn: an answer with an error status keeps its code and body, an
// answer over the cap loses its body, and a refused connection has no status at all.
TEST_F(WebTest, FailureKindsAreToldApart) {
    WebResponse missing = SendAndWait(Get(server.Url("/missing")));
    EXPECT_EQ(missing.result, WebResult::ProtocolError);
    EXPECT_EQ(missing.responseCode, 404);
    EXPECT_EQ(missing.body, "no such page");

    WebRequest capped = Get(server.Url("/big"));
    capped.maxResponseBytes = 1024;
    WebResponse big = SendAndWait(capped);
    EXPECT_EQ(big.result, WebResult::DataProcessingError);
    // The error text quotes the cap. The body must be empty so that a cut-off answer is not
    // mistaken for a whole one.
    EXPECT_NE(big.error.find("1024"), std::string::npos);
    EXPECT_TRUE(big.body.empty());

    WebRequest cappedChunked = Get(server.Url("/big-chunked"));
    cappedChunked.maxResponseBytes = 1024;
    EXPECT_EQ(SendAndWait(cappedChunked).result, WebResult::DataProcessingError);

    server.Stop();  // nobody listens on the port any more
    WebResponse refused = SendAndWait(Get(server.Url("/hello")));
    EXPECT_EQ(refused.result, WebResult::ConnectionError);
    EXPECT_EQ(refused.responseCode, 0);
    EXPECT_FALSE(refused.error.empty());
}

TEST_F(WebTest, OnlyHttpIsSpokenEvenAcrossRedirects) {
    // Here the scheme of the address itself is refused; in the second request the first hop is
    // ordinary HTTP and the refusal comes only when curl is about to follow the Location header.
    EXPECT_EQ(SendAndWait(Get("file:///etc/hostname")).result, WebResult::ConnectionError);
    WebResponse redirected = SendAndWait(Get(server.Url("/to-file")));
    EXPECT_EQ(redirected.result, WebResult::ConnectionError);
    EXPECT_TRUE(redirected.body.empty());
}

// Both requests are rejected while being configured, the earliest possible failure. Even then the
// caller must get control back from Send before its completion runs, so the flags are checked
// before and after a single Poll, which is enough because no network is involved.
TEST_F(WebTest, CompletionNeverRunsInsideSend) {
    bool done = false;
    WebResponse out;
    WebRequest bad;  // no address
    Web::Send(bad, [&](WebResponse r) {
        out = r;
        done = true;
    });
    WebRequest injected = Get(server.Url("/hello"));
    // A line break inside a value would end the header line and start a second one, so the request
    // is refused as a whole.
    injected.headers = {{"X-Who", "a\r\nX-Evil: 1"}};
    bool injectedDone = false;
    Web::Send(injected, [&](WebResponse r) {
        EXPECT_EQ(r.result, WebResult::ConnectionError);
        injectedDone = true;
    });
    EXPECT_FALSE(done);
    EXPECT_FALSE(injectedDone);
    Web::Poll();
    EXPECT_TRUE(done);
    EXPECT_TRUE(injectedDone);
    EXPECT_EQ(out.result, WebResult::ConnectionError);
}

TEST_F(WebTest, AwaitableFormResumesWithTheAnswer) {
    // The lambda captures nothing and takes the address by value: the coroutine frame then owns
    // all it needs after the first suspension. A 404 comes back as a normal response, not as an
    // exception.
    auto step = [](std::string url) -> Task<std::string> {
        WebRequest r;
        r.url = url;
        r.timeoutMs = 3000;
        WebResponse res = co_await Web::SendAsync(r);
        co_return std::to_string(res.responseCode) + ":" + res.body;
    };
    EXPECT_EQ(RunToEnd(step(server.Url("/missing"))), "404:no such page");
}

// The connection itself succeeds, so only the limit on the whole transfer can end it. The pump's 3
// s leave ample room for the 300 ms timeout to fire first.
TEST(WebTimeout, ServerThatNeverAnswersTimesOut) {
    SilentServer silent;
    WebRequest r;
    r.url = silent.Url("/never");
    r.timeoutMs = 300;
    WebResponse res = SendAndWait(r, 3.0);
    EXPECT_EQ(res.result, WebResult::ConnectionError);
    EXPECT_EQ(res.responseCode, 0);
}

TEST(WebTls, CertificatesAreVerified) {
    CertificateFiles cert = MakeSelfSignedCertificate(std::string(GAME_BINARY_DIR) + "/test-certs/platform_web");
    LocalServer tls(cert);
    tls.server().Get("/secure", [](const httplib::Request&, httplib::Response& res) { res.set_content("sealed", "text/plain"); });
    tls.Start();

    WebResponse untrusted = SendAndWait(Get(tls.Url("/secure")));
    EXPECT_EQ(untrusted.result, WebResult::ConnectionError);
    EXPECT_TRUE(untrusted.body.empty());

    // The bundle is read when a request is sent and applies to whatever follows, so it is set just
    // before the request and reset once the answer is in.
    Web::SetCaBundle(cert.certPem);
    WebResponse trusted = SendAndWait(Get(tls.Url("/secure")));
    Web::SetCaBundle("");
    EXPECT_EQ(trusted.result, WebResult::Success);
    EXPECT_EQ(trusted.body, "sealed");

    // The certificate names 127.0.0.1 and localhost only: the same certificate served from
    // another address is refused even though it is trusted.
    LocalServer otherAddress(cert, "127.0.0.2");
    otherAddress.server().Get("/secure", [](const httplib::Request&, httplib::Response& res) { res.set_content("sealed", "text/plain"); });
    otherAddress.Start();
    Web::SetCaBundle(cert.certPem);
    WebResponse wrongName = SendAndWait(Get(otherAddress.Url("/secure")));
    Web::SetCaBundle("");
    EXPECT_EQ(wrongName.result, WebResult::ConnectionError);
    EXPECT_NE(wrongName.error.find("127.0.0.2"), std::string::npos) << wrongName.error;
}

// Status 307 makes the client repeat the method and the body at the new address, so following the
// first redirect would send the POST body unencrypted. The counter on the plain server shows
// whether that happened.
TEST(WebTls, SecureRequestIsRedirectedOnlyToHttps) {
    // A folder of its own: the HTTP client keeps a trust store it has read, by file name.
    CertificateFiles cert = MakeSelfSignedCertificate(std::string(GAME_BINARY_DIR) + "/test-certs/platform_web_redirect");
    LocalServer plain;
    int plainHits = 0;
    std::string plainBody;
    plain.server().Post("/feedback", [&](const httplib::Request& req, httplib::Response& res) {
        ++plainHits;
        plainBody = req.body;
        res.set_content("{\"code\":200}", "application/json");
    });
    plain.Start();
    LocalServer tls(cert);
    // Both the address and the port are needed here, and the port is known only after `plain` has
    // been started.
    const std::string clearTarget = plain.Url("/feedback");
    tls.server().Post("/feedback", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 307;
        res.set_header("Location", clearTarget);
    });
    tls.server().Post("/hop", [](const httplib::Request&, httplib::Response& res) {
        res.status = 307;
        res.set_header("Location", "/landed");
    });
    tls.server().Post("/landed", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("landed:" + req.body, "text/plain");
    });
    tls.Start();
    Web::SetCaBundle(cert.certPem);

    // Get() supplies the address and the timeout; the method is then changed to POST.
    WebRequest post = Get(tls.Url("/feedback"));
    post.method = "POST";
    post.body = R"({"email":"someone@example.org","message":"private"})";
    LogCapture log;
    WebResponse refused = SendAndWait(post);
    EXPECT_EQ(refused.result, WebResult::ConnectionError);
    EXPECT_TRUE(refused.body.empty());
    EXPECT_NE(refused.error.find("refused"), std::string::npos) << refused.error;
    EXPECT_EQ(plainHits, 0) << "the body went out in clear text: " << plainBody;
    EXPECT_EQ(log.Count("only redirected to https"), 1);

    // Within https, redirects are followed as before; a plain request may still go anywhere.
    WebRequest hop = post;
    // The Location of /hop is a bare path, which resolves against the current https address. The
    // echoed body shows that the 307 carried the POST along.
    hop.url = tls.Url("/hop");
    WebResponse landed = SendAndWait(hop);
    EXPECT_EQ(landed.result, WebResult::Success) << landed.error;
    EXPECT_EQ(landed.body, "landed:" + post.body);
    Web::SetCaBundle("");

    // The same handler does answer a direct plain request, so the earlier count of 0 came from the
    // refusal and not from a server that could not be reached.
    WebRequest clear = post;
    clear.url = plain.Url("/feedback");
    EXPECT_EQ(SendAndWait(clear).result, WebResult::Success);
    EXPECT_EQ(plainHits, 1);
}

}  // namespace
