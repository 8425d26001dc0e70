/*
 * Checks how the facts known about an audio sink are turned into one kind of transport. Each case
 * fills in the facts by position, as different sound servers and devices might report them, and
 * names the transport expected.
 */
#include "VumoPlatform/audio/linux/PulseSinkFacts.h"

#include <gtest/gtest.h>

using vumo::platform::AudioTransport;
using vumo::platform::PulseSinkFacts;

TEST(PulseSinkFacts, TransportFollowsBusPortDriverAndClass) {
    struct Case {
        const char* what;
        PulseSinkFacts facts;
        AudioTransport transport;
    };
    // Several cases settle which fact wins. An HDMI port on a PCI card gives hdmi, although the
    // bus alone would give builtIn, while an analog port on a USB device stays usb. DisplayPort
    // outputs also have port names starting with hdmi-output, so the label tells them apart, and a
    // label naming both counts as hdmi. An unfamiliar bus gives other, not virtual_.
    const std::vector<Case> cases{
        {"analog card",
         {"alsa_output.pci-0000_00_1f.3.analog-stereo", "module-alsa-card.c", "pci", "alsa", "sound",
          "analog-output-speaker", "Speakers", true},
         AudioTransport::builtIn},
        {"SoC codec",
         {"alsa_output.platform-sound", "", "platform", "alsa", "sound", "", "", true},
         AudioTransport::builtIn},
        {"analog port, no bus",
         {"out", "", "", "alsa", "sound", "analog-output", "", true},
         AudioTransport::builtIn},
        {"HDMI on the PCI card",
         {"hdmi", "", "pci", "alsa", "sound", "hdmi-output-0", "HDMI / DisplayPort", true},
         AudioTransport::hdmi},
        {"DisplayPort",
         {"dp", "", "pci", "alsa", "sound", "hdmi-output-2", "DisplayPort 1", true},
         AudioTransport::displayPort},
        {"HDMI port",
         {"hdmi", "", "pci", "alsa", "sound", "hdmi-output-1", "HDMI 2", true},
         AudioTransport::hdmi},
        {"Bluetooth (PulseAudio)",
         {"bluez_sink.AA", "module-bluez5-device.c", "bluetooth", "bluez", "sound", "headset-output",
          "Headset", true},
         AudioTransport::bluetooth},
        {"Bluetooth (PipeWire)",
         {"bluez_output.AA.1", "", "", "bluez5", "", "", "", true},
         AudioTransport::bluetooth},
        {"USB headset",
         {"alsa_output.usb-Foo", "", "usb", "alsa", "sound", "analog-output", "", true},
         AudioTransport::usb},
        {"RAOP speaker",
         {"raop_output.Kitchen", "module-raop-sink.c", "", "", "", "", "", false},
         AudioTransport::airPlay},
        {"null sink",
         {"nullA", "module-null-sink.c", "", "", "abstract", "", "", false},
         AudioTransport::virtual_},
        {"combine sink",
         {"combined", "module-combine-sink.c", "", "", "filter", "", "", false},
         AudioTransport::virtual_},
        {"unknown hardware", {"mystery", "", "firewire", "", "sound", "", "", true}, AudioTransport::other},
    };
    for (const auto& c : cases) {
        // The cases share this line, so the label is what tells which one failed.
        EXPECT_EQ(c.facts.transport(), c.transport) << c.what;
    }
}
