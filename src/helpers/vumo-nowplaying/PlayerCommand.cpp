#include "helpers/vumo-nowplaying/PlayerCommand.h"

#include "VumoKit/support/SaturatingCast.h"
#include "helpers/vumo-nowplaying/MprisPlayer.h"
#include "helpers/vumo-nowplaying/NowPlayingPayload.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cmath>
#include <memory>
#include <vector>

namespace vumo::nowplaying {
namespace {

constexpr int done = 0;
constexpr int failed = 1;
constexpr int badArguments = 2;

QDBusMessage playerCall(const QString& busName, const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(busName, QLatin1String(MprisPlayer::objectPath), interface, method);
}

int callPlayer(QDBusConnection& bus, QDBusMessage call) {
    return bus.call(call, QDBus::Block, MprisPlayer::callTimeoutMs).type() == QDBusMessage::ReplyMessage
               ? done
               : failed;
}

int setProperty(QDBusConnection& bus, const QString& busName, const char* name, const QVariant& value) {
    auto call = playerCall(busName, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    call << QLatin1String(MprisPlayer::playerInterface) << QLatin1String(name)
         << QVariant::fromValue(QDBusVariant(value));
    return callPlayer(bus, call);
}

int method(QDBusConnection& bus, const QString& busName, const char* name,
           const QVariantList& arguments = {}) {
    auto call = playerCall(busName, QLatin1String(MprisPlayer::playerInterface), QLatin1String(name));
    call.setArguments(arguments);
    return callPlayer(bus, call);
}

} // namespace

int PlayerCommand::run(QDBusConnection bus, const QStringList& arguments) {
    if (arguments.size() != 2) {
        return badArguments;
    }
    const QString& verb = arguments[0];
    const QString& value = arguments[1];

    std::vector<std::unique_ptr<MprisPlayer>> players;
    std::vector<const PlayerFacts*> facts;
    for (const QString& name : bus.interface()->registeredServiceNames().value()) {
        if (name.startsWith(QLatin1String("org.mpris.MediaPlayer2."))) {
            players.push_back(std::make_unique<MprisPlayer>(bus, name));
            players.back()->refresh();
            facts.push_back(&players.back()->facts());
        }
    }
    const PlayerFacts* target = NowPlayingPayload::followed(facts);
    if (!target && !facts.empty()) {
        target = facts.front();
    }

    if (verb == QLatin1String("send")) {
        static const QMap<QString, const char*> methods{
            {"0", "Play"}, {"1", "Pause"}, {"2", "PlayPause"}, {"4", "Next"}, {"5", "Previous"}};
        const auto it = methods.constFind(value);
        if (it == methods.constEnd()) {
            return badArguments;
        }
        return target ? method(bus, target->busName, *it) : failed;
    }
    if (verb == QLatin1String("seek")) {
        bool ok = false;
        const qlonglong us = value.toLongLong(&ok);
        if (!ok || us < 0) {
            return badArguments;
        }
        if (!target) {
            return failed;
        }
        // SetPosition needs the current item's id; without one, seek relative to where it is.
        const QString track = target->metadata.value(QStringLiteral("mpris:trackid")).toString();
        if (track.startsWith(QLatin1Char('/'))) {
            return method(bus, target->busName, "SetPosition",
                          {QVariant::fromValue(QDBusObjectPath(track)), QVariant::fromValue(us)});
        }
        // The position comes from the player and may be huge; saturated, it is never negative, so
        // the offset cannot overflow.
        const auto now = target->positionAt(PlayerFacts::monotonicMs());
        return now ? method(bus, target->busName, "Seek",
                            {QVariant::fromValue(us - kit::saturatingInt64(std::round(*now * 1e6)))})
                   : failed;
    }
    if (verb == QLatin1String("shuffle")) {
        if (value == QLatin1String("unknown")) {
            return done;
        }
        if (value != QLatin1String("off") && value != QLatin1String("items") &&
            value != QLatin1String("collections")) {
            return badArguments;
        }
        return target ? setProperty(bus, target->busName, "Shuffle", value != QLatin1String("off")) : failed;
    }
    if (verb == QLatin1String("repeat")) {
        static const QMap<QString, QString> loops{{"off", "None"}, {"one", "Track"}, {"all", "Playlist"}};
        if (value == QLatin1String("unknown")) {
            return done;
        }
        const auto it = loops.constFind(value);
        if (it == loops.constEnd()) {
            return badArguments;
        }
        return target ? setProperty(bus, target->busName, "LoopStatus", *it) : failed;
    }
    if (verb == QLatin1String("speed")) {
        bool ok = false;
        const double rate = value.toDouble(&ok); // QString reads numbers in the C locale
        if (!ok || !std::isfinite(rate)) {
            return badArguments;
        }
        return target ? setProperty(bus, target->busName, "Rate", rate) : failed;
    }
    return badArguments;
}

} // namespace vumo::nowplaying
