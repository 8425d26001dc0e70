// Direct save from a real drag source process on a real X server.
#include "VumoPlatform/pasteboard/linux/XdsPromiseReceiver.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using vumo::platform::XdsPromiseReceiver;
using vumo::test::waitUntil;
using Status = XdsPromiseReceiver::Result::Status;

namespace {

// The helper source: a process with a window proposing `name`, answering conversions with `answer`.
class Source {
public:
    // Starts the helper and waits for its first line, the window id in decimal. If none comes the
    // id stays 0, which the tests check before using it. Without content the third argument is
    // left out altogether, which is not the same as passing an empty one.
    Source(const QString& name, const QString& answer,
           const std::optional<QByteArray>& content = std::nullopt) {
        QStringList arguments{name, answer};
        if (content) {
            arguments << QString::fromUtf8(*content);
        }
        m_process.start(qEnvironmentVariable("VUMO_BUILD_DIR") + "/bin/vumo-xds-source", arguments);
        if (waitUntil([&] { return m_process.canReadLine(); })) {
            m_window = m_process.readLine().trimmed().toUInt();
        }
    }
    // Ends the helper with the object, so a loop that makes one source per row never leaves an
    // earlier one running.
    ~Source() {
        m_process.kill();
        m_process.waitForFinished();
    }

    std::uint32_t window() const { return m_window; }

    // The URI the target set, as the source read it on the conversion; empty when none came.
    QByteArray uri() {
        // Returns the next unread line of the helper's output, so a second call would wait for
        // another line, for up to five seconds.
        if (!waitUntil([&] { return m_process.canReadLine(); }, 5000)) {
            return {};
        }
        // Drops the four characters of the "uri " label and keeps the rest of the line.
        return m_process.readLine().trimmed().mid(QByteArrayLiteral("uri ").size());
    }

private:
    QProcess m_process;
    std::uint32_t m_window = 0;
};

class XdsPromiseReceiverOnX11 : public testing::Test {
protected:
    void SetUp() override {
        // xcb_connect returns an object even when it fails, so a null check would miss a display
        // that cannot be reached.
        ASSERT_EQ(xcb_connection_has_error(m_connection.get()), 0);
        ASSERT_TRUE(m_folder.isValid());
    }

    // The source's XdndDirectSave0 property as it stands.
    QByteArray sourceProperty(std::uint32_t window) {
        const char name[] = "XdndDirectSave0";
        xcb_connection_t* connection = m_connection.get();
        // The 0 is only_if_exists, so the server makes the atom if nobody has used the name yet,
        // and does not answer with none.
        auto* atom = xcb_intern_atom_reply(connection,
                                           xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        // The first 0 leaves the property in place after reading. The length is counted in
        // four-byte units, so 1024 allows up to 4096 bytes.
        auto* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        // Copies the bytes out, because the value points into the reply freed just below.
        QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
        std::free(reply);
        std::free(atom);
        return value;
    }

    QStringList folderEntries() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden); }

    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    // A null display name makes xcb use the DISPLAY variable. The connection is opened while the
    // fixture is built, so SetUp can already test it.
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection{xcb_connect(nullptr, nullptr)};
    QTemporaryDir m_folder;
};

TEST_F(XdsPromiseReceiverOnX11, ProposedNamesAreCutToPlainNames) {
    // Only the part after the last slash is expected to stay: "../x" gives "x" and "a/b" gives
    // "b".
    const struct {
        const char* proposed;
        QStringList expected;
    } rows[] = {{"report.txt", {"report.txt"}}, {"../x", {"x"}}, {"a/b", {"b"}}};
    for (const auto& row : rows) {
        Source source(row.proposed, "S");
        ASSERT_NE(source.window(), 0U);
        const XdsPromiseReceiver receiver(m_connection.get(), source.window());
        EXPECT_EQ(receiver.fileNames(), row.expected) << row.proposed;
        EXPECT_TRUE(receiver.fileTypes().isEmpty());
    }
}

TEST_F(XdsPromiseReceiverOnX11, TheSourcesAnswerDecides) {
    const struct {
        const char* label;
        const char* answer;
        std::optional<QByteArray> content;
        Status expected;
    } rows[] = {
        {"written", "S", "hello", Status::saved},
        // Success claimed, yet no file appeared.
        {"claimed", "S", std::nullopt, Status::error},
        {"fall back", "F", std::nullopt, Status::failed},
        {"error", "E", std::nullopt, Status::error},
    };
    // Each row gets a folder of its own, so report-1.txt is free every time and a file saved by
    // one row cannot pass for another's.
    for (const auto& row : rows) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // The proposed name is taken, so the file goes under a numbered one and the other stays.
        QFile existing(folder.filePath("report.txt"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("mine");
        existing.close();
        const QString target = folder.filePath("report-1.txt");

        Source source("report.txt", row.answer, row.content);
        ASSERT_NE(source.window(), 0U);
        const auto result =
            XdsPromiseReceiver(m_connection.get(), source.window()).receive(folder.path(), 5000);

        EXPECT_EQ(result.status, row.expected) << row.label;
        // Only a saved file has a path; for the other results it must be empty, though a target
        // had been chosen and sent to the source.
        EXPECT_EQ(result.path, row.expected == Status::saved ? target : QString()) << row.label;
        QUrl expectedURI = QUrl::fromLocalFile(target);
        expectedURI.setHost(QSysInfo::machineHostName());
        // The line was printed while receive ran, so it shows the URI was set before the source
        // was asked to convert.
        EXPECT_EQ(source.uri(), expectedURI.toEncoded()) << row.label;
        // Asks the X server as well: the URI must still be on the source's window after receive
        // has returned, in the rows that failed too.
        EXPECT_EQ(sourceProperty(source.window()), expectedURI.toEncoded()) << row.label;
        // Whatever the source answered, the file that held the proposed name must keep its
        // content.
        ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
        EXPECT_EQ(existing.readAll(), "mine") << row.label;
        existing.close();
        if (row.expected == Status::saved) {
            QFile written(target);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            // Dereferencing is fine here, as the one row that expects saved also has content.
            EXPECT_EQ(written.readAll(), *row.content);
        }
    }
}

TEST_F(XdsPromiseReceiverOnX11, AnUnsafeNameIsCutSoTheFileStaysInTheFolder) {
    // The drop folder sits inside a folder of the test's own, so that nothing else can have put an
    // "x" beside it.
    QTemporaryDir outer;
    ASSERT_TRUE(outer.isValid());
    const QDir drops(outer.filePath("drops"));
    ASSERT_TRUE(drops.mkpath("."));
    const struct {
        const char* proposed;
        const char* written;
    } rows[] = {{"../x", "x"}, {"a/b", "b"}};
    for (const auto& row : rows) {
        Source source(row.proposed, "S", "hello");
        ASSERT_NE(source.window(), 0U);
        const auto result =
            XdsPromiseReceiver(m_connection.get(), source.window()).receive(drops.path(), 5000);
        EXPECT_EQ(result.status, Status::saved) << row.proposed;
        EXPECT_EQ(result.path, drops.filePath(QString::fromUtf8(row.written))) << row.proposed;
        // Looks in the folder itself, so the returned path is not the only evidence that the file
        // landed there.
        EXPECT_TRUE(drops.entryList(QDir::Files).contains(QString::fromUtf8(row.written))) << row.proposed;
    }
    // Joined uncut, "../x" would put the file beside "drops", and it would be listed here as a
    // second entry.
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"drops"});
}

TEST_F(XdsPromiseReceiverOnX11, ASilentSourceIsGivenUpAtTheTimeLimit) {
    Source source("report.txt", "silent", "hello");
    ASSERT_NE(source.window(), 0U);
    // Started once the source is up, so the helper's own start does not count towards the time.
    QElapsedTimer elapsed;
    elapsed.start();
    const auto result = XdsPromiseReceiver(m_connection.get(), source.window()).receive(m_folder.path(), 300);
    EXPECT_EQ(result.status, Status::timedOut);
    EXPECT_TRUE(result.path.isEmpty());
    // The lower bound shows the receiver waited its full 300 ms. The upper one leaves a slow
    // machine ten times that, yet still fails if the limit is ignored for long.
    EXPECT_GE(elapsed.elapsed(), 300);
    EXPECT_LT(elapsed.elapsed(), 3000);
}

} // namespace
