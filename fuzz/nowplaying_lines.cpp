// The now-playing helper's output as the application reads it: cut into lines, each parsed and
// folded into the state (a whole line resets it, a diff changes it).
#include "FuzzSupport.h"
#include "VumoServices/nowplaying/NowPlayingLineReader.h"
#include "VumoServices/nowplaying/NowPlayingProtocol.h"

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vumo::services;
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the size of the reads the bytes arrive in; a small line limit lets
    // the fuzzer reach the discarding of overlong lines.
    const qsizetype chunk = data[0] % 64 + 1;
    const QByteArray input = vumo::fuzz::bytes(data + 1, size - 1);
    NowPlayingLineReader reader(4096);
    NowPlayingState state;
    const auto now = vumo::kit::Date::fromSecondsSince1970(1'800'000'000.0);
    for (qsizetype at = 0; at < input.size(); at += chunk) {
        const auto cut = reader.append(input.mid(at, chunk));
        for (const QByteArray& line : cut.lines) {
            if (line.isEmpty()) {
                continue;
            }
            auto parsed = NowPlayingProtocol::parse(line);
            if (const auto* parsedLine = std::get_if<NowPlayingProtocol::Line>(&parsed)) {
                if (!parsedLine->diff) {
                    state = NowPlayingState();
                }
                NowPlayingProtocol::merge(parsedLine->payload, state, now);
            }
        }
    }
    reader.dropUnfinished();
    return 0;
}
