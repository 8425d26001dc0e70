#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vumo::platform {

// The desktop's one shared clipboard, watched by its change count, read away from the main thread and
// written back by a restore. Main thread only.
class GeneralPasteboard {
public:
    // Marks a copy that must never be kept, such as a password; offered as the first of types().
    static constexpr const char* concealedType = "org.nspasteboard.ConcealedType";
    // What a paste says when the clipboard's owner did not hand its content over in time.
    static constexpr const char* unansweredText =
        "Couldn't paste: the application that copied it didn't answer";

    // Which of the desktop's selections a read takes: the clipboard, or the text last selected anywhere,
    // which a middle click pastes.
    enum class Selection { clipboard, primary };

    // What a reader asks of a copy, and how much of it: the owner of a copy is another application,
    // which may offer any amount of data, or take any time to hand it over, or never answer at all.
    struct Reading {
        // A copy offering any of these types is not read beyond its types.
        QStringList skipTypes;
        // Text beyond this many UTF-8 bytes is left out; the text read ends on a whole character.
        qsizetype textBytes = 0;
        // A picture larger than this is decoded scaled down to fit, keeping its proportions.
        QSize imageSize;
        // Content offered as more bytes than this is not read.
        qsizetype dataBytes = 0;
        // Whether local files are looked for first; a reading for text alone goes straight to the text.
        bool files = true;
        Selection selection = Selection::clipboard;
    };

    // One copy as read: its types, then the first of its local files, its text that is not blank, and
    // a picture that decodes; what comes after the first found is not read.
    struct Copy {
        // MIME names, with concealedType first when the owner marks the copy as secret.
        QStringList types;
        // Paths of the local files it carries, in order.
        QStringList files;
        std::optional<QString> text;
        std::optional<QImage> image;
        // The owner left a request unanswered until its deadline, so what it holds may be missing here.
        bool unanswered = false;
    };

    virtual ~GeneralPasteboard() = default;

    // Rises at every change of the content, whoever made it, our own writes included.
    virtual long changeCount() const = 0;
    // Reads what the clipboard holds now, within `reading`'s limits, and hands it to `done` on the main
    // thread, never later than a few seconds whether or not the owner answered: an owner that fails
    // to answer gives an empty copy marked unanswered. Reads run one after another in the order asked;
    // `done` may run before readCopy returns.
    virtual void readCopy(const Reading& reading, std::function<void(Copy)> done) = 0;

    // Each write replaces the whole content.
    virtual void clearContents() = 0;
    virtual void writeText(const QString& text) = 0;
    // A picture as the bytes of a PNG file, offered as they are: nothing is decoded or encoded.
    virtual void writePng(const QByteArray& png) = 0;
    // Local files, in order, as file managers paste them: a copy of each.
    virtual void writeFiles(const QStringList& paths) = 0;
};

} // namespace vumo::platform
