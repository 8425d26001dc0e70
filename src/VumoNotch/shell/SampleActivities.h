#pragma once

#include "VumoKit/activity/ActivityKind.h"
#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/support/Date.h"

#include <QImage>

#include <optional>

namespace vumo::app::SampleActivities {

// The menu-bar item the synthetic phone live activity stands for.
inline constexpr const char* demoSourceID = "com.example.demo.liveActivity";
// The synthetic strip's size in points.
inline constexpr int stripWidth = 128;
inline constexpr int stripHeight = 24;

// A canned payload of `kind`, with a fresh identifier, created at `now`: shows any kind of pill
// without its real source.
kit::ActivityPayload make(kit::ActivityKind kind, kit::Date now);

// A phone live activity as the menu bar shows it: a light capsule with a dark bar and a green
// outlined "16m", stripWidth × stripHeight points at `scale` pixels per point, premultiplied RGBA.
// None for a scale that is not finite, not positive, or gives a picture too large to hold.
std::optional<QImage> syntheticStrip(double scale);

} // namespace vumo::app::SampleActivities
