// Figures of cloud sync between two instances of the application's sync stack on one private
// PostgreSQL (each with its own data folder and socket folder, the password in a private keyring):
// how long a to-do added on one takes to show on the other, and one cycle carrying 1,000 changes.
// Runs inside tests/harness/vumo-test-env --with=postgres,keyring; cloud-sync-figures.sh starts it.
// With --second-computer it makes the same database and runs only the second instance, a computer
// beside a VumoNotch that mirrors to the first instance's address: it prints "ready" and its store's
// path once it hears the server, then adds one to-do per line read on standard input, titled by the
// line, and prints "pushed <title> after <ms> ms" once a cycle that began after the addition has
// succeeded. cloud-peer-recovery.sh and two-computer-figures.sh start it this way.
#include "VumoNotch/shell/CloudSyncBackend.h"

#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/mirror/CloudMirror.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace vumo;

namespace {

const QString container = QStringLiteral("iCloud.app.tolvane.notch");
const QString password = QStringLiteral("figures-only-password");
using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "CloudSyncFigures: %s\n", qPrintable(message));
    std::exit(1);
}

QString urlFor(int instance) {
    const QString folder =
        qEnvironmentVariable("VUMO_TEST_PG_SOCKETS").split(QLatin1Char(':')).value(instance);
    if (folder.isEmpty()) {
        fail(QStringLiteral("run me inside vumo-test-env --with=postgres,keyring"));
    }
    return QStringLiteral("postgresql:///vumo?host=%1&port=5432&user=vumo").arg(folder);
}

// As the administrator; the statements go in on standard input, never in an argument list.
void adminSql(const QString& sql) {
    QProcess psql;
    psql.start(QStringLiteral("/usr/bin/psql"),
               {QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-q")});
    psql.write(sql.toUtf8());
    psql.closeWriteChannel();
    if (!psql.waitForFinished(30000) || psql.exitCode() != 0) {
        fail(QStringLiteral("psql: ") + QString::fromUtf8(psql.readAllStandardError()));
    }
}

// Runs the event loop until `condition` holds; false after `timeoutMs`.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the loop now and then, so the limit is checked even when nothing happens.
    QTimer tick;
    tick.start(50);
    QEventLoop loop;
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs) {
            return false;
        }
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct Instance {
    Instance(int instance, const QString& device)
        : backend(urlFor(instance), container, QStringLiteral("vumo-instance-%1").arg(instance + 1), secrets,
                  scheduler),
          coordinator(container, backend, {defaults, scheduler, clock, nullptr, folder.path()}) {
        bool started = false;
        coordinator.start(true, [&] { started = true; });
        if (!waitFor([&] { return started; }) || !coordinator.container()) {
            fail(QStringLiteral("%1 did not start").arg(device));
        }
        repository = std::make_unique<sync::RudaRepository>(
            std::make_shared<sync::ModelContext>(coordinator.container()), device, clock, notifications);
        if (coordinator.mirror() != nullptr) {
            cycles = coordinator.mirror()->events().connect([this](const sync::SyncEvent& event) {
                cycling = !event.endDate.has_value();
                if (cycling) {
                    began = Clock::now();
                } else {
                    spans.push_back({began, Clock::now()});
                    if (ended) {
                        ended(began, event.succeeded);
                    }
                }
            });
        }
    }

    QTemporaryDir folder;
    kit::InMemoryPreferencesDomain defaults;
    kit::SystemClock clock;
    kit::NotificationCenter notifications{[](std::function<void()> action) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
    }};
    platform::QtScheduler scheduler;
    platform::LibsecretSecretStore secrets;
    app::CloudSyncBackend backend;
    sync::SyncCoordinator coordinator;
    std::unique_ptr<sync::RudaRepository> repository;
    kit::Subscription cycles;
    bool cycling = false;
    Clock::time_point began;
    // Every finished cycle: when it began and ended.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> spans;
    // Told of every finished cycle: when it began and whether it succeeded.
    std::function<void(Clock::time_point, bool)> ended;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// The role `vumo` and its database, its password in the keyring for both instances' addresses.
void makeDatabase() {
    adminSql(QStringLiteral("CREATE ROLE vumo LOGIN PASSWORD '%1'; CREATE DATABASE vumo OWNER vumo;")
                 .arg(password));
    {
        platform::LibsecretSecretStore keyring;
        // The keyring blocks; it is asked off the main thread, as the application asks it.
        auto stored = std::async(std::launch::async, [&] {
            return keyring.storePassword(urlFor(0), password, QStringLiteral("figures")) &&
                   keyring.storePassword(urlFor(1), password, QStringLiteral("figures"));
        });
        if (!stored.get()) {
            fail(QStringLiteral("the keyring refused the password"));
        }
    }
}

// The second instance alone, adding a to-do per line of standard input until it ends.
int secondComputer() {
    Instance beta(1, QStringLiteral("Beta"));
    if (!waitFor([&] { return beta.coordinator.push() == sync::PushRegistration::registered(); })) {
        fail(QStringLiteral("the second computer does not hear the server: %1")
                 .arg(beta.coordinator.push().description()));
    }
    std::printf("ready %s\n", qPrintable(sync::SyncCoordinator::storeURL(beta.folder.path())));
    std::fflush(stdout);

    struct Added {
        QString title;
        Clock::time_point at;
    };
    std::vector<Added> unpushed;
    beta.ended = [&](Clock::time_point began, bool succeeded) {
        if (!succeeded) {
            return;
        }
        std::erase_if(unpushed, [&](const Added& added) {
            if (added.at >= began) {
                return false;
            }
            std::printf("pushed %s after %.1f ms\n", qPrintable(added.title),
                        millisecondsBetween(added.at, Clock::now()));
            std::fflush(stdout);
            return true;
        });
    };

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (read <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, read);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString title = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (!title.isEmpty()) {
                unpushed.push_back({title, Clock::now()});
                beta.repository->addTodo(title);
            }
        }
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int runs = 100;
    constexpr int batch = 1000;

    makeDatabase();
    if (app.arguments().contains(QStringLiteral("--second-computer"))) {
        return secondComputer();
    }

    Instance alpha(0, QStringLiteral("Alpha"));
    Instance beta(1, QStringLiteral("Beta"));
    const auto registered = sync::PushRegistration::registered();
    if (!waitFor([&] {
            return alpha.coordinator.push() == registered && beta.coordinator.push() == registered;
        })) {
        fail(QStringLiteral("the instances do not hear the server: %1 / %2")
                 .arg(alpha.coordinator.push().description(), beta.coordinator.push().description()));
    }
    auto quiet = [&] { return !alpha.cycling && !beta.cycling; };

    std::vector<double> seen;
    for (int run = 0; run < runs; ++run) {
        if (!waitFor(quiet)) {
            fail(QStringLiteral("the mirrors never came to rest"));
        }
        const auto added = Clock::now();
        alpha.repository->addTodo(QStringLiteral("To-do %1").arg(run));
        if (!waitFor([&] { return beta.repository->todos().size() == static_cast<std::size_t>(run + 1); })) {
            fail(QStringLiteral("to-do %1 never arrived").arg(run));
        }
        seen.push_back(millisecondsBetween(added, Clock::now()));
    }
    std::printf("to-do seen on the other instance: median %.1f ms, p90 %.1f ms (%d runs)\n",
                percentile(seen, 0.5), percentile(seen, 0.9), runs);

    if (!waitFor(quiet)) {
        fail(QStringLiteral("the mirrors never came to rest"));
    }
    sync::ModelContext context(alpha.coordinator.container());
    for (int i = 0; i < batch; ++i) {
        context.insert(std::make_shared<sync::SyncedTodo>(
            kit::Uuid::random(), QStringLiteral("Batch %1").arg(i), false, false, alpha.clock.now(),
            std::nullopt, 0, QStringLiteral("Alpha")));
    }
    const auto saved = Clock::now();
    if (auto error = context.save()) {
        fail(QStringLiteral("the save failed: ") + error->message);
    }
    if (!waitFor([&] { return beta.repository->todos().size() == static_cast<std::size_t>(runs + batch); })) {
        fail(QStringLiteral("the batch never arrived"));
    }
    const double arrived = millisecondsBetween(saved, Clock::now());
    // The first cycle that began after the save carried the batch.
    auto pushing = [&] {
        return std::find_if(alpha.spans.begin(), alpha.spans.end(),
                            [&](const auto& span) { return span.first > saved; });
    };
    if (!waitFor([&] { return pushing() != alpha.spans.end(); })) {
        fail(QStringLiteral("the pushing cycle never ended"));
    }
    std::printf("1,000 to-dos in one save seen on the other instance: %.1f ms; the pushing instance's cycle: "
                "%.1f ms\n",
                arrived, millisecondsBetween(pushing()->first, pushing()->second));
    return 0;
}
