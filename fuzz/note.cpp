// The scratch note's text file.
#include "FuzzSupport.h"
#include "VumoPlatform/records/NoteFile.h"

// Writes the fuzzer's bytes to note.txt, reads that file through readNoteFile and drops the
// result.
VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vumo::platform::readNoteFile(
        vumo::fuzz::writeFile(QStringLiteral("note.txt"), vumo::fuzz::bytes(data, size)));
    return 0;
}
