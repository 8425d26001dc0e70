#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace vumo::test {

// A web server on the loopback interface for the tests of HTTP clients: it answers each path with
// what the test set (a fixture file, a body, any status), or drops or ignores the request, and
// records every request it receives. One request per connection (it answers "Connection: close").
class HttpTestServer {
public:
    struct Request {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        // Without a length the body ends when the connection closes, so a client learns its size
        // only as it arrives.
        bool declaresLength = true;
    };

    // Listens on 127.0.0.1 at a port the system picks.
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool isListening() const;
    QUrl url(const QString& path) const;

    void answer(const QString& path, Answer answer);
    // A fixture file from tests/fixtures/ as the body.
    void serveFixture(const QString& path, const QString& fixture, int status = 200);
    // Closes the connection without a word.
    void dropConnection(const QString& path);
    // Keeps the connection open and never answers.
    void staySilent(const QString& path);

    // Answers only once released; requests are still recorded when they arrive.
    void hold();
    void release();

    const std::vector<Request>& requests() const { return m_requests; }
    // Connections the client has not closed yet.
    int openConnections() const;

private:
    enum class Reply { answer, drop, silent };
    struct Route {
        Reply reply = Reply::answer;
        Answer answer;
    };

    void readFrom(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QString& path);

    QTcpServer* m_server;
    QMap<QString, Route> m_routes;
    std::vector<Request> m_requests;
    bool m_holding = false;
    std::vector<std::pair<QPointer<QTcpSocket>, QString>> m_held;
};

} // namespace vumo::test
