// vumo-nowplaying: the now-playing helper of VumoNotch, speaking MPRIS on the session bus.
//   vumo-nowplaying stream [--debounce=<ms>]   one JSON object per line on standard output
//   vumo-nowplaying <command> <value> [--player=<bus name>]   one media command (see PlayerCommand)
#include "helpers/vumo-nowplaying/Logging.h"
#include "helpers/vumo-nowplaying/PlayerCommand.h"
#include "helpers/vumo-nowplaying/PlayerTracker.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QDBusConnection bus = QDBusConnection::sessionBus();

    if (arguments.value(0) == QLatin1String("stream")) {
        int debounceMs = 120;
        for (const QString& argument : arguments.mid(1)) {
            if (argument.startsWith(QLatin1String("--debounce="))) {
                bool ok = false;
                const int value = argument.mid(11).toInt(&ok);
                debounceMs = ok ? std::clamp(value, 0, 10000) : debounceMs;
            }
        }
        if (!bus.isConnected()) {
            qCWarning(vumo::nowplaying::helperLog, "no session bus");
            return 1;
        }
        vumo::nowplaying::PlayerTracker tracker(bus, debounceMs, stdout);
        tracker.start();
        return app.exec();
    }
    if (!bus.isConnected()) {
        qCWarning(vumo::nowplaying::helperLog, "no session bus");
        return 1;
    }
    vumo::nowplaying::PlayerCommand::run(bus, arguments, [](int status) { QCoreApplication::exit(status); });
    return app.exec();
}
