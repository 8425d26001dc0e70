// The keyring backend against a real gnome-keyring, private to this test process and unlocked.
#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"

#include "support/PeerRestart.h"
#include "support/RunTool.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace vumo::platform {
namespace {

// Goes between single quotes in the shell script of storeWithSecretTool, so it must not contain
// one itself.
const QString label = QStringLiteral("VumoNotch cloud database");

// The store is used from a worker queue; a hang there must fail the test, not stall it.
template <typename F>
auto offMainThread(F f) {
    // The async policy forces a thread of its own. A deferred task would never become ready in the
    // wait below and would run on the calling thread.
    auto answer = std::async(std::launch::async, std::move(f));
    if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the keyring did not answer";
        std::abort(); // the worker is stuck; waiting for it would stall the test as well
    }
    // An exception thrown by the worker is rethrown here. The worker has finished by now, so
    // callers may capture their locals by reference.
    return answer.get();
}

// Every url and password is new, so the tests of this process never see each other's items.
QString freshUrl() {
    return QStringLiteral("postgresql:///vumo?host=/tmp/%1/s1&port=5432&user=vumo")
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// The umlauts, the spaces and a character outside Latin-1 make a wrong text encoding on the way to
// or from the keyring show up as a different password.
QString freshPassword() {
    return QStringLiteral("pässwörd ✓ %1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// What a user types, from the README.
test::ToolResult storeWithSecretTool(const QString& url, const QString& password) {
    // secret-tool reads the password from standard input, and printf '%s' adds no newline that
    // would become part of it. The arguments after the script are $0 (sh), $1 (password) and $2
    // (url), so neither value needs shell quoting. QString::arg fills in the label at %1 and
    // leaves '%s' alone.
    return test::runTool(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"),
                          QStringLiteral("printf '%s' \"$1\" | secret-tool store --label='%1' xdg:schema "
                                         "app.tolvane.notch.CloudDatabase url \"$2\"")
                              .arg(label),
                          QStringLiteral("sh"), password, url});
}

// The steps build on each other with one url: absent, stored, replaced, removed, removed again.
// Reordering them changes what each answer proves.
TEST(LibsecretSecretStoreOnGnomeKeyring, StoresReplacesAndRemovesOnePasswordPerUrl) {
    LibsecretSecretStore store;
    const QString url = freshUrl();
    const QString first = freshPassword();
    const QString second = freshPassword();

    EXPECT_EQ(offMainThread([&] { return store.password(url); }), std::nullopt);
    ASSERT_TRUE(offMainThread([&] { return store.storePassword(url, first, label); }));
    EXPECT_EQ(offMainThread([&] { return store.password(url); }), first);
    // One more character at the end makes it another url: the lookup compares the whole string,
    // not a prefix.
    EXPECT_EQ(offMainThread([&] { return store.password(url + QStringLiteral("x")); }), std::nullopt);
    EXPECT_EQ(offMainThread([&] { return store.password(freshUrl()); }), std::nullopt);
    // The item is the one a user's secret-tool finds.
    EXPECT_EQ(
        test::runToolOrFail(QStringLiteral("secret-tool"),
                            {QStringLiteral("lookup"), QStringLiteral("xdg:schema"),
                             QStringLiteral("app.tolvane.notch.CloudDatabase"), QStringLiteral("url"), url}),
        first);

    // A second store under the same url replaces the password instead of adding an item beside it.
    ASSERT_TRUE(offMainThread([&] { return store.storePassword(url, second, label); }));
    EXPECT_EQ(offMainThread([&] { return store.password(url); }), second);

    // What lies on disk must not contain either password as plain UTF-8, neither the current one
    // nor the one it replaced.
    const QString keyrings = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/keyrings");
    int files = 0;
    for (QDirIterator it(keyrings, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        ++files;
        for (const QString& password : {first, second}) {
            EXPECT_FALSE(content.contains(password.toUtf8())) << file.fileName().toStdString();
        }
    }
    // A missing folder gives the iterator no entries and no error, so without this count the scan
    // above could pass without having read a file.
    EXPECT_GT(files, 0) << "the keyring keeps its items in " << keyrings.toStdString();

    EXPECT_TRUE(offMainThread([&] { return store.removePassword(url); }));
    EXPECT_EQ(offMainThread([&] { return store.password(url); }), std::nullopt);
    // Removing is idempotent: true means that no password is left for the url, not that one was
    // deleted.
    EXPECT_TRUE(offMainThread([&] { return store.removePassword(url); })) << "nothing left to remove";
}

// The reverse of the lookup in the test above: here the command-line tool writes and the store
// reads, so both have to agree on the schema name and on the url attribute.
TEST(LibsecretSecretStoreOnGnomeKeyring, FindsAPasswordStoredWithSecretTool) {
    const QString url = freshUrl();
    const QString password = freshPassword();
    const auto stored = storeWithSecretTool(url, password);
    ASSERT_TRUE(stored.succeeded()) << stored.errors.toStdString();

    LibsecretSecretStore store;
    EXPECT_EQ(offMainThread([&] { return store.password(url); }), password);
}

// One store object spans the restart, so it must not depend on anything tied to the first daemon.
TEST(LibsecretSecretStoreOnGnomeKeyring, AKeyringThatWentAwayAndCameBackIsAskedAgain) {
    LibsecretSecretStore store;
    const QString url = freshUrl();
    const QString password = freshPassword();
    ASSERT_TRUE(offMainThread([&] { return store.storePassword(url, password, label); }));
    ASSERT_EQ(offMainThread([&] { return store.password(url); }), password);

    // Both steps are asserted, because the checks below mean nothing if the first daemon kept
    // running or no second one came up.
    ASSERT_TRUE(test::peer::stopKeyring());
    ASSERT_TRUE(test::peer::startKeyring());
    // The daemon that came back opened the keyring the first one kept.
    EXPECT_EQ(offMainThread([&] { return store.password(url); }), password);
    // A new url shows that writing and removing work with the new daemon too, not just reading an
    // item that was there before.
    const QString other = freshUrl();
    EXPECT_TRUE(offMainThread([&] { return store.storePassword(other, password, label); }));
    EXPECT_TRUE(offMainThread([&] { return store.removePassword(other); }));
    EXPECT_EQ(offMainThread([&] { return store.password(other); }), std::nullopt);
}

// Nothing here unlocks the login collection again, so within one process the tests that need it
// open have to run before this one.
TEST(LibsecretSecretStoreOnGnomeKeyring, LockedKeyringAnswersNoneAndStoresNothing) {
    const QString url = freshUrl();
    // The item exists before the lock, so the missing password further down is due to the lock and
    // not to an unknown url.
    ASSERT_TRUE(storeWithSecretTool(url, freshPassword()).succeeded());
    auto lock = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    // Lock takes an array of object paths, even for a single collection.
    lock << QVariant::fromValue(
        QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
    // The call blocks until the reply is there. A failure arrives as a message of type error, not
    // as an exception, hence the check of the type.
    const auto locked = QDBusConnection::sessionBus().call(lock);
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();

    // No display to ask the user on: the answers come at once rather than after a prompt.
    LibsecretSecretStore store;
    EXPECT_EQ(offMainThread([&] { return store.password(url); }), std::nullopt);
    EXPECT_FALSE(offMainThread([&] { return store.storePassword(freshUrl(), freshPassword(), label); }));
}

} // namespace
} // namespace vumo::platform
