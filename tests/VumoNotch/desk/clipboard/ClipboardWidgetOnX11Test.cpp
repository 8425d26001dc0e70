// The clipboard widget of the real executable, alone on its Desk, on the test's X server: text, a
// picture and a file copied with xclip become rows, and a click on a row puts the clip back on the
// clipboard for xclip to paste and confirms it on screen.
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

// A row's text is drawn in the bright stones; its symbol and "Clear" are dimmer.
bool bright(QRgb pixel) {
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 170;
}

struct Row {
    QRect band;
    QString text;
};

// Each run of pixel lines in `area` with bright text is one row, read from where its text begins, right
// of the dimmer symbol.
std::vector<Row> readRows(const QImage& shot, const QRect& area) {
    std::vector<Row> rows;
    bool inRow = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int left = -1;
        for (int x = area.left(); x <= area.right() && left < 0; ++x) {
            left = bright(shot.pixel(x, y)) ? x : -1;
        }
        if (left >= 0 && !inRow) {
            rows.push_back({QRect(left - 2, y, area.right() - left + 3, 1), {}});
        } else if (left >= 0) {
            Row& row = rows.back();
            row.band.setBottom(y);
            row.band.setLeft(std::min(row.band.left(), left - 2));
        }
        inRow = left >= 0;
    }
    for (Row& row : rows) {
        row.text = vumo::test::foldedText(vumo::test::ocrText(shot, row.band.adjusted(0, -3, 0, 3)));
    }
    return rows;
}

class ClipboardWidgetOnX11 : public ::testing::Test {
protected:
    void TearDown() override {
        app.quit();
        if (m_owner) {
            m_owner->kill();
            m_owner->waitForFinished();
        }
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Another application takes the clipboard with the file's bytes as that type; it keeps serving
    // them until something else takes the clipboard.
    void xclipOffers(const QString& type, const QString& file) {
        auto previous = std::move(m_owner);
        m_owner = std::make_unique<QProcess>();
        m_owner->start(QStringLiteral("/usr/bin/xclip"),
                       {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                        QStringLiteral("-i"), file, QStringLiteral("-quiet")});
        ASSERT_TRUE(m_owner->waitForStarted());
        // The previous owner quits once it has lost the clipboard.
        if (previous) {
            EXPECT_TRUE(waitUntil([&] { return previous->state() == QProcess::NotRunning; }));
        }
    }
    // What another application pastes, byte for byte.
    QByteArray paste(const QString& type) {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/xclip"),
                     {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                      QStringLiteral("-o")});
        EXPECT_TRUE(reader.waitForFinished(5000));
        return reader.readAllStandardOutput();
    }
    // The open drawer below its header.
    QRect drawer() const { return QRect(app_centre - 270, 30, 540, 150); }
    QStringList texts(const char* shotName) {
        rows = readRows(session.screenshot(QString::fromLatin1(shotName)), drawer());
        QStringList read;
        for (const Row& row : rows) {
            read << row.text;
        }
        return read;
    }
    bool shows(const QStringList& expected, const char* shotName) {
        return waitUntil([&] { return texts(shotName) == expected; });
    }
    const Row* rowReading(const QString& text) const {
        const auto found =
            std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.text == text; });
        return found == rows.end() ? nullptr : &*found;
    }

    X11Session session;
    NotchApplication app;
    QTemporaryDir dir;
    int app_centre = 0;
    std::vector<Row> rows;

private:
    std::unique_ptr<QProcess> m_owner;
};

TEST_F(ClipboardWidgetOnX11, TextAPictureAndAFileBecomeRowsAndAClickPutsOneBackAndConfirmsIt) {
    QProcessEnvironment open;
    open.insert("VUMO_OPEN", "ruda");
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["clipboard"], "widgetOrder": ["clipboard"])", open));
    app_centre = app.centre();
    ASSERT_TRUE(shows({"copy something and it lands here."}, "clipboard-widget-empty"))
        << texts("clipboard-widget-empty").join(" | ").toStdString();

    const QByteArray words = "Paste\tme back 42 caf\xC3\xA9";
    xclipOffers(QStringLiteral("UTF8_STRING"), write(QStringLiteral("words"), words));
    ASSERT_TRUE(shows({"paste me back 42 café"}, "clipboard-widget-text"))
        << texts("clipboard-widget-text").join(" | ").toStdString();

    const QString png = dir.filePath(QStringLiteral("green.png"));
    vumo::test::runToolOrFail(
        QStringLiteral("/usr/bin/convert"),
        {QStringLiteral("-size"), QStringLiteral("8x8"), QStringLiteral("xc:green"), png});
    xclipOffers(QStringLiteral("image/png"), png);
    ASSERT_TRUE(shows({"image", "paste me back 42 café"}, "clipboard-widget-image"))
        << texts("clipboard-widget-image").join(" | ").toStdString();

    const QByteArray report =
        QUrl::fromLocalFile(write(QStringLiteral("report.txt"), "quarterly")).toEncoded();
    xclipOffers(QStringLiteral("text/uri-list"), write(QStringLiteral("uris"), report + "\r\n"));
    const QStringList listed{"report.txt", "image", "paste me back 42 café"};
    ASSERT_TRUE(shows(listed, "clipboard-widget-listed"))
        << texts("clipboard-widget-listed").join(" | ").toStdString();

    // The confirmation lasts 1.2 s: shots are taken at once and read afterwards.
    const Row text = *rowReading(listed[2]);
    session.click(text.band.left() + 40, text.band.center().y());
    std::vector<QImage> shots;
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 900) {
        shots.push_back(session.screenshot(QStringLiteral("clipboard-widget-copied")));
    }
    const bool confirmed = std::any_of(shots.begin(), shots.end(), [&](const QImage& shot) {
        return vumo::test::foldedText(vumo::test::ocrText(shot, text.band.adjusted(0, -3, 0, 3))) == "copied";
    });
    EXPECT_TRUE(confirmed) << "no shot of " << shots.size() << " read \"Copied\"";
    EXPECT_EQ(paste(QStringLiteral("UTF8_STRING")), words) << "the same bytes";
    // Below the rows, so neither the remove button nor the row's help is read.
    session.moveMouse(text.band.left() + 40, text.band.bottom() + 30);
    EXPECT_TRUE(shows(listed, "clipboard-widget-after"))
        << "restoring neither adds nor moves a row: "
        << texts("clipboard-widget-after").join(" | ").toStdString();

    const Row file = *rowReading(listed[0]);
    session.click(file.band.left() + 40, file.band.center().y());
    EXPECT_TRUE(waitUntil([&] { return paste(QStringLiteral("text/uri-list")).trimmed() == report; }));
}

// A 4K picture put back from the history is the stored file itself, full size, and stays the one
// picture the history keeps: the restore's own write is never read back as a new copy.
TEST_F(ClipboardWidgetOnX11, ARestoredLargePictureIsTheStoredFileAndIsNotCopiedAgain) {
    QProcessEnvironment open;
    open.insert("VUMO_OPEN", "ruda");
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["clipboard"], "widgetOrder": ["clipboard"])", open));
    app_centre = app.centre();
    const QString png = dir.filePath(QStringLiteral("large.png"));
    vumo::test::runToolOrFail(
        QStringLiteral("/usr/bin/convert"),
        {QStringLiteral("-size"), QStringLiteral("3840x2160"), QStringLiteral("gradient:red-blue"), png});
    xclipOffers(QStringLiteral("UTF8_STRING"), write(QStringLiteral("words"), "plain words"));
    ASSERT_TRUE(shows({"plain words"}, "clipboard-large-text"))
        << texts("clipboard-large-text").join(" | ").toStdString();
    xclipOffers(QStringLiteral("image/png"), png);
    const QStringList listed{"image", "plain words"};
    ASSERT_TRUE(shows(listed, "clipboard-large-image"))
        << texts("clipboard-large-image").join(" | ").toStdString();

    const QDir pictures(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vumo/Clipboard"));
    const auto stored = [&] { return pictures.entryList({QStringLiteral("*.png")}, QDir::Files); };
    ASSERT_TRUE(waitUntil([&] { return stored().size() == 1; })) << stored().join(' ').toStdString();
    const QString picture = pictures.filePath(stored().first());
    ASSERT_EQ(QImage(picture).size(), QSize(3840, 2160));
    QFile storedFile(picture);
    ASSERT_TRUE(storedFile.open(QIODevice::ReadOnly));
    const QByteArray storedBytes = storedFile.readAll();

    session.click(rowReading(listed[1])->band.left() + 40, rowReading(listed[1])->band.center().y());
    EXPECT_TRUE(waitUntil([&] { return paste(QStringLiteral("UTF8_STRING")) == "plain words"; }));
    session.click(rowReading(listed[0])->band.left() + 40, rowReading(listed[0])->band.center().y());
    EXPECT_TRUE(waitUntil([&] { return paste(QStringLiteral("image/png")) == storedBytes; }))
        << "the stored file, byte for byte";

    // A later copy is recorded; by then the restore's write would have been too.
    xclipOffers(QStringLiteral("UTF8_STRING"), write(QStringLiteral("later"), "later words"));
    session.moveMouse(app_centre, 300);
    EXPECT_TRUE(shows({"later words", "image", "plain words"}, "clipboard-large-after"))
        << texts("clipboard-large-after").join(" | ").toStdString();
    EXPECT_EQ(stored(), QStringList{QFileInfo(picture).fileName()});
    EXPECT_EQ(QImage(picture).size(), QSize(3840, 2160));
}

} // namespace
