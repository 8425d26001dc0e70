// The PDF page helper: `vumo-pdf-page <file> <edge pixels>` writes the first page of the PDF, drawn on
// white paper with its longer side that many pixels long, to standard output as a PNG and exits 0.
// It exits 1 when the file is no PDF that opens without a password or has no page, and 2 when it is
// called wrongly. The file is only ever read.
#include "helpers/vumo-pdf-page/PopplerFirstPage.h"

#include <QByteArray>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>

namespace {

// As large as a thumbnail is ever asked for, with room to spare.
constexpr int largestEdge = 4096;

} // namespace

int main(int argc, char** argv) {
    // A thumbnail nobody waits for any more is not finished.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 3) {
        return 2;
    }
    bool isNumber = false;
    const int edge = QByteArray(argv[2]).toInt(&isNumber);
    if (!isNumber || edge < 1 || edge > largestEdge) {
        return 2;
    }
    const auto page = vumo::pdfpage::popplerFirstPage(QFile::decodeName(argv[1]), edge);
    if (!page) {
        return 1;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !page->save(&out, "PNG")) {
        return 1;
    }
    return 0;
}
