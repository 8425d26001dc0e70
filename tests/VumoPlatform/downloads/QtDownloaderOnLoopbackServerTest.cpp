/*
 * Sends a QtDownloader to an HTTP server owned by the fixture and checks what arrives, what is
 * left on disk and which error code comes back. The downloader answers through a completion
 * callback, so fetch() and download() go through await(), which waits for the callback and returns
 * its result. errorCode() then reduces a result to one number, and contents() reads the target
 * file back. A test registers the server's answer for a path before asking for it. The last test
 * holds answers back instead, to destroy a downloader while its request is open.
 */
#include "VumoPlatform/downloads/linux/QtDownloader.h"

#include "support/HttpTestServer.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

using test::HttpTestServer;

// Turns a call that answers through a callback into one that returns its result. T cannot be
// deduced from a lambda passed as std::function, so callers name it, as in await<QByteArray>.
template <typename T>
ServiceResult<T> await(const std::function<void(std::function<void(ServiceResult<T>)>)>& start) {
    std::optional<ServiceResult<T>> result;
    start([&](ServiceResult<T> answer) { result = std::move(answer); });
    // The result must still be empty when start() returns: a completion has to come later, from
    // the event loop, and not from within the call that asked for it.
    EXPECT_FALSE(result.has_value()) << "completed inside the call";
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    // If the wait runs out, the caller gets an error with code 0, which matches none of the
    // failures expected below, and the failed expectation above has already marked the test.
    return result.value_or(ServiceError{"no answer", 0, {}, {}});
}

ServiceResult<QByteArray> fetch(Downloader& downloader, const QUrl& url, qint64 maximum) {
    return await<QByteArray>([&](auto done) { downloader.fetch(url, maximum, std::move(done)); });
}

ServiceResult<qint64> download(Downloader& downloader, const QUrl& url, const QString& path, qint64 maximum) {
    return await<qint64>([&](auto done) { downloader.download(url, path, maximum, std::move(done)); });
}

// Gives 0 for a success, so tests that expect one check the held alternative as well and print
// this code when that fails.
long errorCode(const auto& result) {
    const auto* error = std::get_if<ServiceError>(&result);
    return error != nullptr ? error->code : 0;
}

// A file that cannot be opened reads as empty, which still differs from the non-empty body it is
// compared with.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class QtDownloaderOnLoopbackServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isListening()); }
    QString target() const { return folder.filePath(QStringLiteral("package.deb")); }

    // Members are destroyed in reverse order, so the downloader goes before the folder it writes
    // into and the server it talks to.
    HttpTestServer server;
    QTemporaryDir folder;
    QtDownloader downloader;
    // 200,003 bytes, with an ending unlike the rest, so a comparison also notices a lost or
    // misplaced tail.
    const QByteArray body = QByteArray(200'000, 'b') + "end";
};

TEST_F(QtDownloaderOnLoopbackServer, FetchesAndDownloadsUpToTheLimit) {
    server.answer("/feed", {200, "<rss/>", "application/rss+xml", {}, true});
    server.answer("/package", {200, body, "application/octet-stream", {}, true});

    // "<rss/>" is exactly 6 bytes, so a body as large as the limit is still accepted. The download
    // below does the same with 200,003.
    const auto feed = fetch(downloader, server.url("/feed"), 6);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(feed));
    EXPECT_EQ(std::get<QByteArray>(feed), "<rss/>");

    const auto written = download(downloader, server.url("/package"), target(), body.size());
    ASSERT_TRUE(std::holds_alternative<qint64>(written)) << errorCode(written);
    EXPECT_EQ(std::get<qint64>(written), body.size());
    EXPECT_EQ(contents(target()), body);
}

// More than the limit: announced in the header, or only found out as it streams in.
TEST_F(QtDownloaderOnLoopbackServer, StopsAndDeletesWhenMoreArrivesThanAllowed) {
    for (const bool declaresLength : {true, false}) {
        server.answer("/package", {200, body, "application/octet-stream", {}, declaresLength});
        // One byte under the body's size, 200,002, is the closest limit that must fail.
        const auto written = download(downloader, server.url("/package"), target(), body.size() - 1);
        EXPECT_EQ(errorCode(written), Downloader::oversizedCode) << declaresLength;
        EXPECT_FALSE(QFile::exists(target())) << declaresLength;

        const auto fetched = fetch(downloader, server.url("/package"), 1000);
        EXPECT_EQ(errorCode(fetched), Downloader::oversizedCode) << declaresLength;
    }
}

TEST_F(QtDownloaderOnLoopbackServer, FollowsRedirectsOnlyWhereTheRulesAllow) {
    server.answer("/moved",
                  {302, {}, "text/plain", {{"Location", server.url("/package").toEncoded()}}, true});
    server.answer("/package", {200, body, "application/octet-stream", {}, true});
    const auto followed = download(downloader, server.url("/moved"), target(), body.size());
    ASSERT_TRUE(std::holds_alternative<qint64>(followed)) << errorCode(followed);
    EXPECT_EQ(contents(target()), body);

    // Plain HTTP off the loopback interface is never asked, not even as a hop.
    server.answer("/away", {302, {}, "text/plain", {{"Location", "http://192.0.2.10/package.deb"}}, true});
    // The target still holds the file from the redirect that was followed, so the check for its
    // absence also shows that a refused download leaves no older file there.
    const auto refused = download(downloader, server.url("/away"), target(), body.size());
    EXPECT_EQ(errorCode(refused), Downloader::refusedRedirectCode);
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_EQ(errorCode(fetch(downloader, server.url("/away"), 1000)), Downloader::refusedRedirectCode);
}

TEST_F(QtDownloaderOnLoopbackServer, RefusesInsecureAddressesAndFailedAnswers) {
    // An insecure address given directly has its own code, different from the one for a redirect
    // to such an address.
    const auto insecure = fetch(downloader, QUrl(QStringLiteral("http://192.0.2.10/appcast.xml")), 1000);
    EXPECT_EQ(errorCode(insecure), Downloader::insecureAddressCode);

    server.answer("/missing", {404, "<html>not here</html>", "text/html", {}, true});
    const auto missing = download(downloader, server.url("/missing"), target(), 1000);
    // The HTTP status itself is the error code, and the body of the error page must not end up in
    // the target file.
    EXPECT_EQ(errorCode(missing), 404);
    EXPECT_FALSE(QFile::exists(target()));

    server.dropConnection("/dropped");
    const auto dropped = fetch(downloader, server.url("/dropped"), 1000);
    ASSERT_TRUE(std::holds_alternative<ServiceError>(dropped));
    // A connection that breaks off has no HTTP status to report, so the error is recognised as a
    // network failure instead.
    EXPECT_TRUE(std::get<ServiceError>(dropped).isNetwork());

    // The server would answer this path with 404, so getting the file error shows that a target
    // that cannot be opened takes precedence over the status.
    const auto unwritable = download(downloader, server.url("/missing"),
                                     folder.filePath(QStringLiteral("no/such/folder/x")), 1000);
    EXPECT_EQ(errorCode(unwritable), Downloader::fileErrorCode);
}

TEST_F(QtDownloaderOnLoopbackServer, NoCompletionRunsAfterTheDownloaderIsGone) {
    server.hold();
    server.answer("/package", {200, body, "application/octet-stream", {}, true});
    bool called = false;
    {
        QtDownloader shortLived;
        shortLived.download(server.url("/package"), target(), body.size(), [&](auto) { called = true; });
        // The request must have reached the server before the scope ends, so that the downloader
        // is destroyed with a transfer under way and not before it began.
        ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));
    }
    // The answer is let go only now, when the downloader that asked for it no longer exists.
    server.release();
    QTemporaryDir later;
    QtDownloader other;
    // Waiting on a second request lets the first one's events run.
    server.answer("/feed", {200, "x", "text/plain", {}, true});
    const auto answer = fetch(other, server.url("/feed"), 10);
    EXPECT_TRUE(std::holds_alternative<QByteArray>(answer));
    EXPECT_FALSE(called);
}

} // namespace
} // namespace vumo::platform
