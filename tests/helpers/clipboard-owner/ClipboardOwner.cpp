// Owns the X11 clipboard with several formats at once, as a desktop application does:
//   vumo-clipboard-owner [--never-answer] [--primary] <mime type> <file> [<mime type> <file>...]
// Prints "owned" once it holds the clipboard and quits when another owner takes it. With
// --never-answer it stops running its event loop once it owns the clipboard, like an application
// that hangs: it keeps the clipboard but answers nobody who asks for it, until it is killed. With
// --primary it owns the selection a middle click pastes instead.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool neverAnswer = arguments.value(0) == QLatin1String("--never-answer");
    if (neverAnswer) {
        arguments.removeFirst();
    }
    const bool primary = arguments.value(0) == QLatin1String("--primary");
    if (primary) {
        arguments.removeFirst();
    }
    const QClipboard::Mode mode = primary ? QClipboard::Selection : QClipboard::Clipboard;
    if (arguments.isEmpty() || arguments.size() % 2 != 0) {
        std::fputs("usage: vumo-clipboard-owner [--never-answer] [--primary] <mime type> <file>...\n",
                   stderr);
        return 2;
    }
    auto* data = new QMimeData;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        QFile file(arguments[i + 1]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        data->setData(arguments[i], file.readAll());
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, mode);
    QObject::connect(clipboard, primary ? &QClipboard::selectionChanged : &QClipboard::dataChanged, &app,
                     [clipboard, primary] {
                         if (!(primary ? clipboard->ownsSelection() : clipboard->ownsClipboard())) {
                             QGuiApplication::quit();
                         }
                     });
    std::puts("owned");
    std::fflush(stdout);
    if (neverAnswer) {
        // Qt made us the owner before setMimeData returned.
        for (;;) {
            pause();
        }
    }
    return QGuiApplication::exec();
}
