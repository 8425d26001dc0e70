/*
 * Answers HTTP requests from a table of routes, driven by Qt signals, so the thread that made the
 * server must run its event loop for anything to happen. Each new connection feeds readFrom, which
 * collects the request head, records it, and then either calls respond or, while holding, parks
 * the socket until release. The route is looked up when the answer is sent, so one set during a
 * hold still applies to the requests already waiting.
 */
#include "support/HttpTestServer.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace vumo::test {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    // Any other status still gets a phrase to fill the status line; clients go by the number.
    default:
        return "Status";
    }
}

} // namespace

HttpTestServer::HttpTestServer() : m_server(new QTcpServer) {
    m_server->listen(QHostAddress::LocalHost, 0);
    QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readFrom(socket); });
            // The sockets are children of the server and would otherwise pile up until it is
            // destroyed.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

HttpTestServer::~HttpTestServer() {
    // Takes the sockets along as its children, and with them the handlers that point at this
    // object.
    delete m_server;
}

bool HttpTestServer::isListening() const {
    return m_server->isListening();
}

QUrl HttpTestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

void HttpTestServer::answer(const QString& path, Answer answer) {
    // Setting a path again replaces what it did before.
    m_routes[path] = Route{Reply::answer, std::move(answer)};
}

void HttpTestServer::serveFixture(const QString& path, const QString& fixture, int status) {
    QFile file(qEnvironmentVariable("VUMO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/") + fixture);
    Answer served;
    served.status = status;
    if (file.open(QIODevice::ReadOnly)) {
        served.body = file.readAll();
    } else {
        // Loud, so a missing fixture never passes for an empty answer.
        served.status = 500;
        served.body = "missing fixture " + fixture.toUtf8();
    }
    answer(path, std::move(served));
}

void HttpTestServer::dropConnection(const QString& path) {
    m_routes[path] = Route{Reply::drop, {}};
}

void HttpTestServer::staySilent(const QString& path) {
    m_routes[path] = Route{Reply::silent, {}};
}

void HttpTestServer::hold() {
    m_holding = true;
}

void HttpTestServer::release() {
    m_holding = false;
    // Works on a list of its own, so m_held is already empty and ready for a new hold while the
    // answers go out.
    auto held = std::move(m_held);
    m_held.clear();
    for (const auto& [socket, path] : held) {
        // The pointer has become null if the client gave up and its socket was deleted during the
        // hold.
        if (socket) {
            respond(socket, path);
        }
    }
}

int HttpTestServer::openConnections() const {
    int open = 0;
    for (const QTcpSocket* socket : m_server->findChildren<QTcpSocket*>()) {
        // A socket that respond has begun to close is no longer in the connected state, so it is
        // not counted even if the client has yet to notice.
        open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    }
    return open;
}

void HttpTestServer::readFrom(QTcpSocket* socket) {
    // The head of the request is collected in the socket's own property until it is complete.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    // Bytes after the head, such as a request body, are read and dropped, and never set off a
    // second answer.
    if (socket->property("answered").toBool()) {
        return;
    }
    // A head may arrive in pieces: after "GET /a HT" there is no blank line yet, so the text is
    // stored and put in front of the next piece.
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("head", head);
        return;
    }
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = head.left(end).split('\n');
    // Splitting at the line feed leaves a carriage return, which trimmed removes. value gives an
    // empty array for a missing part, so a malformed request line does not index out of range.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QUrl target(QString::fromUtf8(requestLine.value(1)));
    // Routes match the path alone: for "/now?lat=1" the path is "/now" and lat goes into the
    // query.
    Request request{requestLine.value(0), target.path(), QUrlQuery(target), {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
    }
    m_requests.push_back(request);
    if (m_holding) {
        m_held.emplace_back(socket, request.path);
    } else {
        respond(socket, request.path);
    }
}

void HttpTestServer::respond(QTcpSocket* socket, const QString& path) {
    const auto found = m_routes.constFind(path);
    // A path that no test has set gets a 404 with a JSON body.
    const Route route =
        found != m_routes.cend()
            ? *found
            : Route{Reply::answer, Answer{404, R"({"error": "no such path"})", "application/json", {}, true}};
    switch (route.reply) {
    case Reply::silent:
        // The socket stays open and goes on counting in openConnections until the client closes
        // it.
        return;
    case Reply::drop:
        socket->disconnectFromHost();
        return;
    case Reply::answer:
        break;
    }
    const Answer& answer = route.answer;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    if (answer.declaresLength) {
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    }
    for (const auto& [name, value] : answer.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(answer.body);
    // Closes only after the pending bytes are written, so the body is not cut short. For an answer
    // without a length this close also marks its end.
    socket->disconnectFromHost();
}

} // namespace vumo::test
