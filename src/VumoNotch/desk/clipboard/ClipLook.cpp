/*
 * Works out how a clip looks in its row. The preview is taken from a changed copy, so the clip
 * itself keeps its text.
 */
#include "VumoNotch/desk/clipboard/ClipLook.h"

namespace vumo::app {

namespace {

bool breaksOrHides(QChar c) {
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

ClipLook ClipLook::of(const services::Clip& clip) {
    services::Clip oneLine = clip;
    for (QChar& c : oneLine.text) {
        if (breaksOrHides(c)) {
            // Replaced one for one: a carriage return with a line feed leaves two spaces.
            c = QLatin1Char(' ');
        }
    }
    const QString preview = oneLine.preview();
    const bool isText = clip.kind == services::Clip::Kind::text;
    return {clip.symbol(), preview, isText ? preview : clip.text};
}

} // namespace vumo::app
