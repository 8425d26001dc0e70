// Owns the X11 clipboard with several formats at once, as a desktop application does:
//   vumo-clipboard-owner <mime type> <file> [<mime type> <file>...]
// Prints "owned" once it holds the clipboard and quits when another owner takes it.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || arguments.size() % 2 != 0) {
        std::fputs("usage: vumo-clipboard-owner <mime type> <file>...\n", stderr);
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
    clipboard->setMimeData(data, QClipboard::Clipboard);
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
        if (!clipboard->ownsClipboard()) {
            QGuiApplication::quit();
        }
    });
    std::puts("owned");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
