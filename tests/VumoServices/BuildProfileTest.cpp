/*
 * Checks which capabilities the sandboxed and the direct edition carry, and how the edition is
 * detected from a file under the root directory. BuildProfile is built from a flag that is true
 * for the sandboxed edition, and has() tests a set of capabilities that behaves like a bit mask.
 */
#include "VumoServices/profile/BuildProfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using vumo::services::BuildProfile;
using vumo::services::Capability;

TEST(BuildProfile, EditionsCarryTheirCapabilitySets) {
    const BuildProfile sandboxed(true);
    const BuildProfile direct(false);
    // Pins the bit values: 279 is 7 + 16 + 256, the five members marked for the sandboxed edition
    // below, and 1023 is the ten lowest bits, one for each member marked for the direct edition.
    EXPECT_EQ(sandboxed.capabilities().rawValue(), 279);
    EXPECT_EQ(direct.capabilities().rawValue(), 1023);

    // member, in the sandboxed edition, in the direct edition
    const std::vector<std::tuple<Capability, bool, bool>> rows{
        {Capability::universalNowPlaying, true, true}, {Capability::mediaSeek, true, true},
        {Capability::mediaShuffleRepeat, true, true},  {Capability::hudSuppression, false, true},
        {Capability::brightnessControl, true, true},   {Capability::focusIdentity, false, true},
        {Capability::shortcutListing, false, true},    {Capability::liveWaveform, false, true},
        {Capability::deviceBattery, true, true},       {Capability::idleSurface, false, true},
        {Capability::mirroredActivities, false, false}};
    for (const auto& [member, inSandboxed, inDirect] : rows) {
        EXPECT_EQ(sandboxed.has(member), inSandboxed) << member.rawValue();
        EXPECT_EQ(direct.has(member), inDirect) << member.rawValue();
    }
}

TEST(BuildProfile, HasNeedsEveryMemberOfTheAskedSet) {
    // The sandboxed edition has the first member but not the second, so holding a part of the set
    // is not enough.
    const Capability seekAndHud{Capability::mediaSeek, Capability::hudSuppression};
    EXPECT_FALSE(BuildProfile(true).has(seekAndHud));
    EXPECT_TRUE(BuildProfile(false).has(seekAndHud));
    // An empty set asks for nothing, so the answer is yes.
    EXPECT_TRUE(BuildProfile(true).has(Capability{}));
    EXPECT_FALSE(BuildProfile(false).has(Capability::mirroredActivities | Capability::mediaSeek));
}

TEST(Capability, SetAlgebra) {
    Capability set{Capability::universalNowPlaying, Capability::mediaSeek, Capability::mediaShuffleRepeat};
    // The three members have the values 1, 2 and 4.
    EXPECT_EQ(set.rawValue(), 7);
    set.remove(Capability::mediaSeek);
    EXPECT_EQ(set, (Capability{Capability::universalNowPlaying, Capability::mediaShuffleRepeat}));
    // The intersection yields a set again, which is empty when the member is missing.
    EXPECT_EQ((set & Capability::mediaShuffleRepeat), Capability::mediaShuffleRepeat);
    EXPECT_TRUE((set & Capability::mediaSeek).isEmpty());
    set.insert(Capability::mediaSeek);
    EXPECT_EQ(set.rawValue(), 7);
}

TEST(BuildProfile, DetectsTheSandboxedEditionByTheFlatpakInfoFile) {
    // Stands in for the file system root, so the result does not depend on where the test runs.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(BuildProfile::detect(root.path().toStdString()), BuildProfile(false));

    QFile info(root.filePath(".flatpak-info"));
    // Opening for writing creates the file. It stays empty, so its presence alone decides.
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.close();
    EXPECT_EQ(BuildProfile::detect(root.path().toStdString()), BuildProfile(true));
}
