// The D-Bus value conversions over what a peer may send: up to three arguments of any kind, each
// unwrapped, flattened and read as the kinds the services ask for.
#include "DBusSupport.h"
#include "VumoDBus/Values.h"

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vumo;
    static fuzz::LoopbackPeer peer;
    dbus::registerTypes();
    fuzz::InputReader in(fuzz::bytes(data, size));
    QVariantList arguments;
    for (int count = in.byte() % 3 + 1; count > 0; --count) {
        arguments.append(fuzz::readValue(in));
    }
    const auto message = peer.call(arguments);
    if (!message) {
        return 0;
    }
    for (int index = 0; index < message->arguments().size(); ++index) {
        const QVariant argument = message->arguments().at(index);
        (void)dbus::plain(argument);
        (void)dbus::value(argument);
        (void)dbus::cast<QVariantMap>(argument);
        (void)dbus::cast<QStringList>(argument);
        (void)dbus::cast<dbus::InterfaceMap>(argument);
        (void)dbus::argument<QString>(*message, index);
        (void)dbus::argument<QVariantMap>(*message, index);
        (void)dbus::argument<QStringList>(*message, index);
        (void)dbus::argument<qlonglong>(*message, index);
        (void)dbus::argument<dbus::ManagedObjects>(*message, index);
        (void)dbus::argument<QList<QDBusObjectPath>>(*message, index);
    }
    return 0;
}
