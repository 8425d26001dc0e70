// Usage: vumo-drop-folder <folder>. A window at the top left corner of the screen that takes file URLs
// dropped on it into <folder>: copied, or moved when the drag offers a move. The files are handled
// on a worker thread once the drop has been answered, as a file manager does, so a move to another
// file system is still under way when the source hears "move". Prints "ready" once shown and
// "done <operation>" once a drop's files are all in place.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <thread>

namespace {

class DropFolder : public QWidget {
public:
    explicit DropFolder(QString folder) : m_folder(std::move(folder)) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }

    void dropEvent(QDropEvent* event) override {
        const bool move = event->proposedAction() == Qt::MoveAction;
        QStringList sources;
        for (const QUrl& url : event->mimeData()->urls()) {
            sources << url.toLocalFile();
        }
        event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
        std::thread([sources, move, folder = m_folder] {
            for (const QString& source : sources) {
                const QString target = folder + QLatin1Char('/') + QFileInfo(source).fileName();
                // A move within the file system is a rename; across file systems a whole copy, then
                // the source removed.
                const bool done =
                    move ? (std::rename(qPrintable(source), qPrintable(target)) == 0 ||
                            (errno == EXDEV && QFile::copy(source, target) && QFile::remove(source)))
                         : QFile::copy(source, target);
                if (!done) {
                    std::printf("failed %s\n", qPrintable(source));
                }
            }
            std::printf("done %s\n", move ? "move" : "copy");
            std::fflush(stdout);
        }).detach();
    }

private:
    QString m_folder;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 || !QFileInfo(QString::fromLocal8Bit(argv[1])).isDir()) {
        std::fprintf(stderr, "usage: vumo-drop-folder <folder>\n");
        return 2;
    }
    DropFolder window(QString::fromLocal8Bit(argv[1]));
    window.setWindowTitle(QStringLiteral("drop-folder"));
    window.setGeometry(0, 0, 640, 480);
    window.show();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
