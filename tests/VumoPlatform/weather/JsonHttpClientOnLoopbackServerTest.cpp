/*
 * Drives the JSON client over real loopback connections and checks what its completion receives: a
 * parsed object, or an error whose domain tells a failed connection from a bad answer. Each test
 * sets up a path on a local HTTP server, starts a request and runs the event loop until the
 * completion has stored its result. Timeouts go through a manually advanced scheduler, so fifteen
 * seconds pass without waiting. The last two tests cover lifetime: a client destroyed during a
 * request, and one destroyed by its own completion.
 */
#include "VumoPlatform/network/JsonHttpClient.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include "support/HttpTestServer.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

using test::HttpTestServer;

// Handed to the client as its own error domain; the table of failures expects it for every bad
// answer that did arrive.
constexpr char domain[] = "VumoTestError";

// Turns the asynchronous get() into a call that returns its result. It also requires that the
// completion never runs inside get(), so a caller can rely on get() returning first.
ServiceResult<QJsonObject> fetch(JsonHttpClient& client, const QUrl& url) {
    std::optional<ServiceResult<QJsonObject>> result;
    client.get(url, [&](ServiceResult<QJsonObject> answer) { result = std::move(answer); });
    EXPECT_FALSE(result.has_value()) << "completed inside get()";
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); })) << url.toString().toStdString();
    // If the wait ran out, an error takes the place of the missing answer, so callers can inspect
    // the variant without reading an empty optional.
    return result.value_or(ServiceError{"no answer", 0, {}, {}});
}

// A port nobody listens on.
QUrl refusedURL() {
    // Listening on port 0 lets the system pick a free port. The number has to be read before
    // close(), since a closed server reports port 0.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    return url;
}

// A JSON object of exactly `size` bytes.
QByteArray objectOfSize(qint64 size) {
    // The frame around the filler takes 8 bytes, six before it and two after. A size of 10 gives
    // {"a":"xx"}. Sizes below 8 cannot be met.
    return R"({"a":")" + QByteArray(size - 8, 'x') + R"("})";
}

TEST(JsonHttpClientOnLoopbackServer, GetsTheObjectNamingTheApplication) {
    HttpTestServer server;
    ASSERT_TRUE(server.isListening());
    // The last field says whether the answer declares its length.
    server.answer("/data", {200, R"({"answer": 42})", "application/json", {}, true});
    JsonHttpClient client(domain);

    const auto result = fetch(client, server.url("/data?x=1"));
    ASSERT_TRUE(std::holds_alternative<QJsonObject>(result));
    EXPECT_EQ(std::get<QJsonObject>(result), (QJsonObject{{"answer", 42}}));
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query.queryItemValue("x"), "1");
    const QString agent = QString::fromLatin1(request.headers.value("user-agent"));
    EXPECT_TRUE(QRegularExpression(R"(^VumoNotch/\d+\.\d+\.\d+$)").match(agent).hasMatch())
        << agent.toStdString();
    // The header must be the very bytes userAgent() returns, which lets other tests compare
    // against that function alone.
    EXPECT_EQ(agent.toLatin1(), JsonHttpClient::userAgent());
}

TEST(JsonHttpClientOnLoopbackServer, FollowsARedirectOnTheSameServer) {
    HttpTestServer server;
    server.answer("/old", {302, {}, "text/plain", {{"Location", server.url("/new").toEncoded()}}, true});
    server.answer("/new", {200, R"({"moved": true})", "application/json", {}, true});
    JsonHttpClient client(domain);

    const auto result = fetch(client, server.url("/old"));
    ASSERT_TRUE(std::holds_alternative<QJsonObject>(result));
    EXPECT_EQ(std::get<QJsonObject>(result), (QJsonObject{{"moved", true}}));
}

TEST(JsonHttpClientOnLoopbackServer, AnswersUpToOneMebibyteAreTaken) {
    // The limit is inclusive: exactly maximumAnswerBytes is accepted, and the table of failures
    // below shows that one byte more is refused. Both ways of sending are tried, because without a
    // declared length the size is known only from the bytes received.
    for (const bool declaresLength : {true, false}) {
        HttpTestServer server;
        server.answer(
            "/big",
            {200, objectOfSize(JsonHttpClient::maximumAnswerBytes), "application/json", {}, declaresLength});
        JsonHttpClient client(domain);
        const auto result = fetch(client, server.url("/big"));
        EXPECT_TRUE(std::holds_alternative<QJsonObject>(result)) << declaresLength;
    }
}

TEST(JsonHttpClientOnLoopbackServer, EachFailureIsInItsDomain) {
    const QString network = ServiceError::networkDomain;
    // One byte over the limit. The rows that send it capture it by reference, so it has to outlive
    // the loop.
    const QByteArray tooBig = objectOfSize(JsonHttpClient::maximumAnswerBytes + 1);
    // `serve` prepares the answer for "/"; a null one selects a port that refuses connections.
    // `code` holds an HTTP status, one of the client's own codes or a QNetworkReply error,
    // depending on the row.
    const struct {
        const char* name;
        std::function<void(HttpTestServer&)> serve;
        QString domain;
        long code;
    } rows[] = {
        {"service unavailable",
         [](HttpTestServer& s) {
             // The body is a valid object, yet the status decides: the result is an error with
             // code 503.
             s.answer("/", {503, R"({"reason": "busy"})", "application/json", {}, true});
         },
         domain, 503},
        {"not found",
         [](HttpTestServer& s) {
             s.answer("/", {404, {}, "text/plain", {}, true});
         },
         domain, 404},
        {"not JSON",
         [](HttpTestServer& s) {
             s.answer("/", {200, "<html>Maintenance</html>", "text/html", {}, true});
         },
         domain, JsonHttpClient::malformedAnswerCode},
        {"empty body",
         [](HttpTestServer& s) {
             s.answer("/", {200, {}, "application/json", {}, true});
         },
         domain, JsonHttpClient::malformedAnswerCode},
        {"array",
         [](HttpTestServer& s) {
             // Valid JSON is not enough; the top level has to be an object.
             s.answer("/", {200, "[1, 2]", "application/json", {}, true});
         },
         domain, JsonHttpClient::malformedAnswerCode},
        {"over the limit, length declared",
         [&](HttpTestServer& s) {
             s.answer("/", {200, tooBig, "application/json", {}, true});
         },
         domain, JsonHttpClient::oversizedAnswerCode},
        {"over the limit, streamed",
         [&](HttpTestServer& s) {
             s.answer("/", {200, tooBig, "application/json", {}, false});
         },
         domain, JsonHttpClient::oversizedAnswerCode},
        {"closed without an answer", [](HttpTestServer& s) { s.dropConnection("/"); }, network,
         QNetworkReply::RemoteHostClosedError},
        {"refused", nullptr, network, QNetworkReply::ConnectionRefusedError},
    };
    for (const auto& row : rows) {
        HttpTestServer server;
        JsonHttpClient client(domain);
        // The URL of the refused row belongs to no server; the one created for that row is never
        // asked.
        const QUrl url = row.serve ? server.url("/") : refusedURL();
        if (row.serve) {
            row.serve(server);
        }
        const auto result = fetch(client, url);
        ASSERT_TRUE(std::holds_alternative<ServiceError>(result)) << row.name;
        const auto& error = std::get<ServiceError>(result);
        EXPECT_EQ(error.domain, row.domain) << row.name;
        EXPECT_EQ(error.code, row.code) << row.name;
        EXPECT_FALSE(error.description.isEmpty()) << row.name;
        // The full description names the URL asked for, whichever way the request failed.
        EXPECT_TRUE(error.fullDescription.contains(url.toString())) << row.name;
    }
}

// The connection is real but the time is not: the timeout runs on the scheduler passed to the
// client, so the test decides when it expires.
TEST(JsonHttpClientOnLoopbackServer, ASilentServerTimesOutAfterFifteenSeconds) {
    kit::ManualClock clock;
    ManualScheduler scheduler(clock);
    HttpTestServer server;
    server.staySilent("/");
    JsonHttpClient client(domain, &scheduler);

    std::optional<ServiceResult<QJsonObject>> result;
    client.get(server.url("/"), [&](ServiceResult<QJsonObject> answer) { result = std::move(answer); });
    // Time moves only after the request has arrived, so it is the server's silence that is timed.
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));
    // The constant is in milliseconds and advance() takes seconds: 15000 / 1000.0 - 0.1 gives
    // 14.9, just short of the limit.
    scheduler.advance(JsonHttpClient::timeoutMilliseconds / 1000.0 - 0.1);
    // Gives a completion that came too early the chance to be delivered before its absence is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.has_value());

    // Brings the total to the full fifteen seconds.
    scheduler.advance(0.1);
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    const auto& error = std::get<ServiceError>(*result);
    EXPECT_TRUE(error.isNetwork());
    EXPECT_EQ(error.code, QNetworkReply::TimeoutError);
}

// Destroying the client cancels its request: neither a late answer nor the timeout may reach the
// completion afterwards.
TEST(JsonHttpClientOnLoopbackServer, NothingRunsOnceTheClientIsGone) {
    kit::ManualClock clock;
    ManualScheduler scheduler(clock);
    HttpTestServer server;
    server.answer("/", {200, R"({"late": true})", "application/json", {}, true});
    // The answer is held back, so the request is still open when the client goes out of scope
    // below.
    server.hold();
    bool completed = false;
    {
        JsonHttpClient client(domain, &scheduler);
        client.get(server.url("/"), [&](auto) { completed = true; });
        ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));
    }
    // The server seeing the connection close shows that the client's destruction ended the
    // transfer itself, not just the callback.
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 0; }));
    server.release();
    // Sixty seconds is well past the timeout, so a timer that survived the client would fire here.
    scheduler.advance(60);
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
}

TEST(JsonHttpClientOnLoopbackServer, ACompletionMayDestroyTheClient) {
    HttpTestServer server;
    server.answer("/", {200, R"({})", "application/json", {}, true});
    auto client = std::make_unique<JsonHttpClient>(domain);
    bool completed = false;
    client->get(server.url("/"), [&](auto) {
        // Destroys the client while it is calling this lambda. The next line still uses a capture,
        // so the client must keep the running completion outside of what it destroys, and must not
        // touch its own members after the call.
        client.reset();
        completed = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return completed; }));
    // Runs events still queued after the destruction, where a late use of the client could
    // surface.
    QCoreApplication::processEvents();
}

} // namespace
} // namespace vumo::platform
