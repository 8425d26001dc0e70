#include "VumoServices/nowplaying/MediaRemoteSource.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace vumo::services;

TEST(MediaRemoteSource, CommandArgumentsAreTheHelpersVectorsWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<MediaCommand, QStringList> rows[] = {
        {MediaCommand::play(), {"send", "0"}},
        {MediaCommand::pause(), {"send", "1"}},
        {MediaCommand::toggle(), {"send", "2"}},
        {MediaCommand::next(), {"send", "4"}},
        {MediaCommand::previous(), {"send", "5"}},
        {MediaCommand::seek(-4), {"seek", "0"}},
        {MediaCommand::seek(61.25), {"seek", "61250000"}},
        {MediaCommand::seek(1.5), {"seek", "1500000"}},
        {MediaCommand::seek(0.0000025), {"seek", "3"}},
        {MediaCommand::seek(std::nan("")), {"seek", "0"}},
        {MediaCommand::seek(1e300), {"seek", "9223372036854775807"}},
        {MediaCommand::seek(inf), {"seek", "9223372036854775807"}},
        {MediaCommand::shuffle(ShuffleMode::collections), {"shuffle", "collections"}},
        {MediaCommand::shuffle(ShuffleMode::unknown), {"shuffle", "unknown"}},
        {MediaCommand::repeatMode(RepeatMode::one), {"repeat", "one"}},
        {MediaCommand::repeatMode(RepeatMode::off), {"repeat", "off"}},
        {MediaCommand::speed(1), {"speed", "1.00"}},
        {MediaCommand::speed(0.5), {"speed", "0.50"}},
        {MediaCommand::speed(1.999), {"speed", "2.00"}},
        {MediaCommand::speed(std::nan("")), {"speed", "0.00"}},
    };
    for (const auto& [command, expected] : rows) {
        EXPECT_EQ(MediaRemoteSource::arguments(command), expected) << expected.join(' ').toStdString();
    }
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

TEST(MediaRemoteSource, OrphanedHelpersAreThoseWhoseParentIsNotARunningApplication) {
    const QString helper = "/opt/vumo/bin/vumo-nowplaying";
    const QString ps =
        "    1     0 /sbin/init splash\n"
        "  800     1 /lib/systemd/systemd --user\n"
        " 4711   800 /opt/vumo/bin/VumoNotch\n"
        " 4800     1 /opt/vumo/bin/vumo-nowplaying stream --debounce=120\n" // adopted by init
        " 4801   800 /opt/vumo/bin/vumo-nowplaying stream --debounce=120\n" // by a subreaper
        " 4802  4711 /opt/vumo/bin/vumo-nowplaying stream --debounce=120\n" // another instance's
        " 4803  5000 /opt/vumo/bin/vumo-nowplaying stream --debounce=120\n" // parent gone
        " 4804  4900 /opt/vumo/bin/vumo-nowplaying send 4\n"                // our own child
        " 4900   800 /usr/bin/other\n"
        " 4805     1 /usr/bin/vim /opt/vumo/bin/vumo-nowplaying.cpp\n" // only names it
        "  abc     1 /opt/vumo/bin/vumo-nowplaying stream\n"           // no pid
        " 4806 99999999999 /opt/vumo/bin/vumo-nowplaying stream\n"     // no 32-bit ppid
        "   -1     1 /opt/vumo/bin/vumo-nowplaying stream\n"           // a process group, not a process
        "    0     1 /opt/vumo/bin/vumo-nowplaying stream\n"
        " 4807     1\n"
        " 4808     1 /usr/bin/other-helper\n";
    EXPECT_EQ(MediaRemoteSource::orphanedHelpers(ps, helper, 4900), (std::vector<pid_t>{4800, 4801, 4803}));
    EXPECT_EQ(MediaRemoteSource::orphanedHelpers(ps, helper, 4800), (std::vector<pid_t>{4801, 4803, 4804}))
        << "our own process is never killed";
    EXPECT_TRUE(MediaRemoteSource::orphanedHelpers("", helper, 1).empty());
}
