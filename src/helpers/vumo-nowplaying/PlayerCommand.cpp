/*
 * Turns a verb and its value into one action and carries it out on a single player over D-Bus. run
 * parses the arguments first, so a bad or empty request is answered without asking the bus
 * anything. Otherwise the command object reads each candidate player, act picks the target and
 * sends one request, and finish reports the status. The object lives on the heap and belongs to
 * itself: it must stay alive across the asynchronous replies and is deleted by finish.
 */
#include "helpers/vumo-nowplaying/PlayerCommand.h"

#include "VumoDBus/Calls.h"
#include "VumoKit/support/Overloaded.h"
#include "VumoKit/support/SaturatingCast.h"
#include "helpers/vumo-nowplaying/MprisPlayer.h"
#include "helpers/vumo-nowplaying/NowPlayingPayload.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMap>
#include <QTimer>

#include <cmath>
#include <optional>

namespace vumo::nowplaying {
namespace {

constexpr int succeeded = 0;
constexpr int failed = 1;
constexpr int badArguments = 2;

const QString playerOption = QStringLiteral("--player=");

// Tells two outcomes apart: no value means bad arguments, as for "send 3", which the table lacks,
// while Nothing is a well-formed request that asks for no change.
std::optional<PlayerCommand::Action> actionOf(const QString& verb, const QString& value) {
    if (verb == QLatin1String("send")) {
        static const QMap<QString, QString> methods{
            {"0", "Play"}, {"1", "Pause"}, {"2", "PlayPause"}, {"4", "Next"}, {"5", "Previous"}};
        const auto it = methods.constFind(value);
        return it == methods.constEnd() ? std::nullopt : std::optional(PlayerCommand::Method{*it});
    }
    if (verb == QLatin1String("seek")) {
        bool ok = false;
        const qlonglong us = value.toLongLong(&ok);
        // Zero is accepted as the start of the item; "-1" is refused by the range test and "1.5"
        // because toLongLong clears ok.
        return ok && us >= 0 ? std::optional(PlayerCommand::Seek{us}) : std::nullopt;
    }
    if (verb == QLatin1String("shuffle")) {
        if (value == QLatin1String("unknown")) {
            return PlayerCommand::Nothing{};
        }
        if (value != QLatin1String("off") && value != QLatin1String("items") &&
            value != QLatin1String("collections")) {
            return std::nullopt;
        }
        // The property is a plain boolean, so "items" and "collections" both become true.
        return PlayerCommand::Property{QStringLiteral("Shuffle"), value != QLatin1String("off")};
    }
    if (verb == QLatin1String("repeat")) {
        static const QMap<QString, QString> loops{{"off", "None"}, {"one", "Track"}, {"all", "Playlist"}};
        if (value == QLatin1String("unknown")) {
            return PlayerCommand::Nothing{};
        }
        const auto it = loops.constFind(value);
        return it == loops.constEnd()
                   ? std::nullopt
                   : std::optional(PlayerCommand::Property{QStringLiteral("LoopStatus"), *it});
    }
    if (verb == QLatin1String("speed")) {
        bool ok = false;
        const double rate = value.toDouble(&ok); // QString reads numbers in the C locale
        return ok && std::isfinite(rate)
                   ? std::optional(PlayerCommand::Property{QStringLiteral("Rate"), rate})
                   : std::nullopt;
    }
    return std::nullopt;
}

// Posts the status through the event loop so that run has returned before done is called. main
// depends on this: QCoreApplication::exit has no effect until exec has started.
void later(std::function<void(int)> done, int status) {
    QTimer::singleShot(0, [done = std::move(done), status] { done(status); });
}

} // namespace

void PlayerCommand::run(QDBusConnection bus, const QStringList& arguments,
                        std::function<void(int status)> done) {
    const QString player = arguments.size() == 3 && arguments[2].startsWith(playerOption)
                               ? arguments[2].mid(playerOption.size())
                               : QString();
    const bool named = arguments.size() == 3 && MprisPlayer::isPlayerName(player);
    // The condition groups as (two arguments or named), so a malformed third argument is refused
    // rather than ignored. The count is settled before the first two arguments are read, which
    // keeps a shorter list from being indexed.
    const auto action = arguments.size() == 2 || named ? actionOf(arguments[0], arguments[1]) : std::nullopt;
    if (!action) {
        later(std::move(done), badArguments);
        return;
    }
    // Settled before looking for players, so "repeat unknown" succeeds even when none is running.
    if (std::holds_alternative<Nothing>(*action)) {
        later(std::move(done), succeeded);
        return;
    }
    // Nothing else owns this object, so each path from here has to end in one call of finish.
    auto* command = new PlayerCommand(std::move(bus), *action, std::move(done));
    if (named) {
        command->readPlayers({player});
        return;
    }
    MprisPlayer::findAll(command->m_bus, command,
                         [command](const QStringList& busNames) { command->readPlayers(busNames); });
}

PlayerCommand::PlayerCommand(QDBusConnection bus, Action action, std::function<void(int status)> done)
    : m_bus(std::move(bus)), m_action(std::move(action)), m_done(std::move(done)) {}

void PlayerCommand::readPlayers(const QStringList& busNames) {
    // With no players no refresh would ever call act, and done would never hear back. act also
    // relies on at least one player being there.
    if (busNames.isEmpty()) {
        finish(false);
        return;
    }
    // The full count is set, and the players are created, before the first refresh starts. An
    // early answer therefore cannot bring the count to zero while others are still to be asked.
    m_unread = static_cast<int>(busNames.size());
    for (const QString& name : busNames) {
        m_players.push_back(new MprisPlayer(m_bus, name, this));
    }
    for (MprisPlayer* player : m_players) {
        player->refresh([this] {
            if (--m_unread == 0) {
                act();
            }
        });
    }
}

void PlayerCommand::act() {
    std::vector<const PlayerFacts*> facts;
    for (const MprisPlayer* player : m_players) {
        facts.push_back(&player->facts());
    }
    const PlayerFacts* target = NowPlayingPayload::followed(facts);
    // followed returns null when no candidate plays or is paused; the first one is taken then. A
    // player named on the command line is the only candidate, so it is used even when stopped.
    const PlayerFacts& player = target ? *target : *facts.front();
    // The reply handler captures only this, because the locals held by reference are gone once act
    // has returned. Any answer other than a method reply, such as a D-Bus error, counts as
    // failure.
    const auto call = [&](const QString& method, const QVariantList& arguments) {
        auto message = QDBusMessage::createMethodCall(player.busName, QLatin1String(MprisPlayer::objectPath),
                                                      QLatin1String(MprisPlayer::playerInterface), method);
        message.setArguments(arguments);
        dbus::asyncCall(
            m_bus, message, this,
            [this](const QDBusMessage& reply) { finish(reply.type() == QDBusMessage::ReplyMessage); },
            MprisPlayer::callTimeoutMs);
    };
    std::visit(
        kit::Overloaded{
            [&](const Method& method) { call(method.name, {}); },
            [&](const Seek& seek) {
                // SetPosition needs the current item's id; without one, seek relative to
                // where it is.
                const QString track = player.metadata.value(QStringLiteral("mpris:trackid")).toString();
                // D-Bus object paths begin with a slash, so an empty or malformed id takes the
                // relative route below.
                if (track.startsWith(QLatin1Char('/'))) {
                    call(QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(track)),
                                                         QVariant::fromValue(seek.microseconds)});
                    return;
                }
                // The position comes from the player and may be huge; saturated, it is never
                // negative, so the offset cannot overflow.
                const auto now = player.positionAt(PlayerFacts::monotonicMs());
                if (!now) {
                    finish(false);
                    return;
                }
                // For a target of 90 s with the player at 30.5 s this sends 90000000 - 30500000 =
                // 59500000; a target behind the current position gives a negative offset.
                call(QStringLiteral("Seek"),
                     {QVariant::fromValue(seek.microseconds - kit::saturatingInt64(std::round(*now * 1e6)))});
            },
            [&](const Property& property) {
                dbus::set(
                    m_bus, player.busName, QLatin1String(MprisPlayer::objectPath),
                    QLatin1String(MprisPlayer::playerInterface), property.name, property.value, this,
                    [this](bool ok) { finish(ok); }, MprisPlayer::callTimeoutMs);
            },
            [&](const Nothing&) { finish(true); },
        },
        m_action);
}

void PlayerCommand::finish(bool ok) {
    // The status goes out first and deletion waits for the event loop, since this can run inside a
    // callback that belongs to the object.
    m_done(ok ? succeeded : failed);
    deleteLater();
}

} // namespace vumo::nowplaying
